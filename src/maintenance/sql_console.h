#pragma once

#include "maintenance/console_result.h"

#include <QString>
#include <QStringList>

namespace nuvo {

class Database;
class Prompter;

// What one run of the editor's text did.
struct ConsoleRun {
    enum class Outcome { Rows, Committed, RolledBack, Failed };
    Outcome outcome = Outcome::Failed;
    // The status line afterwards: the first line of the text, or "Registros: " + the count.
    QString status;
    // The rows of a query; empty for a command.
    ConsoleResult result;
    // Rows a command changed, as the database counts them.
    int affected = 0;
};

// The support console's rules over `BASE`. A text whose first line starts with exactly "select"
// (letter case counts) is read as a query and its rows shown; anything else runs as a command
// inside a transaction that the operator confirms, seeing how many rows it changed.
class SqlConsole {
public:
    SqlConsole(Database& db, Prompter& prompter);

    // Ctrl+E.
    ConsoleRun execute(const QString& text);
    // The database's tables, sorted.
    QStringList tableNames();
    // Every row of one of tableNames(); the statement shown on the status line is
    // browseStatement(table).
    ConsoleRun browse(const QString& table);
    QString browseStatement(const QString& table) const;

    // The one table a query reads, when it reads just one ("select ... from t where ... order
    // by ..."); empty for joins, several tables, subqueries, groups and unions.
    static QString singleSourceTable(const QString& query);

private:
    ConsoleResult readRows(const QString& sql);

    Database& m_db;
    Prompter& m_prompter;
};

} // namespace nuvo
