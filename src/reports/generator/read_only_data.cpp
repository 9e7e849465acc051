#include "reports/generator/read_only_data.h"

#include "data/database.h"
#include "data/dialect.h"
#include "reports/engine/report_error.h"
#include "reports/generator/report_parameters.h"

#include <QRegularExpression>
#include <optional>

namespace nuvo::generator {

namespace {

// The database's own refusal to write: the embedded file's read-only error, the server's
// read-only transaction.
bool isWriteRefusal(const DatabaseError& e) {
    const QString code = e.error().nativeErrorCode();
    return code == QLatin1String("8") || code == QLatin1String("25006") ||
           e.text().contains(QLatin1String("readonly database"));
}

// The statement without the ";" that may end it and whatever follows it, or nothing when another
// command follows: only the first would run read-only on some drivers, and a later one could end
// the read-only transaction. Quoted texts, quoted names and comments may hold a ";" of their own.
std::optional<QString> singleCommand(const QString& sql) {
    qsizetype end = -1;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            if (end >= 0)
                return std::nullopt;
            const qsizetype close = sql.indexOf(c, i + 1);
            if (close < 0)
                break;
            i = close;
        } else if (sql.mid(i, 2) == QLatin1String("--")) {
            const qsizetype lineEnd = sql.indexOf(QLatin1Char('\n'), i);
            if (lineEnd < 0)
                break;
            i = lineEnd;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype close = sql.indexOf(QLatin1String("*/"), i + 2);
            if (close < 0)
                break;
            i = close + 1;
        } else if (c == QLatin1Char(';')) {
            if (end < 0)
                end = i;
        } else if (!c.isSpace() && end >= 0) {
            return std::nullopt;
        }
    }
    return end < 0 ? sql : sql.left(end);
}

// The first word of a statement, past blanks, comments and opening brackets, in lower case;
// empty when there is none. Comments nest on the server, not in the embedded database.
QString firstWord(const QString& sql, Backend backend) {
    qsizetype i = 0;
    while (i < sql.size()) {
        if (sql[i].isSpace() || sql[i] == QLatin1Char('(')) {
            ++i;
        } else if (sql.mid(i, 2) == QLatin1String("--")) {
            const qsizetype lineEnd = sql.indexOf(QLatin1Char('\n'), i);
            i = lineEnd < 0 ? sql.size() : lineEnd + 1;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            int depth = 0;
            do {
                if (sql.mid(i, 2) == QLatin1String("/*") &&
                    (depth == 0 || backend == Backend::PostgreSQL)) {
                    ++depth;
                    i += 2;
                } else if (sql.mid(i, 2) == QLatin1String("*/")) {
                    --depth;
                    i += 2;
                } else {
                    ++i;
                }
            } while (depth > 0 && i < sql.size());
        } else {
            break;
        }
    }
    qsizetype end = i;
    while (end < sql.size() && (sql[end].isLetter() || sql[end] == QLatin1Char('_')))
        ++end;
    return sql.mid(i, end - i).toLower();
}

// A data view reads: a select, or a values list, maybe after a with clause (the database tells
// then whether the statement under it writes). Pragmas, attaching files, transaction control and
// every other command are refused.
bool startsAsQuery(const QString& sql, Backend backend) {
    const QString word = firstWord(sql, backend);
    return word.isEmpty() || word == QLatin1String("select") || word == QLatin1String("with") ||
           word == QLatin1String("values");
}

QString viewName(const QString& name) {
    return name.isEmpty() ? QStringLiteral("principal") : name;
}

[[noreturn]] void refuseWrite() {
    throw report::ReportError(
        QStringLiteral("Um comando do relatório tentou alterar o banco de dados. Os "
                       "relatórios só podem ler dados: o comando foi recusado e nada foi "
                       "alterado."));
}

[[noreturn]] void fail(const DatabaseError& e) {
    if (isWriteRefusal(e))
        refuseWrite();
    throw report::ReportError(QStringLiteral("Erro nos dados do relatório:\r%1").arg(e.text()));
}

// One data view's rows, read on its own read-only connection state: nothing an earlier view ran
// can lift it, and the database confirms first that the statement only reads.
report::DataSet readView(Database& db, const report::DataQuery& query) {
    const ReadOnlyScope readOnly(db);
    try {
        if (!db.dialect().isReadOnlyQuery(db, query.sql))
            refuseWrite();
        return report::DataSet::fromQuery(db, query.name, query.sql);
    } catch (const DatabaseError& e) {
        fail(e);
    }
}

} // namespace

QString databaseSql(const QString& sql) {
    static const QRegularExpression token(
        QRegularExpression::escape(QLatin1String(parameterTableToken)) + QStringLiteral("\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QString result = sql;
    return result.replace(token, QLatin1String(parameterTableName));
}

ReadOnlyScope::ReadOnlyScope(Database& db) : m_db(db) {
    if (m_db.backend() == Backend::SQLite) {
        m_db.execute(QStringLiteral("pragma query_only = 1"));
    } else {
        m_db.begin();
        m_db.execute(QStringLiteral("set transaction read only"));
    }
}

ReadOnlyScope::~ReadOnlyScope() {
    try {
        if (m_db.backend() == Backend::SQLite)
            m_db.execute(QStringLiteral("pragma query_only = 0"));
        else
            m_db.rollback();
    } catch (const DatabaseError&) {
        // A lost connection: the next command meets it and tells the operator.
    }
}

report::ReportData readReportData(Database& db, const QSqlRecord& profile,
                                  const report::Report& report) {
    report::Report mapped = report;
    for (report::DataQuery& query : mapped.queries) {
        const std::optional<QString> command = singleCommand(query.sql);
        if (!command)
            throw report::ReportError(
                QStringLiteral("A visão de dados \"%1\" tem mais de um comando; escreva um único "
                               "select.")
                    .arg(viewName(query.name)));
        if (!startsAsQuery(*command, db.backend()))
            refuseWrite();
        query.sql = databaseSql(*command);
    }
    return report::reportQueryData(
        profile, mapped, [&db](const report::DataQuery& query) { return readView(db, query); });
}

QStringList queryFields(Database& db, const QString& sql) {
    report::Report probe;
    probe.queries << report::DataQuery{QString(), sql};
    return readReportData(db, QSqlRecord(), probe).main().fields();
}

} // namespace nuvo::generator
