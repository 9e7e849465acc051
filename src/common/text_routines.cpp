/*
 * Text helpers that follow the stored data's Windows-1252 rules: search keys, e-mail checks,
 * scrambling of stored secrets, splitting, and decoding printer codes. Most of them convert to
 * Windows-1252 bytes with toCp1252, change the bytes in place and convert back with fromCp1252.
 * Characters outside that set have therefore already become '?' before any rule applies.
 * trimmedControl serves both QString and QByteArray through the codeOf overloads.
 */
#include "common/text_routines.h"

#include "common/cp1252.h"

#include <QDir>
#include <QStandardPaths>

#include <string_view>

namespace nuvo {

namespace {

// Both overloads give an unsigned code, so bytes above 0x7F compare as 128 to 255 rather than as
// negative chars.
unsigned int codeOf(char c) {
    return static_cast<unsigned char>(c);
}
unsigned int codeOf(QChar c) {
    return c.unicode();
}

// Drops leading and trailing spaces and control characters (codes up to 32).
template <typename Text> Text trimmedControl(const Text& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && codeOf(text.at(begin)) <= 0x20)
        ++begin;
    while (end > begin && codeOf(text.at(end - 1)) <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

// Upper case of a Windows-1252 byte as the Windows ANSI rules give it.
unsigned char upperCp1252(unsigned char c) {
    // Lower-case letters 0xE0 to 0xFE sit 0x20 above their capitals. 0xF7 is the division sign,
    // which has no capital.
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return c - 0x20;
    switch (c) {
    case 0x9A: // š
    case 0x9C: // œ
    case 0x9E: // ž
        // These lower-case letters sit 0x10 above their capitals 0x8A, 0x8C and 0x8E.
        return c - 0x10;
    case 0xFF: // ÿ
        return 0x9F;
    default:
        return c;
    }
}

constexpr unsigned char kOrdinalMasculine = 0xBA; // º
constexpr unsigned char kOrdinalFeminine = 0xAA;  // ª

// Printable ASCII except '?', plus º and ª.
bool isKeptAsIs(unsigned char c) {
    // '?' is not kept, so characters that toCp1252 could not convert end up as spaces.
    return (c >= 0x20 && c <= 0x7E && c != '?') || c == kOrdinalMasculine || c == kOrdinalFeminine;
}

// Plain letter of an upper-case accented letter, or a space for anything else.
char plainLetter(unsigned char c) {
    if (c >= 0xC0 && c <= 0xC4)
        return 'A';
    if (c == 0xC7)
        return 'C';
    if (c >= 0xC8 && c <= 0xCB)
        return 'E';
    if (c >= 0xCC && c <= 0xCF)
        return 'I';
    if (c == 0xD1)
        return 'N';
    if (c >= 0xD2 && c <= 0xD6)
        return 'O';
    if (c >= 0xD9 && c <= 0xDC)
        return 'U';
    return ' ';
}

constexpr std::string_view kTurnedIntoSpace = "_-=";
constexpr std::string_view kDeletedPunctuation = "`\"\\~'!@#$%^&*()|/{}[];,.<>";
static_assert(kDeletedPunctuation.size() == 26);

// Characters an e-mail address may not hold.
constexpr std::u16string_view kForbiddenInEmail = u"!#$%¨&*()+=§¬¢¹²³£´`çÇ,;:<>~^?/|[]{}ºª°";
static_assert(kForbiddenInEmail.size() == 39);

constexpr qsizetype kEmailCheckedLength = 255;

// A decimal whole number with an optional sign, as the conversion accepts it.
bool isWholeNumber(const QString& text) {
    // A lone sign or empty text is rejected, so "##" and a trailing '#' fail in DecodeCharCodes.
    const qsizetype start = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
    if (start == text.size())
        return false;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return false;
    }
    return true;
}

} // namespace

CharCodeError::CharCodeError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString CharCodeError::message() const {
    return QString::fromStdString(what());
}

bool IsValidEmail(const QString& text) {
    const QString address = text.left(kEmailCheckedLength);
    if (address.isEmpty())
        return false;
    const qsizetype at = address.indexOf(u'@');
    const qsizetype dot = address.indexOf(u'.');
    const qsizetype last = address.size() - 1;
    if (at <= 0 || at == last || dot <= 0 || dot == last)
        return false;
    // The distance test rejects an '@' right beside the first '.', as in "a@.b".
    if (address.contains(u' ') || qAbs(at - dot) == 1)
        return false;
    for (const QChar c : address) {
        if (kForbiddenInEmail.find(c.unicode()) != std::u16string_view::npos)
            return false;
    }
    if (address.contains(QStringLiteral("..")) || address.count(u'@') > 1)
        return false;
    const QChar first = address.front();
    return address.back() != u'.' && first != u'_' && first != u'-';
}

QString LocalAppDataFolder() {
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString ScrambleText(const QString& text, const QString& key) {
    if (key.isEmpty())
        return text;
    QByteArray bytes = toCp1252(text);
    const QByteArray keyBytes = toCp1252(key);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char k = keyBytes.at(i % keyBytes.size());
        // Skipping a byte equal to its key byte keeps zero out of the result, since a byte XOR-ed
        // with itself gives 0.
        if (bytes.at(i) != k)
            bytes[i] = static_cast<char>(bytes.at(i) ^ k);
    }
    return fromCp1252(bytes);
}

QString DigitsOnly(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    return digits;
}

QString ReplaceAll(const QString& text, const QString& pattern, const QString& replacement) {
    if (pattern.isEmpty())
        return text;
    QString result = text;
    return result.replace(pattern, replacement, Qt::CaseSensitive);
}

QString TextBefore(const QString& text, QChar c) {
    const qsizetype at = text.indexOf(c);
    return at < 0 ? text : text.left(at);
}

QString NormalizeText(const QString& text) {
    QByteArray key = toCp1252(text);
    for (char& c : key)
        c = static_cast<char>(upperCp1252(static_cast<unsigned char>(c)));
    key = trimmedControl(key);
    const qsizetype length = key.size();

    for (char& c : key) {
        const auto code = static_cast<unsigned char>(c);
        if (!isKeptAsIs(code))
            c = plainLetter(code);
    }
    for (char& c : key) {
        if (kTurnedIntoSpace.find(c) != std::string_view::npos)
            c = ' ';
    }
    // After a deletion the walk moves on, so the character that slid into place is skipped.
    // Stored keys were built this way.
    for (qsizetype i = 0; i < length && i < key.size(); ++i) {
        if (kDeletedPunctuation.find(key.at(i)) != std::string_view::npos)
            key.remove(i, 1);
    }
    for (char& c : key) {
        const auto code = static_cast<unsigned char>(c);
        // This step runs after the deletions, so the '.' made from 'º' or 'ª' is never deleted:
        // "1º" gives "1.".
        if (code == kOrdinalMasculine || code == kOrdinalFeminine)
            c = '.';
    }
    return fromCp1252(key);
}

QStringList& SplitAtSeparator(const QString& text, const QString& separator, QStringList& out) {
    // Cut positions start at 0 and end at the text size, with every separator start in between.
    // Each search begins one character after the last match, so overlapping separators each make a
    // cut.
    QList<qsizetype> cuts{0};
    if (!separator.isEmpty()) {
        for (qsizetype at = text.indexOf(separator); at >= 0; at = text.indexOf(separator, at + 1))
            cuts.append(at);
    }
    cuts.append(text.size());
    for (qsizetype i = 0; i + 1 < cuts.size(); ++i) {
        const qsizetype begin = cuts.at(i);
        const qsizetype end = cuts.at(i + 1);
        // Two equal cuts give no piece; this happens when the text starts with the separator.
        if (begin >= end)
            continue;
        const QString piece = trimmedControl(text.mid(begin, end - begin));
        // Pieces that trim to nothing are still appended; only a piece that is exactly "\" is
        // dropped.
        if (piece != QStringLiteral("\\"))
            out.append(piece);
    }
    return out;
}

QString DecodeCharCodes(const QString& text) {
    const qsizetype firstHash = text.indexOf(u'#');
    if (firstHash < 0)
        return QString();
    QByteArray bytes;
    // Splitting the rest at '#' turns "#27#69" into "27" and "69". A trailing '#' gives an empty
    // code, which is rejected.
    const QStringList codes = text.mid(firstHash + 1).split(u'#');
    for (const QString& code : codes) {
        bool ok = false;
        const int value = isWholeNumber(code) ? code.toInt(&ok, 10) : 0;
        if (!ok)
            throw CharCodeError(QStringLiteral("Código de caractere inválido: \"#%1\"").arg(code));
        // Only the low 8 bits are kept: "#321" gives byte 0x41, the same as "#65".
        bytes.append(static_cast<char>(value & 0xFF));
    }
    return fromCp1252(bytes);
}

} // namespace nuvo
