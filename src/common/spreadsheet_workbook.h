#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace nuvo {

// One sheet of a workbook: its tab name, the column captions (bold, on the first row) and the
// rows under them.
struct WorkbookSheet {
    QString name; // empty: the writer's default ("Sheet1"...)
    QStringList headers;
    QList<QVariantList> rows;
};

// The text a cell that is not a number shows; by default the value's own text.
using CellText = std::function<QString(const QVariant&)>;

// Writes an Excel workbook (.xlsx) with the sheets in order: numbers go in as numbers, so the
// spreadsheet sums and sorts them, null values leave the cell empty and everything else is
// written as text. False with the reason in `error` when the file cannot be written.
bool writeWorkbook(const QString& path, const QList<WorkbookSheet>& sheets,
                   QString* error = nullptr, const CellText& cellText = {});

} // namespace nuvo
