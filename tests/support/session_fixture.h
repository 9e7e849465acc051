#pragma once

#include "core/session.h"
#include "support/scripted_prompter.h"
#include "support/test_database.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace nuvo::test {

// A Session on a fresh database of the backend under test, with its settings and workstation INI
// in a temporary folder, every prompt scripted, and the program's exit recorded instead of
// performed.
class SessionTest : public DatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    Session& session() { return *m_session; }
    // What every session of the test showed and asked, and the answers it will get.
    ScriptedPrompter& prompts() { return m_prompter; }
    const ScriptedPrompter& prompts() const { return m_prompter; }
    // The exit code the program would have ended with.
    std::optional<int> terminatedWith() const {
        return m_exitCodes.isEmpty() ? std::nullopt : std::optional<int>(m_exitCodes.last());
    }
    QString tempPath(const QString& name) const { return m_dir.filePath(name); }

    // Another run of the program on this workstation: same settings folder, BASE still closed.
    std::unique_ptr<Session> makeSession();
    // Stores the test database as this workstation's connection settings.
    void storeConnectionSettings(Session& s) const;

    QTemporaryDir m_dir;
    ScriptedPrompter m_prompter;
    std::unique_ptr<Session> m_session;
    QList<int> m_exitCodes;
};

// Drives a modal window that the code under test is about to run with exec(): once it shows,
// `drive` gets it and must close it. A different modal window is closed so that the test ends.
template <typename Window> void whenShown(std::function<void(Window*)> drive) {
    QTimer::singleShot(0, [drive] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* window = qobject_cast<Window*>(modal)) {
            drive(window);
        } else {
            ADD_FAILURE() << "expected window not shown";
            if (modal)
                modal->close();
        }
    });
}

} // namespace nuvo::test
