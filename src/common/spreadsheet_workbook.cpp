/*
 * Writes report tables to an .xlsx file through libxlsxwriter. One workbook is opened and a bold
 * format is made. Each sheet then gets its header row and its data rows, in order. The workbook is
 * closed at the end, which is when the file is finished and write errors appear.
 */
#include "common/spreadsheet_workbook.h"

#include "reports/engine/value_types.h"

#include <QFile>
#include <xlsxwriter.h>

namespace nuvo {

bool writeWorkbook(const QString& path, const QList<WorkbookSheet>& sheets, QString* error,
                   const CellText& cellText) {
    lxw_workbook_options options{};
    // Rows go to disk as they are written: a whole table fits in little memory.
    options.constant_memory = LXW_TRUE;
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    // Without a workbook there is nothing to close, so the error returns at once.
    if (!book) {
        if (error)
            *error = QStringLiteral("Não foi possível criar ") + path;
        return false;
    }
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    for (const WorkbookSheet& content : sheets) {
        const QByteArray name = content.name.toUtf8();
        // A null name lets the library choose its default sheet name. A name the library rejects
        // gives a null sheet.
        lxw_worksheet* sheet =
            workbook_add_worksheet(book, content.name.isEmpty() ? nullptr : name.constData());
        if (!sheet) {
            // The workbook is closed to release it before the error is reported.
            workbook_close(book);
            if (error)
                *error = QStringLiteral("Nome de planilha inválido: ") + content.name;
            return false;
        }
        for (int c = 0; c < content.headers.size(); ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c),
                                   content.headers.at(c).toUtf8().constData(), bold);
        for (int r = 0; r < content.rows.size(); ++r) {
            const QVariantList& row = content.rows.at(r);
            for (int c = 0; c < row.size(); ++c) {
                const QVariant& value = row.at(c);
                if (value.isNull())
                    continue;
                if (report::holdsNumber(value)) {
                    // Data rows start at row 1 because row 0 holds the headers. In constant-memory
                    // mode rows must be written in ascending order, and this loop keeps that
                    // order.
                    worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), value.toDouble(),
                                           nullptr);
                } else {
                    const QString text = cellText ? cellText(value) : value.toString();
                    worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c),
                                           text.toUtf8().constData(), nullptr);
                }
            }
        }
    }
    // Closing writes the file, and a failure comes back as a code that is turned into the
    // library's message.
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        if (error)
            *error = QString::fromUtf8(lxw_strerror(closed));
        return false;
    }
    return true;
}

} // namespace nuvo
