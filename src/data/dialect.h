#pragma once

#include "data/backend.h"
#include "data/connection_settings.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace nuvo {

class Database;

// A search-key column that titles are looked up by any part of ("%text%"), on a table keyed by
// one integer column.
struct SubstringColumn {
    QString table;
    QString key;
    QString column;
};

// What narrows a "%text%" search through a substring index: a condition on the searched rows, and
// the value its placeholder takes.
struct SubstringNarrowing {
    QString condition;
    QVariant value;
};

// What differs between the embedded database and the shared server. Statements elsewhere are
// written once in the SQL both understand, helped by a few functions every connection has:
//   getdate()              the database clock (audit rows);
//   datediff_days(a, b)    whole days from a's day to b's day.
// Text compares without regard to letter case on both. The embedded file's columns fold only the
// letters A to Z, so that any SQLite tool reads it; statements that must fold accented letters
// too ("ção" and "ÇÃO") compare, sort and group through caseless().
class Dialect {
public:
    virtual ~Dialect() = default;
    static std::unique_ptr<Dialect> create(Backend backend);

    virtual Backend backend() const = 0;
    virtual QString driverName() const = 0;
    virtual QString engineName() const = 0;
    virtual QString versionQuery() const = 0;
    virtual void configure(QSqlDatabase& db, const ConnectionSettings& settings) const = 0;
    // Runs right after the connection opens: pragmas, functions, session settings.
    virtual void prepareConnection(Database& db) const = 0;
    // The statement that opens a transaction; empty for the driver's own.
    virtual QString beginStatement() const { return {}; }
    // Why these settings must not be opened at all; empty when they may be tried.
    virtual QString openRefusal(const ConnectionSettings& settings) const;

    // Column types for the schema's placeholders {TEXT}, {DATETIME}, {MONEY}, {BLOB}, {ID}.
    QString expandDdl(QString ddl) const;
    virtual QString textType() const = 0;
    virtual QString dateTimeType() const = 0;
    virtual QString moneyType() const = 0;
    virtual QString blobType() const = 0;
    virtual QString identityKeyType() const = 0;

    // A text expression compared, sorted and grouped without regard to letter case, accented
    // letters included: "login = :login" becomes caseless("login") + " = :login".
    virtual QString caseless(const QString& expression) const = 0;
    // A sort key of a stored text column in the column's own order (letter case aside), for
    // sorting many rows: the key is worked out once per row, not on every comparison.
    virtual QString columnSortKey(const QString& column) const = 0;

    virtual bool tableExists(Database& db, const QString& table) const = 0;
    // Lower-case column names of a table.
    virtual QStringList columnsOf(Database& db, const QString& table) const = 0;
    // The statement that draws a fresh key of a table's integer key column, or empty when the
    // highest key plus one, read inside the writing transaction, is safe.
    virtual QString drawKeyQuery(const QString& table, const QString& column) const;
    // Statements that prepare what drawKeyQuery needs for such a key; safe to run again.
    virtual QStringList keySupport(const QString& table, const QString& column) const;

    // An index that serves "column like '%text%'" without reading every row. Made when this
    // database can have one (filled from the rows already stored, and kept in step with every
    // later change); nothing happens otherwise, and searches then read every row. Safe to run
    // again.
    virtual void createSubstringIndex(Database& db, const SubstringColumn& column) const = 0;
    virtual bool hasSubstringIndex(Database& db, const SubstringColumn& column) const = 0;
    // A condition on the rows of `alias` that the column's index answers, true of every row whose
    // column contains `term` as "like '%term%'" compares it, and maybe of a few more; its value is
    // bound to `placeholder`. Empty when the index cannot serve that term.
    virtual SubstringNarrowing substringNarrowing(const SubstringColumn& column,
                                                  const QString& alias, const QString& placeholder,
                                                  const QString& term) const = 0;

    // Whether a statement is one query that changes nothing, as the database judges it by
    // preparing it without running it. The embedded database tells it outright: a pragma, an
    // attach, transaction control, a definition or a write is no such query. The server tells
    // only that the text holds a single command, which a read-only transaction then keeps from
    // writing. Throws DatabaseError when the statement cannot be prepared (on the server, a text
    // of several commands among them).
    virtual bool isReadOnlyQuery(Database& db, const QString& sql) const = 0;

    // Statement that makes a per-connection temporary table from a column list.
    virtual QString createTemporaryTable(const QString& name, const QString& columns) const = 0;
    // Statement that drops this connection's temporary table of that name, if any; a permanent
    // table of the same name on a shared database is left alone.
    virtual QString dropTemporaryTable(const QString& name) const = 0;

    // A value as the backend stores it: days and moments in one canonical form, flags as 0/1.
    QVariant bindable(const QVariant& value) const;
};

// "alias.column like :placeholder" with '%term%' over a search key. Where the database has a
// substring index that serves the term, the rows are first narrowed through it (its value bound
// as placeholder + "_index"); the comparison itself stays, so the rows found are the same either
// way.
QString containsCondition(Database& db, const SubstringColumn& column, const QString& alias,
                          const QString& placeholder, const QString& term, QVariantMap& params);

// Reading back what the embedded database keeps as text.
QDate asDate(const QVariant& value);
QDateTime asDateTime(const QVariant& value);
// The canonical text form of a moment in the embedded database ("2024-03-01 10:20:30.123").
QString canonicalDateTimeText(const QDateTime& moment);

} // namespace nuvo
