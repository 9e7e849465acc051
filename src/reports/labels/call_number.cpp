#include "reports/labels/call_number.h"

#include <QRegularExpression>

#include <algorithm>

namespace nuvo {

namespace {

// Signs that start a new part of a classification: place "(81)", form "-31", relation ":",
// language "=", extension "/", addition "+", point of view "\"", and brackets.
bool startsPart(QChar c) {
    return QStringView(u"(-:=/+\"[").contains(c);
}

QStringList partsOf(const QString& piece) {
    QStringList parts;
    QString current;
    for (const QChar c : piece) {
        if (startsPart(c) && !current.isEmpty()) {
            parts << current;
            current.clear();
        }
        current += c;
    }
    if (!current.isEmpty())
        parts << current;
    return parts;
}

// A part that alone is too wide: after its decimal point when both halves are shorter, else cut
// at the width.
QStringList brokenPart(QString part, int width) {
    QStringList lines;
    while (part.size() > width) {
        const qsizetype dot = part.indexOf(QLatin1Char('.'));
        const qsizetype cut =
            dot >= 0 && dot + 1 < part.size() && dot + 1 <= width ? dot + 1 : width;
        lines << part.left(cut);
        part = part.mid(cut).trimmed();
    }
    if (!part.isEmpty())
        lines << part;
    return lines;
}

// One piece of the call number on as few lines as its separators allow.
QStringList linesOf(const QString& piece, int width) {
    if (piece.size() <= width)
        return {piece};
    QStringList lines;
    QString line;
    for (const QString& part : partsOf(piece)) {
        if (!line.isEmpty() && line.size() + part.size() <= width) {
            line += part;
            continue;
        }
        if (!line.isEmpty())
            lines << line.trimmed();
        const QStringList broken = brokenPart(part.trimmed(), width);
        lines << broken.mid(0, broken.size() - 1);
        line = broken.isEmpty() ? QString() : broken.last();
    }
    if (!line.trimmed().isEmpty())
        lines << line.trimmed();
    return lines;
}

bool isNumber(const QString& word) {
    return !word.isEmpty() &&
           std::all_of(word.begin(), word.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QStringList splitCallNumber(const QString& callNumber, int maxLineLength) {
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    const int width = std::max(1, maxLineLength);
    // "v. 2" and "ex. 3" stay one piece: the number belongs to its abbreviation.
    QStringList pieces;
    for (const QString& word : callNumber.split(spaces, Qt::SkipEmptyParts)) {
        if (!pieces.isEmpty() && isNumber(word) && pieces.last().endsWith(QLatin1Char('.')))
            pieces.last() += QLatin1Char(' ') + word;
        else
            pieces << word;
    }
    QStringList lines;
    for (const QString& piece : pieces)
        lines << linesOf(piece, width);
    return lines;
}

QString callNumberOf(const QString& classification, const QString& cutter, const QString& volume) {
    QStringList pieces;
    for (const QString& piece : {classification, cutter, volume})
        if (!piece.trimmed().isEmpty())
            pieces << piece.trimmed();
    return pieces.join(QLatin1Char(' '));
}

} // namespace nuvo
