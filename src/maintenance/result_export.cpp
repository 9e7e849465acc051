/*
 * Turns a console result (column names plus rows of values) into one export format and writes it
 * to a file. exportResult picks the writer by format: Excel goes to the shared workbook writer,
 * which writes the file itself, while HTML, XML and the three delimited text forms are built in
 * memory here and then written through QSaveFile. exportFormats is the one table of captions,
 * default file names and dialog filters, and it is looked up by the enum's value.
 */
#include "maintenance/result_export.h"
#include "common/spreadsheet_workbook.h"

#include <QSaveFile>
#include <QXmlStreamWriter>

namespace nuvo {

namespace {

// One sheet whose name is left empty, holding every column and row; consoleCellText is handed over
// for the values that go in as text.
bool writeExcel(const ConsoleResult& result, const QString& path, QString* error) {
    return writeWorkbook(path, {{QString(), result.columns, result.rows}}, error, consoleCellText);
}

// Every header and cell is HTML-escaped, so a value such as "a<b" appears as "a&lt;b" instead of
// opening a tag. The page is built as one string and encoded as UTF-8, the charset it declares.
QByteArray html(const ConsoleResult& result) {
    QString out = QStringLiteral("<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\">"
                                 "<title>data_export</title></head>\n<body>\n<table border=\"1\">\n"
                                 "<tr>");
    for (const QString& column : result.columns)
        out += QStringLiteral("<th>") + column.toHtmlEscaped() + QStringLiteral("</th>");
    out += QStringLiteral("</tr>\n");
    for (const QVariantList& row : result.rows) {
        out += QStringLiteral("<tr>");
        for (const QVariant& value : row)
            out += QStringLiteral("<td>") + consoleCellText(value).toHtmlEscaped() +
                   QStringLiteral("</td>");
        out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</table>\n</body>\n</html>\n");
    return out.toUtf8();
}

// Column names may hold anything ("count(*)"), so each field names its column in an attribute.
QByteArray xml(const ConsoleResult& result) {
    QByteArray out;
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    // One "dados" element holds a "registro" per row and a "campo" per value. Fields are matched
    // to columns by position, so field c is named after column c.
    writer.writeStartElement(QStringLiteral("dados"));
    for (const QVariantList& row : result.rows) {
        writer.writeStartElement(QStringLiteral("registro"));
        for (int c = 0; c < row.size(); ++c) {
            writer.writeStartElement(QStringLiteral("campo"));
            writer.writeAttribute(QStringLiteral("nome"), result.columns.at(c));
            // The "nulo" attribute marks a database null, so a reader can tell it from whatever
            // text consoleCellText gives for it.
            if (row.at(c).isNull())
                writer.writeAttribute(QStringLiteral("nulo"), QStringLiteral("sim"));
            writer.writeCharacters(consoleCellText(row.at(c)));
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    return out;
}

// Quotes a field only when it must. A field holding the separator, a double quote or a line break
// is wrapped in quotes, with each inner quote doubled. With ';', the value say "hi"; bye becomes
// "say ""hi""; bye". Any other field is returned unchanged.
QString delimited(const QString& text, QChar separator) {
    if (!text.contains(separator) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Writes the header line, then one line per row, joined with CR LF and ending with one. The three
// bytes put in front are the UTF-8 byte-order mark.
QByteArray text(const ConsoleResult& result, QChar separator) {
    QStringList lines;
    QStringList header;
    for (const QString& column : result.columns)
        header << delimited(column, separator);
    lines << header.join(separator);
    for (const QVariantList& row : result.rows) {
        QStringList fields;
        for (const QVariant& value : row)
            fields << delimited(consoleCellText(value), separator);
        lines << fields.join(separator);
    }
    return QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

} // namespace

// Built on the first call and shared after that. Its order must stay that of the ExportFormat
// enum, because exportFormatInfo picks entries by the enum's integer value. The three text forms
// share one default file name and filter.
const QList<ExportFormatInfo>& exportFormats() {
    static const QList<ExportFormatInfo> formats{
        {ExportFormat::Excel, QStringLiteral("XLS - EXCEL"), QStringLiteral("data_export.xlsx"),
         QStringLiteral("Pasta de trabalho do Excel (*.xlsx)")},
        {ExportFormat::Html, QStringLiteral("HTML"), QStringLiteral("data_export.html"),
         QStringLiteral("Página HTML (*.html)")},
        {ExportFormat::Xml, QStringLiteral("XML"), QStringLiteral("data_export.xml"),
         QStringLiteral("Documento XML (*.xml)")},
        {ExportFormat::Text, QStringLiteral("TXT"), QStringLiteral("data_export.txt"),
         QStringLiteral("Texto (*.txt)")},
        {ExportFormat::TextSemicolon, QStringLiteral("TXT - DEL. ;"),
         QStringLiteral("data_export.txt"), QStringLiteral("Texto (*.txt)")},
        {ExportFormat::TextComma, QStringLiteral("TXT - DEL. ,"), QStringLiteral("data_export.txt"),
         QStringLiteral("Texto (*.txt)")},
    };
    return formats;
}

// Looks up by position: ExportFormat::Xml is 2, so this returns the third entry, the "XML" one.
const ExportFormatInfo& exportFormatInfo(ExportFormat format) {
    return exportFormats().at(int(format));
}

bool exportResult(const ConsoleResult& result, ExportFormat format, const QString& path,
                  QString* error) {
    // Excel is handled first because the workbook writer opens and writes the file on its own. The
    // Excel case in the switch only keeps the switch complete.
    if (format == ExportFormat::Excel)
        return writeExcel(result, path, error);
    QByteArray bytes;
    switch (format) {
    case ExportFormat::Html:
        bytes = html(result);
        break;
    case ExportFormat::Xml:
        bytes = xml(result);
        break;
    case ExportFormat::Text:
        bytes = text(result, QLatin1Char('\t'));
        break;
    case ExportFormat::TextSemicolon:
        bytes = text(result, QLatin1Char(';'));
        break;
    case ExportFormat::TextComma:
        bytes = text(result, QLatin1Char(','));
        break;
    case ExportFormat::Excel:
        break;
    }
    // A failed open, a short write and a failed commit all count as failure. QSaveFile puts the
    // file at `path` only on commit, so a failure leaves an earlier file there as it was. The
    // reason is copied only when the caller gave somewhere to put it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace nuvo
