/*
 * Turns a Qt item model into a report definition plus its data, ready for the layout engine.
 * columnsOf picks the printed columns and their captions; gridData copies each row's values for
 * those columns into one data set whose fields are named by position (c0, c1, …); gridReport
 * builds bands whose detail texts read the same names, so both must be given the same options.
 * Widths come from the caption and the formatted text of the first 200 rows, then are scaled to
 * fill the page body.
 */
#include "reports/engine/grid_report.h"

#include "reports/engine/element_builders.h"

#include "reports/engine/display_format.h"
#include "reports/engine/text_block.h"
#include "reports/engine/value_types.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>

namespace nuvo::report {

namespace {

constexpr double cellPadding = 0.8;   // between a cell's rule and its text
constexpr double rowHeight = 4.2;     // of a one-line row
constexpr double captionHeight = 5.0; // of the caption row
// Bounds on a column's natural width, padding included, before scaling to the page; the scaling
// can still take a column outside them.
constexpr double minimumColumn = 8.0;
constexpr double widestNatural = 100.0;
constexpr int measuredRows = 200; // rows looked at to size the columns

// The position in the printed column list, not the model column, so the data set and the detail
// cells agree.
QString fieldName(int position) {
    return QStringLiteral("c%1").arg(position);
}

QList<GridColumn> columnsOf(const QAbstractItemModel& model, const GridPrintOptions& options) {
    QList<GridColumn> columns = options.columns;
    // No columns given: every model column, in model order.
    if (columns.isEmpty())
        for (int c = 0; c < model.columnCount(); ++c)
            columns << GridColumn{c, {}, {}};
    for (GridColumn& column : columns)
        if (column.caption.isEmpty())
            column.caption = model.headerData(column.column, Qt::Horizontal).toString();
    return columns;
}

// The grid's own alignment when it sets one; otherwise numbers to the right.
HAlign alignmentOf(const QAbstractItemModel& model, int column) {
    // The first row that sets an alignment or holds a non-null value decides; e.g. a null first
    // row and a number in the second gives Right.
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, column);
        const QVariant alignment = model.data(index, Qt::TextAlignmentRole);
        if (alignment.isValid()) {
            // Right is checked before centre, so a value setting both aligns right.
            const auto flags = Qt::Alignment(alignment.toInt());
            return flags & Qt::AlignRight     ? HAlign::Right
                   : flags & Qt::AlignHCenter ? HAlign::Center
                                              : HAlign::Left;
        }
        const QVariant value = model.data(index);
        if (!value.isNull())
            return holdsNumber(value) ? HAlign::Right : HAlign::Left;
    }
    return HAlign::Left;
}

double textWidth(const FontSpec& font, const QString& text) {
    // The font's advance on the layout device, divided by unitsPerMm to match the report's page
    // measures.
    return QFontMetricsF(font.toFont(), layoutDevice()).horizontalAdvance(text) / unitsPerMm;
}

QList<double> columnWidths(const QAbstractItemModel& model, const QList<GridColumn>& columns,
                           const GridPrintOptions& options) {
    // Values are measured as formatted with the default locale.
    const QLocale locale;
    QList<double> widths;
    double total = 0;
    for (const GridColumn& column : columns) {
        double natural = textWidth(options.captionFont, column.caption);
        // Rows past the first measuredRows are not measured; wider text there wraps, as the cells
        // wrap and stretch.
        for (int row = 0; row < qMin(model.rowCount(), measuredRows); ++row) {
            const QString text =
                formatValue(model.data(model.index(row, column.column)), column.format, locale);
            natural = qMax(natural, textWidth(options.cellFont, text));
        }
        // E.g. 30 of text becomes 31.6 with padding; an empty column gets 8, a 150-wide text 100.
        natural = qBound(minimumColumn, natural + 2 * cellPadding, widestNatural);
        widths << natural;
        total += natural;
    }
    // E.g. a 270 body and naturals of 60 and 120 give a share of 1.5, widths 90 and 180; with no
    // columns the list is empty.
    const double share = total > 0 ? options.page.bodyWidth() / total : 1;
    for (double& width : widths)
        width *= share;
    return widths;
}

// A cell's thin outline at x, marked toBandBottom; cells and captions draw their text inset inside
// it.
Element cellRule(double x, double width, double height) {
    Element e;
    e.kind = ElementKind::Rectangle;
    e.x = x;
    e.width = width;
    e.height = height;
    e.lineWidth = 0.1;
    e.toBandBottom = true;
    return e;
}

} // namespace

// Landscape with 12.7 margins on each side; the other page fields keep their defaults.
PageSetup GridPrintOptions::landscapeA4() {
    PageSetup page;
    page.orientation = Orientation::Landscape;
    page.margins = {12.7, 12.7, 12.7, 12.7};
    return page;
}

// The model's data for each printed column, one list per model row in model order.
ReportData gridData(const QAbstractItemModel& model, const GridPrintOptions& options) {
    const QList<GridColumn> columns = columnsOf(model, options);
    QStringList fields;
    for (int i = 0; i < columns.size(); ++i)
        fields << fieldName(i);
    QList<QVariantList> rows;
    rows.reserve(model.rowCount());
    for (int row = 0; row < model.rowCount(); ++row) {
        QVariantList values;
        for (const GridColumn& column : columns)
            values << model.data(model.index(row, column.column));
        rows << values;
    }
    return ReportData(DataSet(QStringLiteral("Grade"), fields, std::move(rows)));
}

Report gridReport(const QAbstractItemModel& model, const GridPrintOptions& options) {
    const QList<GridColumn> columns = columnsOf(model, options);
    const QList<double> widths = columnWidths(model, columns, options);
    const double width = options.page.bodyWidth();

    Report report;
    report.name = options.title;
    report.page = options.page;

    if (!options.title.isEmpty()) {
        report.title.height = 7;
        report.title.elements << textElement(options.title, options.titleFont, 0, 0, width, 6);
        report.title.elements.last().wordWrap = true;
        report.title.elements.last().stretch = true;
    }

    if (!options.headerLeft.isEmpty()) {
        report.pageHeader.height = 6;
        report.pageHeader.elements
            << textElement(options.headerLeft, options.headerFont, 0, 0, width, 5);
    }
    report.columnHeader.height = captionHeight;

    double x = 0;
    for (int i = 0; i < columns.size(); ++i) {
        // One alignment per column, shared by its caption and its cells.
        const HAlign align = alignmentOf(model, columns[i].column);

        Element box = cellRule(x, widths[i], captionHeight);
        box.background = QColor(0xE6, 0xE6, 0xE6);
        report.columnHeader.elements << box;
        // Inset by the padding on each side and 0.6 top and bottom inside the caption row.
        Element caption = textElement(columns[i].caption, options.captionFont, x + cellPadding, 0.6,
                                      widths[i] - 2 * cellPadding, captionHeight - 1.2);
        caption.align = align;
        report.columnHeader.elements << caption;

        report.detail.elements << cellRule(x, widths[i], rowHeight);
        // The text is the field name; as a Field source it prints that field's value in the
        // column's format.
        Element cell = textElement(fieldName(i), options.cellFont, x + cellPadding, 0.5,
                                   widths[i] - 2 * cellPadding, rowHeight - 1);
        cell.source = TextSource::Field;
        cell.format = columns[i].format;
        cell.align = align;
        cell.wordWrap = true;
        cell.stretch = true;
        report.detail.elements << cell;

        // countColumn counts positions in the printed list; -1 or a position past its end prints
        // no summary.
        if (i == options.countColumn) {
            Element count = textElement({}, options.captionFont, x + cellPadding, 1,
                                        widths[i] - 2 * cellPadding, 4);
            count.aggregate = Aggregate::Count;
            count.format = options.countFormat;
            report.summary.elements << count;
            report.summary.height = 6;
        }
        x += widths[i];
    }
    report.detail.height = rowHeight;

    report.pageFooter.height = 5;
    Element left = textElement(options.footerLeft, options.cellFont, 0, 1, width / 2, 4);
    report.pageFooter.elements << left;
    if (options.footerDateAndPage) {
        // The + joins as text since one side is text; layoutReport lays out twice, so [PageCount]
        // is known on the second pass.
        Element right =
            textElement(QStringLiteral("Format([DateTime], 'dd/mm/yyyy hh:nn') + '   Página "
                                       "' + [Page] + ' de ' + [PageCount]"),
                        options.cellFont, width / 2, 1, width / 2, 4);
        right.source = TextSource::Expression;
        right.align = HAlign::Right;
        report.pageFooter.elements << right;
    }
    return report;
}

LaidOutReport layoutGrid(const QAbstractItemModel& model, const GridPrintOptions& options,
                         const LayoutOptions& layout) {
    // Both calls run columnsOf on the same options, so field positions line up.
    return layoutReport(gridReport(model, options), gridData(model, options), layout);
}

} // namespace nuvo::report
