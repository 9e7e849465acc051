/*
 * Runs watch() on a thread of its own from construction, sleeping on a condition variable until
 * the deadline passes, pause or resume changes it, or the destructor asks it to stop. Once past
 * the deadline it interrupts the engine a single time and ends. All state is shared under one
 * mutex; the destructor sets the stop flag, wakes the thread and joins it.
 */
#include "reports/generator/script_watchdog.h"

#include <QJSEngine>

namespace nuvo::generator {

// m_thread is the last member declared, so it starts only after the mutex, deadline and flags are
// initialised.
ScriptWatchdog::ScriptWatchdog(QJSEngine& engine, std::chrono::milliseconds limit)
    : m_engine(engine), m_left(limit), m_deadline(Clock::now() + limit),
      m_thread([this] { watch(); }) {}

ScriptWatchdog::~ScriptWatchdog() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void ScriptWatchdog::pause() {
    {
        const std::lock_guard lock(m_mutex);
        if (!m_deadline || m_fired)
            return;
        // Clamped at zero: a pause after the deadline leaves no time, so resume fires at once.
        m_left = std::max(Clock::duration::zero(), *m_deadline - Clock::now());
        m_deadline.reset();
    }
    m_wake.notify_one();
}

void ScriptWatchdog::resume() {
    {
        const std::lock_guard lock(m_mutex);
        if (m_deadline || m_fired)
            return;
        m_deadline = Clock::now() + m_left;
    }
    m_wake.notify_one();
}

bool ScriptWatchdog::fired() {
    const std::lock_guard lock(m_mutex);
    return m_fired;
}

void ScriptWatchdog::watch() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping && !m_fired) {
        if (!m_deadline) {
            m_wake.wait(lock);
        } else if (Clock::now() < *m_deadline) {
            m_wake.wait_until(lock, *m_deadline);
        } else {
            // The engine may be interrupted from any thread.
            m_engine.setInterrupted(true);
            m_fired = true;
        }
    }
}

} // namespace nuvo::generator
