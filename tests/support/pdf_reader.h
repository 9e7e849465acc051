#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace nuvo::test {

// Reading back the PDFs the report engine writes, through the poppler command-line tools.

// The text of every page, laid out as on paper ("pdftotext -layout").
QStringList pdfPages(const QString& path);

struct PdfWord {
    QString text;
    QRectF box; // points from the page's top-left corner
    int page = 0;
};
// Every word with its box ("pdftotext -bbox").
QList<PdfWord> pdfWords(const QString& path);

// The size of the first page in millimetres ("pdfinfo").
QSizeF pdfPageSizeMm(const QString& path);

} // namespace nuvo::test
