#include "data/schema.h"

#include "data/database.h"
#include "data/dialect.h"
#include "data/schema_tables.h"
#include "data/sql_identifier.h"
#include "data/sqlite_dialect.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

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

// The functions the statements call on the server, each as "create function" makes it.
struct ServerFunction {
    const char* name;
    const char* argumentTypes; // how the catalogue tells it from other functions of that name
    const char* definition;    // what follows the name
};

constexpr ServerFunction serverFunctions[] = {
    {"getdate", "()",
     "() returns timestamp(3) language sql stable as $$ select localtimestamp(3) $$"},
    {"datediff_days", "(timestamp, timestamp)",
     "(a timestamp, b timestamp) returns integer language sql immutable as "
     "$$ select cast(b as date) - cast(a as date) $$"},
};

// The server's own text of a function, from its argument list on (the name before it says only
// in which schema it lives).
QString functionDefinitionSql(const QString& oid) {
    return QStringLiteral("select substr(f.def, strpos(f.def, '(')) from "
                          "(select pg_get_functiondef(%1) as def) f")
        .arg(oid);
}

// Only a function's owner may replace it. A restored database keeps the owner of the copy it was
// made from, often the administrator: a function that does exactly what this one does is taken
// as it is, and one that does something else is reported, since the statements would call it.
void createServerFunction(Database& db, const ServerFunction& function) {
    const QString name = QString::fromLatin1(function.name);
    const QString definition = name + QString::fromLatin1(function.definition);
    const Params signature{
        {QStringLiteral("signature"), name + QString::fromLatin1(function.argumentTypes)}};
    QSqlQuery found = db.exec(
        QStringLiteral("select pg_has_role(p.proowner, 'USAGE'), pg_get_userbyid(p.proowner), "
                       "(%1) from pg_proc p where p.oid = %2")
            .arg(functionDefinitionSql(QStringLiteral("p.oid")),
                 QStringLiteral("to_regprocedure(quote_ident(current_schema()) || '.' || "
                                ":signature)")),
        signature);
    if (!found.next() || found.value(0).toBool()) {
        db.exec(QStringLiteral("create or replace function ") + definition);
        return;
    }
    const QString owner = found.value(1).toString();
    const QString existing = found.value(2).toString();
    QString wanted;
    {
        // Made as a temporary function and read back as the server writes it; never kept.
        Transaction trial(db);
        db.exec(QStringLiteral("create function pg_temp.") + definition);
        wanted = db.scalar(functionDefinitionSql(
                               QStringLiteral("to_regprocedure('pg_temp.' || :signature)")),
                           signature)
                     .toString();
    }
    if (existing == wanted)
        return;
    const ConnectionSettings& settings = db.settings();
    throw DatabaseError(
        QSqlError(QString(),
                  QStringLiteral("A função %1 da base de dados \"%2\" pertence ao usuário \"%3\" "
                                 "e não é a que o programa usa; só o dono dela pode trocá-la.\r"
                                 "No servidor, como administrador, conecte-se a essa base, torne "
                                 "o usuário \"%4\" dono dela (ALTER FUNCTION %5 OWNER TO %6;) e "
                                 "conecte de novo.")
                      .arg(name, settings.database, owner, settings.user,
                           name + QString::fromLatin1(function.argumentTypes),
                           quotedIdentifier(settings.user)),
                  QSqlError::StatementError),
        QStringLiteral("create or replace function ") + definition);
}

void createServerFunctions(Database& db) {
    if (db.backend() != Backend::PostgreSQL)
        return;
    db.exec(QStringLiteral("create extension if not exists citext"));
    // Trigrams only speed up searches by part of a name: a login that may not add the extension
    // still gets a working library, searched without the index.
    db.tryExecute(QStringLiteral("create extension if not exists pg_trgm"));
    for (const ServerFunction& function : serverFunctions)
        createServerFunction(db, function);
}

struct SchemaEntry {
    QString type;
    QString name;
    QString table;
    QString sql;
};

std::vector<SchemaEntry> schemaEntries(Database& db) {
    std::vector<SchemaEntry> entries;
    QSqlQuery q = db.exec(QStringLiteral(
        "select type, name, tbl_name, sql from sqlite_master where sql is not null"));
    while (q.next())
        entries.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                           q.value(3).toString()});
    return entries;
}

// A definition with the program's own collation replaced by the built-in one of the schema.
QString withBuiltInCollation(QString sql) {
    static const QRegularExpression own(
        QStringLiteral("collate\\s+[\"'`\\[]?%1[\"'`\\]]?(?![A-Za-z0-9_])").arg(caselessCollation),
        QRegularExpression::CaseInsensitiveOption);
    return sql.replace(own, QStringLiteral("COLLATE NOCASE"));
}

bool usesOwnCollation(const QString& sql) {
    return withBuiltInCollation(sql) != sql;
}

// The table's definition under another name.
QString renamedDefinition(const QString& sql, const QString& name) {
    static const QRegularExpression head(
        QStringLiteral("^\\s*create\\s+table\\s+(if\\s+not\\s+exists\\s+)?"
                       "(\"[^\"]*\"|\\[[^\\]]*\\]|`[^`]*`|[^\\s(]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = head.match(sql);
    return QStringLiteral("CREATE TABLE ") + quotedIdentifier(name) + sql.mid(match.capturedEnd());
}

// Set aside while tables are rebuilt: with foreign keys on, dropping the old table would first
// delete its rows and, through the cascades, the audit rows of other tables.
class ForeignKeysOff {
public:
    explicit ForeignKeysOff(Database& db) : m_db(db) {
        m_wasOn = m_db.scalar(QStringLiteral("pragma foreign_keys")).toInt() != 0;
        m_db.exec(QStringLiteral("pragma foreign_keys = off"));
    }
    ~ForeignKeysOff() {
        if (m_wasOn)
            m_db.tryExecute(QStringLiteral("pragma foreign_keys = on"));
    }
    ForeignKeysOff(const ForeignKeysOff&) = delete;
    ForeignKeysOff& operator=(const ForeignKeysOff&) = delete;
    // The pragma does nothing inside a transaction.
    bool isOff() { return m_db.scalar(QStringLiteral("pragma foreign_keys")).toInt() == 0; }

private:
    Database& m_db;
    bool m_wasOn = false;
};

void rebuildTable(Database& db, const SchemaEntry& table, const std::vector<SchemaEntry>& entries) {
    const Params name{{QStringLiteral("name"), table.name}};
    const QVariant counter =
        db.dialect().tableExists(db, QStringLiteral("sqlite_sequence"))
            ? db.scalar(QStringLiteral("select seq from sqlite_sequence where name = :name"), name)
            : QVariant();
    QStringList columns;
    for (const QString& column : db.dialect().columnsOf(db, table.name))
        columns << quotedIdentifier(column);
    // Rows keep their row ids, so even a table without a key of its own reads as before.
    static const QRegularExpression withoutRowid(QStringLiteral("without\\s+rowid"),
                                                 QRegularExpression::CaseInsensitiveOption);
    if (!withoutRowid.match(table.sql).hasMatch())
        columns.prepend(QStringLiteral("rowid"));

    const QString rebuilt = QStringLiteral("nuvo_rebuilt_") + table.name;
    db.exec(withBuiltInCollation(renamedDefinition(table.sql, rebuilt)));
    db.exec(QStringLiteral("insert into %1 (%3) select %3 from %2")
                .arg(quotedIdentifier(rebuilt), quotedIdentifier(table.name), columns.join(", ")));
    db.exec(QStringLiteral("drop table %1").arg(quotedIdentifier(table.name)));
    db.exec(QStringLiteral("alter table %1 rename to %2")
                .arg(quotedIdentifier(rebuilt), quotedIdentifier(table.name)));
    for (const SchemaEntry& entry : entries)
        if ((entry.type == QLatin1String("index") || entry.type == QLatin1String("trigger")) &&
            entry.table.compare(table.name, Qt::CaseInsensitive) == 0)
            db.exec(withBuiltInCollation(entry.sql));
    // Copying the rows wrote a counter of its own, even for an empty table.
    if (db.dialect().tableExists(db, QStringLiteral("sqlite_sequence")))
        db.execute(QStringLiteral("delete from sqlite_sequence where name = :name"), name);
    if (!counter.isNull())
        db.execute(QStringLiteral("insert into sqlite_sequence (name, seq) values (:name, :seq)"),
                   {{QStringLiteral("name"), table.name}, {QStringLiteral("seq"), counter}});
}

// Older embedded files declared every text column with the program's own collation, which no
// other SQLite tool has: those could not even count a table's rows. Each such table is rebuilt
// once with the schema's built-in collation, the way SQLite prescribes for changes ALTER TABLE
// cannot make: foreign keys off, one transaction, a new table of the same definition takes every
// row and the old one's name, indexes and triggers. Views are set aside meanwhile, since renaming
// a table checks every view, and autoincrement counters carry over.
void rebuildTablesWithOwnCollation(Database& db) {
    if (db.backend() != Backend::SQLite)
        return;
    const auto needed = [](const std::vector<SchemaEntry>& entries) {
        return std::any_of(entries.begin(), entries.end(),
                           [](const SchemaEntry& entry) { return usesOwnCollation(entry.sql); });
    };
    if (!needed(schemaEntries(db)))
        return;
    ForeignKeysOff foreignKeysOff(db);
    if (!foreignKeysOff.isOff())
        throw DatabaseError(QSqlError(QStringLiteral("A base de dados não pode ser atualizada "
                                                     "dentro de uma transação."),
                                      {}, QSqlError::StatementError),
                            QStringLiteral("pragma foreign_keys = off"));
    Transaction transaction(db);
    // Another workstation may have rebuilt them meanwhile.
    const std::vector<SchemaEntry> entries = schemaEntries(db);
    if (!needed(entries))
        return;
    for (const SchemaEntry& view : entries)
        if (view.type == QLatin1String("view"))
            db.exec(QStringLiteral("drop view %1").arg(quotedIdentifier(view.name)));
    QStringList rebuilt;
    for (const SchemaEntry& table : entries) {
        if (table.type == QLatin1String("table") && usesOwnCollation(table.sql)) {
            rebuildTable(db, table, entries);
            rebuilt << table.name;
        }
    }
    // An index naming the collation itself, on a table that did not need rebuilding.
    for (const SchemaEntry& index : entries) {
        if (index.type == QLatin1String("index") && usesOwnCollation(index.sql) &&
            !rebuilt.contains(index.table, Qt::CaseInsensitive)) {
            db.exec(QStringLiteral("drop index %1").arg(quotedIdentifier(index.name)));
            db.exec(withBuiltInCollation(index.sql));
        }
    }
    for (const SchemaEntry& view : entries)
        if (view.type == QLatin1String("view"))
            db.exec(withBuiltInCollation(view.sql));
    transaction.commit();
}

} // namespace

void updateSchema(Database& db) {
    rebuildTablesWithOwnCollation(db);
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
    for (const SubstringColumn& column : schemaSubstringColumns())
        dialect.createSubstringIndex(db, column);
    insertReferenceRows(db);
}

} // namespace nuvo
