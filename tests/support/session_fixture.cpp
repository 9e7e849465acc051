/*
 * Builds the sessions a SessionTest runs on. Each one shares the fixture's scripted prompter,
 * keeps its settings and workstation INI in the fixture's temporary folder, and records exit codes
 * instead of ending the process. SetUp builds the first session only after the base fixture has
 * opened a fresh database, then opens that session's BASE on the same settings.
 */
#include "support/session_fixture.h"

#include <QSettings>

namespace nuvo::test {

std::unique_ptr<Session> SessionTest::makeSession() {
    auto settings =
        std::make_shared<QSettings>(m_dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    auto s = std::make_unique<Session>(m_prompter, settings,
                                       m_dir.filePath(QStringLiteral("nuvo/config.ini")));
    // Codes accumulate across sessions, and terminatedWith reads the last one.
    s->terminate = [this](int code) { m_exitCodes << code; };
    return s;
}

void SessionTest::storeConnectionSettings(Session& s) const {
    ConnectionSettings c = m_settings;
    c.workstation = QStringLiteral("ESTACAO01");
    if (c.backend == Backend::SQLite)
        c.server = QStringLiteral("localhost");
    s.connection.write(c);
}

void SessionTest::SetUp() {
    DatabaseTest::SetUp();
    // A skipped or failed base SetUp leaves m_session null, which TearDown's reset still handles.
    if (IsSkipped() || HasFatalFailure())
        return;
    qputenv("PGPASSFILE", m_dir.filePath(QStringLiteral("pgpass")).toLocal8Bit());
    m_session = makeSession();
    m_session->takeConnectionSettings(m_settings);
    QString error;
    ASSERT_TRUE(m_session->BASE.open(m_settings, &error)) << error.toStdString();
    m_session->school_year = QString::number(QDate::currentDate().year());
    m_session->library_profile = libraryProfileRow();
}

void SessionTest::TearDown() {
    m_session.reset();
    DatabaseTest::TearDown();
}

} // namespace nuvo::test
