#pragma once

#include "maintenance/console_result.h"

#include <QList>
#include <QString>

namespace nuvo {

// The console's export formats, in the order its format box lists them.
enum class ExportFormat { Excel, Html, Xml, Text, TextSemicolon, TextComma };

struct ExportFormatInfo {
    ExportFormat format;
    QString caption;  // "XLS - EXCEL"
    QString fileName; // "data_export.xlsx"
    QString filter;   // for the save dialog
};

const QList<ExportFormatInfo>& exportFormats();
const ExportFormatInfo& exportFormatInfo(ExportFormat format);

// Writes the rows to `path` in that format: an Excel workbook (numbers as numbers), an HTML
// table, an XML document of rows and named fields, or text lines whose fields are separated by a
// tab ("TXT") or by ";" or "," (fields holding the separator, quotes or line breaks are quoted,
// as spreadsheets read them).
// Text files are UTF-8 with a byte-order mark, which spreadsheets need to read accents right.
// False with the reason in `error` when the file cannot be written.
bool exportResult(const ConsoleResult& result, ExportFormat format, const QString& path,
                  QString* error = nullptr);

} // namespace nuvo
