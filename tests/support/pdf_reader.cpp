/*
 * Runs the poppler command-line tools on a PDF and parses their output into page texts, word boxes
 * or a page size. Each call starts a new process and waits up to a minute; a tool that is missing
 * or fails gives empty output, hence no pages, no words or a zero size.
 */
#include "support/pdf_reader.h"

#include <QProcess>
#include <QRegularExpression>

namespace nuvo::test {

namespace {

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QStringList pdfPages(const QString& path) {
    QStringList pages =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
            .split(QLatin1Char('\f'));
    // pdftotext ends each page with a form feed, so the split leaves a last empty piece, dropped
    // here.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QList<PdfWord> pdfWords(const QString& path) {
    const QString html =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    static const QRegularExpression word(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    // The pattern matches page openings as well as words; starting at -1, the first opening makes
    // the page 0.
    int page = -1;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        const double x1 = m.captured(1).toDouble();
        const double y1 = m.captured(2).toDouble();
        words.append(
            {m.captured(5),
             QRectF(QPointF(x1, y1), QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
             page});
    }
    return words;
}

QSizeF pdfPageSizeMm(const QString& path) {
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    const QRegularExpressionMatch m = size.match(info);
    // A point is 1/72 inch, so an A4 page of 595.28 x 841.89 pts gives about 210 x 297 mm.
    const double mmPerPoint = 25.4 / 72.0;
    return QSizeF(m.captured(1).toDouble() * mmPerPoint, m.captured(2).toDouble() * mmPerPoint);
}

} // namespace nuvo::test
