#pragma once

#include "data/connection_settings.h"

#include <QString>

class QCommandLineParser;

namespace nuvo::bench {

// The bench tools name their database the way a workstation does: a backend, and the SQLite
// file or the PostgreSQL server, port, user and database.
void addConnectionOptions(QCommandLineParser& parser);
// Throws std::invalid_argument with the message to show when an option is missing or wrong.
ConnectionSettings connectionFrom(const QCommandLineParser& parser);

// Makes room for a new, empty database: a new PostgreSQL database is created through the
// server's `postgres` database; a SQLite file is left to be created when it is first opened.
// With `replace`, one that exists is dropped first; without it, an existing one is refused.
// Throws std::runtime_error.
void createDatabase(const ConnectionSettings& settings, bool replace);
// Drops a PostgreSQL database or deletes a SQLite file (with its journal files).
void dropDatabase(const ConnectionSettings& settings);

// The PostgreSQL server of the test suites (NUVO_TEST_PG_HOST, _PORT, _USER), for a database
// of the given name. No server is configured while NUVO_TEST_PG_PORT is unset.
bool testServerConfigured();
ConnectionSettings testServer(const QString& database);

} // namespace nuvo::bench
