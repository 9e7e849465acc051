/*
 * Picks the dialect for a backend and holds the parts both backends share: filling the schema's
 * type placeholders, turning bound values into the stored forms, building a "%term%" condition
 * that may first be narrowed through a substring index, and reading stored day and moment text
 * back into Qt values. Values go in through bindable, which writes days and moments with
 * canonicalDateTimeText. They come back through asDate and asDateTime, which try the hand-written
 * storedMoment reader before Qt's slower parsers.
 */
#include "data/dialect.h"

#include "data/database.h"
#include "data/postgres_dialect.h"
#include "data/sqlite_dialect.h"

#include <QDate>
#include <QDateTime>
#include <optional>

namespace nuvo {

std::unique_ptr<Dialect> Dialect::create(Backend backend) {
    // Every backend other than PostgreSQL gets the SQLite dialect.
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
    // Each placeholder is replaced wherever it occurs, so one statement may hold several; "{ID}"
    // becomes whatever identityKeyType() returns.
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
        // A day is stored as the midnight of that day: 2024-03-01 becomes "2024-03-01 00:00:00".
        return canonicalDateTimeText(QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime:
        return canonicalDateTimeText(value.toDateTime());
    default:
        return value;
    }
}

QString containsCondition(Database& db, const SubstringColumn& column, const QString& alias,
                          const QString& placeholder, const QString& term, QVariantMap& params) {
    // The term is bound wrapped in wildcards: "ação" is bound as "%ação%".
    params.insert(placeholder, QLatin1Char('%') + term + QLatin1Char('%'));
    const QString comparison =
        QStringLiteral("%1.%2 like :%3").arg(alias, column.column, placeholder);
    const QString indexPlaceholder = placeholder + QStringLiteral("_index");
    const SubstringNarrowing narrowing =
        db.dialect().substringNarrowing(column, alias, indexPlaceholder, term);
    // Narrowing is used only when the dialect gives a condition for this term and the index exists
    // on this database; otherwise the "_index" placeholder is never added to params.
    if (narrowing.condition.isEmpty() || !db.dialect().hasSubstringIndex(db, column))
        return comparison;
    params.insert(indexPlaceholder, narrowing.value);
    // The narrowing condition comes first; the like comparison is kept because the narrowing may
    // also match a few rows that do not contain the term.
    return narrowing.condition + QStringLiteral(" and ") + comparison;
}

QString canonicalDateTimeText(const QDateTime& moment) {
    const QTime t = moment.time();
    // Milliseconds are written only when nonzero: 10:20:30.000 gives "2024-03-01 10:20:30",
    // 10:20:30.123 gives "2024-03-01 10:20:30.123".
    return moment.toString(t.msec() == 0 ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                         : QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

namespace {

// The digits of text[from, from + count), or -1 when one of them is not a digit.
int digitsAt(QStringView text, qsizetype from, qsizetype count) {
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        // A sign, space or other non-digit makes the whole field -1, which QDate and QTime then
        // reject as invalid.
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

struct StoredMoment {
    QDate date;
    QTime time;
};

// The forms the embedded database keeps, "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" and
// "yyyy-MM-dd HH:mm:ss.zzz" (or with a "T"), read by hand: the general parser costs tens of
// microseconds a value, which a patron's list of loans pays on every row. Anything else is
// left to it.
std::optional<StoredMoment> storedMoment(QStringView text) {
    const qsizetype length = text.size();
    // Only lengths 10, 19 and 23 are read here; "2024-3-1" or a moment with a zone suffix is left
    // to the general parser.
    if (length != 10 && length != 19 && length != 23)
        return std::nullopt;
    if (text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    const int year = digitsAt(text, 0, 4);
    const QDate date(year, digitsAt(text, 5, 2), digitsAt(text, 8, 2));
    // The year is checked by itself because QDate accepts negative years; a month or day of -1
    // already makes the date invalid.
    if (year < 0 || !date.isValid())
        return std::nullopt;
    if (length == 10)
        return StoredMoment{date, QTime(0, 0)};
    if ((text[10] != u' ' && text[10] != u'T') || text[13] != u':' || text[16] != u':')
        return std::nullopt;
    // With 23 characters the twentieth must be '.', else ms is -1 and the time is rejected; with
    // 19 the milliseconds are 0.
    const int ms = length == 23 ? (text[19] == u'.' ? digitsAt(text, 20, 3) : -1) : 0;
    const QTime time(digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2), ms);
    if (!time.isValid())
        return std::nullopt;
    return StoredMoment{date, time};
}

} // namespace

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
    // Any other type, text or a number, is read as trimmed text.
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return {};
    if (const std::optional<StoredMoment> stored = storedMoment(text))
        return QDateTime(stored->date, stored->time);
    // Text the fast reader refused tries the fixed formats longest first, then ISO with
    // milliseconds, and last only its first 19 characters, dropping whatever follows the seconds.
    for (const char* format : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime parsed = QDateTime::fromString(text, QLatin1String(format));
        if (parsed.isValid())
            return parsed;
    }
    QDateTime iso = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!iso.isValid())
        iso = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // An invalid QDateTime when nothing parsed.
    return iso;
}

QDate asDate(const QVariant& value) {
    // A day read as text needs no moment in the local time zone.
    if (value.typeId() == QMetaType::QString)
        if (const std::optional<StoredMoment> stored = storedMoment(value.toString().trimmed()))
            return stored->date;
    // Other types, and text the fast reader refuses, go through asDateTime; a null or unreadable
    // value gives a null QDate.
    return asDateTime(value).date();
}

} // namespace nuvo
