/*
 * Runs the support console's text against the program's database. A text whose first line begins
 * with "select" is read into a ConsoleResult inside a transaction; any other text runs as a
 * command whose commit waits for the operator's confirmation through the Prompter. browse reads a
 * whole table through an escaped name. When singleSourceTable finds a single plain table,
 * describeWritableSource is handed the result. Database errors roll back an open transaction and
 * are shown as a message.
 */
#include "maintenance/sql_console.h"

#include "common/text_routines.h"
#include "core/prompter.h"
#include "data/database.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <algorithm>

namespace nuvo {

SqlConsole::SqlConsole(Database& db, Prompter& prompter) : m_db(db), m_prompter(prompter) {}

// Column names come from the record before any row is read, so an empty result still has its
// header. Each row keeps its values in column order.
ConsoleResult SqlConsole::readRows(const QString& sql) {
    ConsoleResult result;
    QSqlQuery q = m_db.exec(sql);
    const QSqlRecord record = q.record();
    for (int c = 0; c < record.count(); ++c)
        result.columns << record.fieldName(c);
    while (q.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int c = 0; c < record.count(); ++c)
            row << q.value(c);
        result.rows << row;
    }
    return result;
}

ConsoleRun SqlConsole::execute(const QString& text) {
    ConsoleRun run;
    // Only the first line decides, with any carriage return removed, so text with CR LF line ends
    // compares the same. The comparison with "select" counts letter case, so "SELECT a" runs as a
    // command.
    const QString firstLine = text.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
    run.status = firstLine;
    const bool query = TextBefore(firstLine, QLatin1Char(' ')) == QLatin1String("select");
    try {
        // Queries run inside a transaction too, which is committed once the rows are read.
        m_db.begin();
        if (query) {
            run.result = readRows(text);
            const QString table = singleSourceTable(text);
            if (!table.isEmpty())
                describeWritableSource(m_db, table, run.result);
            else
                run.result.readOnlyReason =
                    QStringLiteral("Grade somente para leitura: o resultado não vem de uma só "
                                   "tabela.");
            m_db.commit();
            // When no rows came back, the status keeps the first line of the text.
            if (!run.result.rows.isEmpty())
                run.status =
                    QStringLiteral("Registros: ") + QString::number(run.result.rows.size());
            run.outcome = ConsoleRun::Outcome::Rows;
            return run;
        }
        // The command runs before the question, so the count shown is the number of rows it really
        // changed. Nothing is kept until the operator confirms and commit runs.
        run.affected = m_db.execute(text);
        if (m_prompter.ask(QStringLiteral("Confirma Execução do Comando?\r") +
                               QString::number(run.affected) +
                               QStringLiteral(" Linha(s) Atingida(s)"),
                           QStringLiteral("Confirmação"))) {
            m_db.commit();
            run.outcome = ConsoleRun::Outcome::Committed;
        } else {
            m_db.rollback();
            run.outcome = ConsoleRun::Outcome::RolledBack;
        }
    } catch (const DatabaseError& e) {
        // Rolls back only while a transaction is open. The result is cleared, so no partial rows
        // reach the grid.
        if (m_db.inTransaction())
            m_db.rollback();
        run.result = {};
        run.outcome = ConsoleRun::Outcome::Failed;
        m_prompter.error(QStringLiteral("Erro no Comando SQL\r") + e.text(),
                         QStringLiteral("Erro"));
    }
    return run;
}

QStringList SqlConsole::tableNames() {
    // Sorting ignores letter case: "Autor", "emprestimo", "Livro".
    QStringList tables = m_db.handle().tables();
    tables.sort(Qt::CaseInsensitive);
    return tables;
}

// The driver quotes the name as an identifier in its own way, so a name with spaces or capitals
// still reads as one table.
QString SqlConsole::browseStatement(const QString& table) const {
    return QStringLiteral("SELECT * FROM ") +
           m_db.handle().driver()->escapeIdentifier(table, QSqlDriver::TableName);
}

ConsoleRun SqlConsole::browse(const QString& table) {
    ConsoleRun run;
    // The status is set before the check. An unknown name therefore returns the statement with the
    // default Failed outcome and shows no message.
    run.status = browseStatement(table);
    // Only names the database itself lists are ever put into the statement.
    if (!tableNames().contains(table))
        return run;
    BusyScope busy(m_prompter);
    try {
        // Unlike execute, the rows are read without opening a transaction.
        run.result = readRows(run.status);
        describeWritableSource(m_db, table, run.result);
        run.outcome = ConsoleRun::Outcome::Rows;
    } catch (const DatabaseError& e) {
        m_prompter.error(QStringLiteral("Erro no Comando SQL\r") + e.text(),
                         QStringLiteral("Erro"));
    }
    return run;
}

// Accepts only "select ... from name", optionally followed by where or order by and a final
// semicolon. "select * from livros where ano > 2000 order by titulo" gives "livros". "select
// count(*) from livros" also gives "livros", because parentheses count only from the table name
// on. "select * from livros where id in (1,2)" gives empty.
QString SqlConsole::singleSourceTable(const QString& query) {
    static const QRegularExpression shape(
        QStringLiteral(R"(^\s*select\s.*?\sfrom\s+([A-Za-z_][A-Za-z0-9_]*)\s*)"
                       R"((?:(?:where|order\s+by)\s.*?)?;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression select(QStringLiteral(R"(\bselect\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression from(QStringLiteral(R"(\bfrom\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression otherRows(
        QStringLiteral(R"(\b(?:join|union|intersect|except|group|having)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression listsOrCalls(QStringLiteral(R"([(),])"));
    const QRegularExpressionMatch match = shape.match(query);
    // The query is refused when it has more than one select or from, any of join, union,
    // intersect, except, group or having, or a parenthesis or comma after the table name. "from a,
    // b" already fails the shape.
    if (!match.hasMatch() || query.count(select) != 1 || query.count(from) != 1 ||
        query.contains(otherRows) || query.mid(match.capturedStart(1)).contains(listsOrCalls))
        return {};
    return match.captured(1);
}

} // namespace nuvo
