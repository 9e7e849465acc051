#pragma once

#include "data/dialect.h"

namespace nuvo {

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

    QString textType() const override { return QStringLiteral("TEXT COLLATE NUVO_CI"); }
    QString dateTimeType() const override { return QStringLiteral("TEXT"); }
    QString moneyType() const override { return QStringLiteral("NUMERIC"); }
    QString blobType() const override { return QStringLiteral("BLOB"); }
    QString identityKeyType() const override {
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    }

    bool tableExists(Database& db, const QString& table) const override;
    QStringList columnsOf(Database& db, const QString& table) const override;
    QString createTemporaryTable(const QString& name, const QString& columns) const override;
    QString dropTemporaryTable(const QString& name) const override;
};

} // namespace nuvo
