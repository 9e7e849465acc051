#include "data/schema.h"

#include "data/database.h"
#include "data/dialect.h"
#include "data/schema_tables.h"

#include <QStringList>

namespace nuvo {

namespace {

struct ColumnLine {
    QString name;
    QString definition;
};

// Column lines of a table body: every line up to the first constraint.
std::vector<ColumnLine> columnLines(const QString& body) {
    std::vector<ColumnLine> columns;
    for (QString line : body.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        line = line.trimmed();
        if (line.startsWith(QLatin1String("constraint")) ||
            line.startsWith(QLatin1String("references")))
            break;
        if (line.endsWith(QLatin1Char(',')))
            line.chop(1);
        columns.push_back({line.section(QLatin1Char(' '), 0, 0), line});
    }
    return columns;
}

// A column added to an existing table cannot carry a key of its own.
QString addableDefinition(QString definition) {
    definition.remove(QLatin1String(" primary key"));
    return definition;
}

// The column of a table keyed by one integer that the program numbers itself, if any.
QString numberedKeyColumn(const QString& body) {
    for (const ColumnLine& column : columnLines(body))
        if (column.definition.endsWith(QLatin1String(" integer not null primary key")))
            return column.name;
    return {};
}

void createServerFunctions(Database& db) {
    if (db.backend() != Backend::PostgreSQL)
        return;
    db.exec(QStringLiteral("create extension if not exists citext"));
    db.exec(QStringLiteral("create extension if not exists pg_trgm"));
    db.exec(QStringLiteral(
        "create or replace function getdate() returns timestamp(3) language sql stable as "
        "$$ select localtimestamp(3) $$"));
    db.exec(QStringLiteral(
        "create or replace function datediff_days(a timestamp, b timestamp) returns integer "
        "language sql immutable as $$ select cast(b as date) - cast(a as date) $$"));
}

} // namespace

void updateSchema(Database& db) {
    createServerFunctions(db);
    const Dialect& dialect = db.dialect();
    for (const TableDefinition& table : schemaTables()) {
        if (!dialect.tableExists(db, table.name)) {
            db.exec(QStringLiteral("create table %1 (%2\n)")
                        .arg(table.name, dialect.expandDdl(table.body)));
            continue;
        }
        const QStringList existing = dialect.columnsOf(db, table.name);
        for (const ColumnLine& column : columnLines(table.body)) {
            if (existing.contains(column.name.toLower()))
                continue;
            db.exec(QStringLiteral("alter table %1 add column %2")
                        .arg(table.name, dialect.expandDdl(addableDefinition(column.definition))));
        }
    }
    for (const TableDefinition& table : schemaTables()) {
        const QString key = numberedKeyColumn(table.body);
        if (!key.isEmpty())
            for (const QString& statement : dialect.keySupport(table.name, key))
                db.exec(statement);
    }
    for (const QString& index : schemaIndexes())
        db.exec(index);
    insertReferenceRows(db);
}

} // namespace nuvo
