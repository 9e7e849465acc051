#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace nuvo {

// Small stateless text helpers shared by every window. Text rules follow Windows-1252, the
// character set of the stored data: characters outside it count as unknown characters.

// Raised by DecodeCharCodes for a code that is not a whole number. what() is UTF-8.
class CharCodeError : public std::runtime_error {
public:
    explicit CharCodeError(const QString& message);
    QString message() const;
};

// Plausibility check of an e-mail address, meant to catch typing errors before a receipt is
// mailed. Looks at the first 255 characters only.
bool IsValidEmail(const QString& text);

// The per-user data folder that holds the workstation settings, without a trailing separator.
// Callers append "/nuvo/config.ini" or their own file names.
QString LocalAppDataFolder();

// Scrambles or unscrambles (the same call does both) a stored secret with the repeating key,
// over Windows-1252 bytes: a byte equal to its key byte is kept, any other is XOR-ed with it.
// The result has the text's length and never holds a zero byte. An empty key changes nothing.
QString ScrambleText(const QString& text, const QString& key);

// Keeps the characters '0' to '9' in their order: "1.2.10" gives "1210".
QString DigitsOnly(const QString& text);

// Replaces every occurrence of the pattern, left to right and without overlaps; text brought in
// by a replacement is not searched again. An empty pattern leaves the text as it is.
QString ReplaceAll(const QString& text, const QString& pattern, const QString& replacement);

// The text before the first occurrence of c, or the whole text when c does not occur.
QString TextBefore(const QString& text, QChar c);

// Builds the upper-case, accent-free search key stored beside names and titles; every search
// over such a key passes its input through here as well, so the steps below must not change:
// upper-case (Windows-1252 rules) and trim; map accented vowels, Ç and Ñ to plain letters and
// anything outside the printable set to a space; turn '_', '-' and '=' into spaces; delete
// punctuation walking left to right, where the character that moves into a deleted position is
// not examined ("A..B" gives "A.B"); turn 'º' and 'ª' into '.'. Spaces are neither collapsed nor
// trimmed again.
QString NormalizeText(const QString& text);

// Cuts the text before every occurrence of the separator and appends the trimmed pieces (all but
// a piece that is exactly "\") to out, which it returns. Each piece after the first keeps its
// leading separator: "A+B++C" gives "A", "+B", "+", "+C". An empty separator gives one piece.
QStringList& SplitAtSeparator(const QString& text, const QString& separator, QStringList& out);

// Decodes printer control codes written as "#27#69": each '#' is followed by a decimal number
// whose low 8 bits are one Windows-1252 byte. Text before the first '#' is ignored. Codes 128 to
// 159 come back as their Windows-1252 characters; toCp1252() of the result gives the raw bytes.
// Throws CharCodeError for a code that is not a whole number ("#AB", "##", a trailing '#').
QString DecodeCharCodes(const QString& text);

} // namespace nuvo
