#include "data/dialect.h"

#include "data/postgres_dialect.h"
#include "data/sqlite_dialect.h"

#include <QDate>
#include <QDateTime>

namespace nuvo {

std::unique_ptr<Dialect> Dialect::create(Backend backend) {
    if (backend == Backend::PostgreSQL)
        return std::make_unique<PostgresDialect>();
    return std::make_unique<SqliteDialect>();
}

QString Dialect::openRefusal(const ConnectionSettings& settings) const {
    // Without a name the drivers pick one of their own (a throwaway in-memory database, the
    // login's own database): the library would seem to open and keep nothing.
    if (settings.database.trimmed().isEmpty())
        return QStringLiteral("Nenhuma base de dados informada.");
    return {};
}

QString Dialect::drawKeyQuery(const QString&, const QString&) const {
    return {};
}

QStringList Dialect::keySupport(const QString&, const QString&) const {
    return {};
}

QString Dialect::expandDdl(QString ddl) const {
    ddl.replace(QLatin1String("{TEXT}"), textType());
    ddl.replace(QLatin1String("{DATETIME}"), dateTimeType());
    ddl.replace(QLatin1String("{MONEY}"), moneyType());
    ddl.replace(QLatin1String("{BLOB}"), blobType());
    ddl.replace(QLatin1String("{ID}"), identityKeyType());
    return ddl;
}

QVariant Dialect::bindable(const QVariant& value) const {
    if (value.isNull())
        return value.typeId() == QMetaType::Bool ? QVariant(QMetaType(QMetaType::Int)) : value;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::QDate:
        return canonicalDateTimeText(QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime:
        return canonicalDateTimeText(value.toDateTime());
    default:
        return value;
    }
}

QString canonicalDateTimeText(const QDateTime& moment) {
    const QTime t = moment.time();
    return moment.toString(t.msec() == 0 ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                         : QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QDateTime asDateTime(const QVariant& value) {
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0));
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return {};
    for (const char* format : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime parsed = QDateTime::fromString(text, QLatin1String(format));
        if (parsed.isValid())
            return parsed;
    }
    QDateTime iso = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!iso.isValid())
        iso = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return iso;
}

QDate asDate(const QVariant& value) {
    return asDateTime(value).date();
}

} // namespace nuvo
