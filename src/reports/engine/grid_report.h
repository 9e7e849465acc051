#pragma once

#include "reports/engine/data_source.h"
#include "reports/engine/laid_out_report.h"
#include "reports/engine/layout.h"
#include "reports/engine/report.h"

#include <QList>
#include <QString>

class QAbstractItemModel;

namespace nuvo::report {

// A column of a grid as printed.
struct GridColumn {
    int column = 0;  // in the model
    QString caption; // empty: the model's header text
    QString format;  // display format of the values; empty: as the value's default text
};

// How a read-only grid prints: a title on the first page, a header and a footer on every page,
// the column captions repeated under the header, one ruled row per grid row.
struct GridPrintOptions {
    QString title;      // bold, at the top of the first page
    QString headerLeft; // page header, left
    QString footerLeft = QStringLiteral("Nuvo");
    bool footerDateAndPage = true; // page footer, right: printing date and "Página n de m"
    QList<GridColumn> columns;     // empty: every model column, with the model's captions
    int countColumn = -1;          // position in `columns` under which the row count prints
    QString countFormat = QStringLiteral("'Total: '####");
    PageSetup page = landscapeA4();

    FontSpec titleFont{QStringLiteral("Verdana"), 9, true};
    FontSpec headerFont{QStringLiteral("Tahoma"), 8, true};
    FontSpec captionFont{QStringLiteral("DejaVu Sans"), 7, true};
    FontSpec cellFont{QStringLiteral("DejaVu Sans"), 7};

    static PageSetup landscapeA4();
};

// The grid's rows as the data set the grid report reads.
ReportData gridData(const QAbstractItemModel& model, const GridPrintOptions& options);

// The report printing those rows, its columns as wide as their contents need, shared out over
// the width of the page.
Report gridReport(const QAbstractItemModel& model, const GridPrintOptions& options);

// Lays the grid out as it prints.
LaidOutReport layoutGrid(const QAbstractItemModel& model, const GridPrintOptions& options,
                         const LayoutOptions& layout = {});

} // namespace nuvo::report
