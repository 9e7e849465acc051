#pragma once

#include "shell/session.h"
#include "support/test_database.h"

#include <QTemporaryDir>
#include <memory>

namespace nuvo::test {

// A session on a fresh database of the backend under test, with settings and the workstation
// INI in a folder of its own, message boxes scripted and the program's exit recorded.
class SessionTest : public DatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    Session& session() { return *m_session; }
    // A session whose settings point at the test database but whose BASE is still closed.
    std::unique_ptr<Session> makeSession();
    void storeConnectionSettings(Session& s) const;

    QTemporaryDir m_dir;
    std::unique_ptr<Session> m_session;
    QList<int> m_exitCodes;
    QList<QUrl> m_openedUrls;
};

} // namespace nuvo::test
