/*
 * Turns report values into text by a display format: formatValue chooses, by the value's type and
 * the format's letters, between default text, date formatting and number formatting. A number
 * format is split into ';' sections, and one section is parsed into placeholder and literal
 * tokens. Those tokens are then filled from decimal digits that decimalDigits rounds as text. A
 * date format is read left to right in runs of one letter, each written from the date, the time or
 * the locale. The helpers keep no state between calls.
 */
#include "reports/engine/display_format.h"

#include "data/dialect.h"
#include "reports/engine/value_types.h"

#include <QList>
#include <QStringList>
#include <cmath>

namespace nuvo::report {

namespace {

bool isQuote(QChar c) {
    return c == QLatin1Char('\'') || c == QLatin1Char('"');
}

// Splits at the ";" outside quotes.
QStringList sections(const QString& format) {
    // Quotes stay in the pieces for parseNumberPattern to read again, and a ';' inside quotes
    // doesn't split: "#,0.00;(#,0.00)" gives "#,0.00" and "(#,0.00)".
    QStringList parts;
    QString current;
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (isQuote(c)) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            parts << current;
            current.clear();
            continue;
        }
        current += c;
    }
    parts << current;
    return parts;
}

// ---- numbers ----

struct NumberToken {
    // The steps of a section in order; ',' leaves no token, since it only sets thousands.
    enum Kind { Zero, Hash, DecimalPoint, Literal } kind;
    QString literal;
};

struct NumberPattern {
    QList<NumberToken> tokens;
    bool thousands = false;
    int integerPlaceholders = 0;
    int integerMinimum = 0; // placeholders from the first "0" up to the decimal point
    int fractionPlaceholders = 0;
    int fractionMinimum = 0; // up to the last "0" after the decimal point
};

// Reads one section left to right: "#,#0.0#" gives Hash Hash Zero DecimalPoint Zero Hash,
// thousands on, 3 integer places with minimum 1, and 2 fraction places with minimum 1.
NumberPattern parseNumberPattern(const QString& section) {
    NumberPattern p;
    bool afterPoint = false;
    bool seenIntegerZero = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        // A quoted run becomes one literal without its quotes, and an unclosed one takes the rest;
        // i lands on the closing quote and the loop's ++i steps past it.
        if (isQuote(c)) {
            const qsizetype end = section.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? section.size() : end;
            p.tokens.append(NumberToken{NumberToken::Literal, section.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            const bool zero = c == QLatin1Char('0');
            p.tokens.append(NumberToken{zero ? NumberToken::Zero : NumberToken::Hash, {}});
            if (afterPoint) {
                ++p.fractionPlaceholders;
                if (zero)
                    p.fractionMinimum = p.fractionPlaceholders;
            } else {
                ++p.integerPlaceholders;
                // From the first '0' on every integer place counts toward the minimum, so "#0#"
                // asks for at least two digits.
                seenIntegerZero = seenIntegerZero || zero;
                if (seenIntegerZero)
                    ++p.integerMinimum;
            }
        } else if (c == QLatin1Char('.')) {
            if (!afterPoint)
                p.tokens.append(NumberToken{NumberToken::DecimalPoint, {}});
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            p.thousands = true;
        } else {
            p.tokens.append(NumberToken{NumberToken::Literal, QString(c)});
        }
    }
    return p;
}

// The decimal digits of a non-negative value, rounded half away from zero at `decimals` places:
// the integer digits without leading zeros and exactly `decimals` fraction digits. Works on the
// 15 significant digits a double holds, so 1.005 rounds as written.
void decimalDigits(double value, int decimals, QString& integer, QString& fraction) {
    // Fourteen decimals in scientific form give 15 significant digits: 1234.5 ->
    // "1.23450000000000e+03", so digits is "123450000000000" and pointAt is 4, the count of digits
    // before the point.
    const QString scientific = QString::number(value, 'e', 14);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    const QString digits = scientific.left(1) + scientific.mid(2, e - 2);
    const int pointAt = scientific.mid(e + 1).toInt() + 1;

    QString all; // every digit, with `pointAt` of them before the point
    int before = pointAt;
    // Below 1 the point comes before the digits: 0.05 has pointAt -1, so all starts "05" and
    // nothing stands before the point.
    if (pointAt <= 0) {
        all = QString(-pointAt, QLatin1Char('0')) + digits;
        before = 0;
    } else if (pointAt >= digits.size()) {
        all = digits + QString(pointAt - digits.size(), QLatin1Char('0'));
    } else {
        all = digits;
    }
    QString kept = all.left(before + decimals);
    if (kept.size() < before + decimals)
        kept += QString(before + decimals - kept.size(), QLatin1Char('0'));
    // Only the first dropped digit decides: 1.005 at 2 places keeps "100", sees '5' and becomes
    // "101".
    const bool roundUp =
        all.size() > before + decimals && all[before + decimals] >= QLatin1Char('5');
    // The carry runs left through nines and, past the first digit, adds a '1' and moves the point:
    // 9.99 at 1 place goes "99" -> "100", integer "10", fraction "0".
    if (roundUp) {
        qsizetype i = kept.size() - 1;
        for (; i >= 0; --i) {
            if (kept[i] == QLatin1Char('9')) {
                kept[i] = QLatin1Char('0');
            } else {
                kept[i] = QChar(kept[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            kept.prepend(QLatin1Char('1'));
            ++before;
        }
    }
    integer = kept.left(before);
    fraction = kept.mid(before);
    // Zero and values under 1 leave integer empty; the caller pads it to the pattern's minimum.
    while (integer.startsWith(QLatin1Char('0')))
        integer.remove(0, 1);
}

// The minus sign is written lazily before the first digit or point, so literals in front come
// first: "'R$ '0.00" with -3 gives "R$ -3,00" where ',' is the decimal point.
QString applyNumberPattern(double magnitude, bool negative, const NumberPattern& p,
                           const QLocale& locale) {
    QString integer;
    QString fraction;
    decimalDigits(magnitude, p.fractionPlaceholders, integer, fraction);
    // Fraction digits past the last '0' lose trailing zeros: "0.0#" shows 1.5 as "1,5" and 1.25 as
    // "1,25".
    while (fraction.size() > p.fractionMinimum && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // A value that rounds to zero drops its sign: -0.001 with "0.00" gives "0,00".
    bool zero = integer.isEmpty();
    for (const QChar digit : fraction)
        zero = zero && digit == QLatin1Char('0');
    if (integer.size() < p.integerMinimum)
        integer.prepend(QString(p.integerMinimum - integer.size(), QLatin1Char('0')));

    const QString group = locale.groupSeparator();
    const qsizetype n = integer.size();
    QString out;
    bool signWritten = !negative || zero;
    auto writeSign = [&] {
        if (!signWritten)
            out += locale.negativeSign();
        signWritten = true;
    };
    auto writeIntegerDigits = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            writeSign();
            // A separator goes before each digit that has a multiple of three digits after it:
            // "1234" -> "1.234" when '.' is the group separator.
            if (p.thousands && i > 0 && (n - i) % 3 == 0)
                out += group;
            out += integer[i];
        }
    };

    int integerSlot = 0;
    int fractionSlot = 0;
    bool afterPoint = false;
    for (const NumberToken& token : p.tokens) {
        switch (token.kind) {
        case NumberToken::Literal:
            out += token.literal;
            break;
        case NumberToken::DecimalPoint:
            // Without integer places, as in ".00", the integer digits are written at the point.
            if (p.integerPlaceholders == 0)
                writeIntegerDigits(0, n);
            // No point when no fraction digit is left: "#.##" shows 5 as "5" and 0 as nothing at
            // all.
            if (!fraction.isEmpty()) {
                writeSign();
                out += locale.decimalPoint();
            }
            afterPoint = true;
            break;
        case NumberToken::Zero:
        case NumberToken::Hash:
            if (afterPoint) {
                if (fractionSlot < fraction.size()) {
                    writeSign();
                    out += fraction[fractionSlot];
                }
                ++fractionSlot;
            } else {
                // The first placeholder takes every digit the others have no room for.
                const qsizetype digit = n - p.integerPlaceholders + integerSlot;
                // With "##0" and 5 the first two places get negative positions and print nothing
                // while the last prints "5"; with "0" and 1234 the first place takes all four
                // digits.
                if (integerSlot == 0)
                    writeIntegerDigits(0, qMax<qsizetype>(0, digit + 1));
                else if (digit >= 0)
                    writeIntegerDigits(digit, digit + 1);
                ++integerSlot;
            }
            break;
        }
    }
    // A section without places or point, such as an empty one, still ends with the integer digits.
    if (p.integerPlaceholders == 0 && !afterPoint)
        writeIntegerDigits(0, n);
    return out;
}

// ---- dates and times ----

QString dateSeparator(const QLocale& locale) {
    // The first non-letter of the short date pattern, "/" for "dd/MM/yyyy", or "/" when there is
    // none.
    for (const QChar c : locale.dateFormat(QLocale::ShortFormat))
        if (!c.isLetter())
            return QString(c);
    return QStringLiteral("/");
}

QString shortDate(const QDateTime& value, const QLocale& locale) {
    return locale.toString(value.date(), locale.dateFormat(QLocale::ShortFormat));
}

QString pad(int number, int width) {
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

bool hasClockSuffix(const QString& format) {
    return format.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
           format.contains(QLatin1String("a/p"), Qt::CaseInsensitive) ||
           format.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
}

// Text is trimmed and read with the C locale, so its decimal point is '.' whatever the report's
// locale.
double toDouble(const QVariant& value, bool* ok) {
    if (value.typeId() == QMetaType::QString) {
        QString text = value.toString().trimmed();
        return QLocale::c().toDouble(text, ok);
    }
    return value.toDouble(ok);
}

// Short and long whole numbers are formatted as numbers too.
bool isNumeric(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return holdsNumber(value);
    }
}

QDateTime toDateTime(const QVariant& value) {
    // A bare time is put on 30 December 1899 so it becomes a valid moment.
    if (value.typeId() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), value.toTime());
    QDateTime moment = asDateTime(value);
    // Text asDateTime can't read is tried as "dd/MM/yyyy HH:mm:ss" and then as a date at midnight:
    // "05/03/2024" gives 5 March 2024 00:00; anything else stays invalid.
    if (!moment.isValid() && value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        moment = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        if (!moment.isValid())
            moment = QDateTime(QDate::fromString(text, QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
    }
    return moment;
}

// Without a format: dates print as the short date, and date-times add their time unless it is
// midnight. Times print as HH:mm:ss, and floating numbers to 15 significant digits without group
// separators (1234.5 -> "1234,5" with a ',' point). Everything else uses QVariant's text.
QString defaultText(const QVariant& value, const QLocale& locale) {
    switch (value.typeId()) {
    case QMetaType::QDate:
        return formatDateTime(QDateTime(value.toDate(), QTime(0, 0)), QStringLiteral("ddddd"),
                              locale);
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        return formatDateTime(
            moment, moment.time() == QTime(0, 0) ? QStringLiteral("ddddd") : QStringLiteral("c"),
            locale);
    }
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        return plain.toString(value.toDouble(), 'g', 15);
    }
    default:
        return value.toString();
    }
}

// True when the format's specifiers are those of dates and times.
bool isDateTimeFormat(const QString& format) {
    // Quoted text is skipped, and a '0' or '#' makes it a number format at once. Otherwise any of
    // d m y h n s z t c in either case makes it a date format: "dd/mm/yyyy" is one, "'dia'" is
    // not.
    bool dateLetters = false;
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (isQuote(c)) {
            quote = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            return false;
        } else if (QStringLiteral("dmyhnsztc").contains(c.toLower())) {
            dateLetters = true;
        }
    }
    return dateLetters;
}

} // namespace

// The section is chosen on the unrounded value, and the negative section prints no sign:
// "0.00;;'-'" shows 0.001 as "0,00" and only 0 itself as "-".
QString formatNumber(double value, const QString& format, const QLocale& locale) {
    const QStringList parts = sections(format);
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);
    if (negative && parts.size() > 1 && !parts[1].isEmpty())
        return applyNumberPattern(magnitude, false, parseNumberPattern(parts[1]), locale);
    if (value == 0 && parts.size() > 2 && !parts[2].isEmpty())
        return applyNumberPattern(0, false, parseNumberPattern(parts[2]), locale);
    return applyNumberPattern(magnitude, negative, parseNumberPattern(parts[0]), locale);
}

QString formatDateTime(const QDateTime& value, const QString& format, const QLocale& locale) {
    if (!value.isValid())
        return {};
    const QDate date = value.date();
    const QTime time = value.time();
    const bool twelveHour = hasClockSuffix(format);
    QString out;
    // afterHour says whether the last specifier was an hour, so a following m or mm means minutes.
    // Literals, quoted text and '/' leave it unchanged, so "hh:mm" and "hh'h'mm" both show
    // minutes.
    bool afterHour = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (isQuote(c)) {
            const qsizetype end = format.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? format.size() : end;
            out += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const QChar lower = c.toLower();
        // A run of one letter in either case is one specifier, cut below to its longest form; the
        // rest of a longer run starts a new one, so seven d's are a long date and then a day.
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run].toLower() == lower)
            ++run;
        // am/pm and a/p keep the case written: at 15:00 "AM/PM" gives "PM" and "a/p" gives "p",
        // while ampm uses the locale's texts. Any other 'a' is copied.
        if (lower == QLatin1Char('a')) {
            if (format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
                const QString text = time.hour() < 12 ? format.mid(i, 2) : format.mid(i + 3, 2);
                out += text;
                i += 5;
                continue;
            }
            if (format.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
                out += time.hour() < 12 ? format.mid(i, 1) : format.mid(i + 2, 1);
                i += 3;
                continue;
            }
            if (format.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
                out += time.hour() < 12 ? locale.amText() : locale.pmText();
                i += 4;
                continue;
            }
        }
        bool hour = false;
        switch (lower.toLatin1()) {
        // Each 'c' stands alone and adds the time only when it isn't midnight.
        case 'c':
            out += shortDate(value, locale);
            if (time != QTime(0, 0))
                out += QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
            run = 1;
            break;
        case 'd':
            run = qMin<qsizetype>(run, 6);
            if (run <= 2)
                out += pad(date.day(), int(run));
            else if (run == 3)
                out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else if (run == 4)
                out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            else if (run == 5)
                out += shortDate(value, locale);
            else
                out += locale.toString(date, QLocale::LongFormat);
            break;
        case 'm':
            run = qMin<qsizetype>(run, 4);
            if (afterHour && run <= 2)
                out += pad(time.minute(), int(run));
            else if (run <= 2)
                out += pad(date.month(), int(run));
            else
                out += locale.monthName(date.month(),
                                        run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case 'y':
            run = qMin<qsizetype>(run, 4);
            out += run <= 2 ? pad(date.year() % 100, 2) : pad(date.year(), 4);
            break;
        case 'h': {
            run = qMin<qsizetype>(run, 2);
            int h = time.hour();
            // On the 12-hour clock 0 shows as 12 and 13 as 1.
            if (twelveHour)
                h = h % 12 == 0 ? 12 : h % 12;
            out += pad(h, int(run));
            hour = true;
            break;
        }
        case 'n':
            run = qMin<qsizetype>(run, 2);
            out += pad(time.minute(), int(run));
            break;
        case 's':
            run = qMin<qsizetype>(run, 2);
            out += pad(time.second(), int(run));
            break;
        case 'z':
            // zzz pads to three digits; a shorter run takes one z at a time, so "zz" prints the
            // milliseconds twice.
            run = run >= 3 ? 3 : 1;
            out += run == 3 ? pad(time.msec(), 3) : QString::number(time.msec());
            break;
        case 't':
            run = qMin<qsizetype>(run, 2);
            out += time.toString(run == 1 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
            break;
        case '/':
            out += dateSeparator(locale);
            i += 1;
            continue;
        default:
            out += c;
            i += 1;
            continue;
        }
        afterHour = hour;
        i += run;
    }
    return out;
}

// Order matters: null prints nothing, and an empty format gives the default text. Moments take the
// date path even with a number format, and numbers with a date format get their default text. Text
// is read as the format asks and printed unchanged when it can't be, and a boolean ignores the
// format.
QString formatValue(const QVariant& value, const QString& format, const QLocale& locale) {
    if (value.isNull() || !value.isValid())
        return {};
    if (format.isEmpty())
        return defaultText(value, locale);
    if (holdsMoment(value))
        return formatDateTime(toDateTime(value), format, locale);
    if (isNumeric(value))
        return isDateTimeFormat(format) ? defaultText(value, locale)
                                        : formatNumber(value.toDouble(), format, locale);
    if (value.typeId() == QMetaType::QString) {
        if (isDateTimeFormat(format)) {
            const QDateTime moment = toDateTime(value);
            return moment.isValid() ? formatDateTime(moment, format, locale) : value.toString();
        }
        bool ok = false;
        const double number = toDouble(value, &ok);
        return ok ? formatNumber(number, format, locale) : value.toString();
    }
    if (value.typeId() == QMetaType::Bool)
        return value.toString();
    return defaultText(value, locale);
}

} // namespace nuvo::report
