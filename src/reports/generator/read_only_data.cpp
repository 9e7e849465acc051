#include "reports/generator/read_only_data.h"

#include "data/database.h"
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

QString viewName(const QString& name) {
    return name.isEmpty() ? QStringLiteral("principal") : name;
}

[[noreturn]] void fail(const DatabaseError& e) {
    if (isWriteRefusal(e))
        throw report::ReportError(
            QStringLiteral("Um comando do relatório tentou alterar o banco de dados. Os "
                           "relatórios só podem ler dados: o comando foi recusado e nada foi "
                           "alterado."));
    throw report::ReportError(QStringLiteral("Erro nos dados do relatório:\r%1").arg(e.text()));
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
        query.sql = databaseSql(*command);
    }
    const ReadOnlyScope readOnly(db);
    try {
        return report::reportQueryData(db, profile, mapped);
    } catch (const DatabaseError& e) {
        fail(e);
    }
}

QStringList queryFields(Database& db, const QString& sql) {
    report::Report probe;
    probe.queries << report::DataQuery{QString(), sql};
    return readReportData(db, QSqlRecord(), probe).main().fields();
}

} // namespace nuvo::generator
