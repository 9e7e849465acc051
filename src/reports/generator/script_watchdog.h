#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

class QJSEngine;

namespace nuvo::generator {

// Interrupts a script engine once the script has run for its time limit, from a thread of its
// own: an endless loop in a stored report must not freeze the program. The time the script
// spends waiting for the operator (the parameter window) is left out while paused.
class ScriptWatchdog {
public:
    ScriptWatchdog(QJSEngine& engine, std::chrono::milliseconds limit);
    ~ScriptWatchdog();
    ScriptWatchdog(const ScriptWatchdog&) = delete;
    ScriptWatchdog& operator=(const ScriptWatchdog&) = delete;

    // Stops and restarts the clock; the time left is kept.
    void pause();
    void resume();
    // Whether the engine was interrupted.
    bool fired();

private:
    using Clock = std::chrono::steady_clock;
    void watch();

    QJSEngine& m_engine;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    Clock::duration m_left;
    std::optional<Clock::time_point> m_deadline; // none while paused
    bool m_stopping = false;
    bool m_fired = false;
    std::thread m_thread;
};

// Keeps a watchdog paused while it lives.
class PausedWatchdog {
public:
    explicit PausedWatchdog(ScriptWatchdog& watchdog) : m_watchdog(watchdog) { m_watchdog.pause(); }
    ~PausedWatchdog() { m_watchdog.resume(); }
    PausedWatchdog(const PausedWatchdog&) = delete;
    PausedWatchdog& operator=(const PausedWatchdog&) = delete;

private:
    ScriptWatchdog& m_watchdog;
};

} // namespace nuvo::generator
