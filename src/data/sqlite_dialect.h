#pragma once

#include "data/dialect.h"

namespace nuvo {

// The comparison that folds every letter, accented ones included. It exists only in the program's
// own connection: statements name it through caseless(), and the stored schema never does, since
// other SQLite tools could then not read the file. Files from older versions still declare their
// text columns with it until updateSchema rebuilds those tables.
inline constexpr char caselessCollation[] = "NUVO_CI";

class SqliteDialect : public Dialect {
public:
    Backend backend() const override { return Backend::SQLite; }
    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    QString engineName() const override { return QStringLiteral("SQLite"); }
    QString versionQuery() const override { return QStringLiteral("select sqlite_version()"); }
    void configure(QSqlDatabase& db, const ConnectionSettings& settings) const override;
    void prepareConnection(Database& db) const override;
    QString openRefusal(const ConnectionSettings& settings) const override;
    // A transaction takes the file's write lock at once, waiting for another desk's to end:
    // what it reads (a highest key among them) cannot change before it writes, and it never
    // fails half-way because another desk wrote first.
    QString beginStatement() const override { return QStringLiteral("begin immediate"); }

    QString textType() const override { return QStringLiteral("TEXT COLLATE NOCASE"); }
    QString dateTimeType() const override { return QStringLiteral("TEXT"); }
    QString moneyType() const override { return QStringLiteral("NUMERIC"); }
    QString blobType() const override { return QStringLiteral("BLOB"); }
    QString identityKeyType() const override {
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    QString caseless(const QString& expression) const override;
    QString columnSortKey(const QString& column) const override { return column; }

    bool tableExists(Database& db, const QString& table) const override;
    QStringList columnsOf(Database& db, const QString& table) const override;
    void createSubstringIndex(Database& db, const SubstringColumn& column) const override;
    bool hasSubstringIndex(Database& db, const SubstringColumn& column) const override;
    SubstringNarrowing substringNarrowing(const SubstringColumn& column, const QString& alias,
                                          const QString& placeholder,
                                          const QString& term) const override;
    bool isReadOnlyQuery(Database& db, const QString& sql) const override;
    QString createTemporaryTable(const QString& name, const QString& columns) const override;
    QString dropTemporaryTable(const QString& name) const override;
};

} // namespace nuvo
