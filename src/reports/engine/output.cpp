/*
 * Sends a laid-out report to a paged device: a PDF file, or a printer found by name, with no
 * dialog. Each path sets the page layout with applyPageSetup first, then begins a QPainter and
 * throws ReportError if it will not start. paintPages then renders the pages and ends the painter.
 */
#include "reports/engine/output.h"

#include "reports/engine/renderer.h"
#include "reports/engine/report_error.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace nuvo::report {

namespace {

QString documentName(const LaidOutReport& report) {
    return report.name.isEmpty() ? QStringLiteral("Nuvo") : report.name;
}

// The device already starts on its first page, so newPage comes only between pages. Ending the
// painter finishes the print job or the PDF file.
void paintPages(QPainter& painter, QPagedPaintDevice& device, const LaidOutReport& report) {
    for (qsizetype i = 0; i < report.pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        renderPage(painter, report.pages[i]);
    }
    painter.end();
}

} // namespace

// Zero margins in full-page mode put the origin at the paper's top-left corner, which is where
// renderPage measures from. The paper is given unturned, and the orientation turns it.
void applyPageSetup(QPagedPaintDevice& device, const PageSetup& page) {
    if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->setFullPage(true);
    QPageLayout layout(QPageSize(QSizeF(page.paperWidth, page.paperHeight), QPageSize::Millimeter),
                       page.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                  : QPageLayout::Portrait,
                       QMarginsF(), QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    device.setPageLayout(layout);
}

void paintReport(QPagedPaintDevice& device, const LaidOutReport& report) {
    QPainter painter;
    if (!painter.begin(&device))
        throw ReportError(QStringLiteral("Não foi possível iniciar a impressão de %1.")
                              .arg(documentName(report)));
    paintPages(painter, device, report);
}

// Page setup comes before begin, since painting starts on the layout in force at that moment.
void writePdf(const LaidOutReport& report, const QString& path, int resolution) {
    QPdfWriter writer(path);
    writer.setResolution(resolution);
    writer.setTitle(documentName(report));
    writer.setCreator(QStringLiteral("Nuvo"));
    applyPageSetup(writer, report.page);
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path));
    paintPages(painter, writer, report);
}

QPrinterInfo findPrinter(const QString& name) {
    // A blank name, or "Default" in any letter case, means the system printer; any other name is
    // looked up exactly as given.
    const bool systemDefault = name.trimmed().isEmpty() ||
                               name.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0;
    const QPrinterInfo info =
        systemDefault ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(name);
    if (info.isNull())
        throw ReportError(systemDefault
                              ? QStringLiteral("Nenhuma impressora padrão está instalada.")
                              : QStringLiteral("Impressora não encontrada: %1").arg(name));
    return info;
}

void printReport(const LaidOutReport& report, const PrintOptions& options) {
    const QPrinterInfo info = findPrinter(options.printerName);
    // Each copy gets a fresh printer with a copy count of 1, so each copy is a job of its own and
    // afterEachJob runs after every one, the last included. Copies of 0 or less print nothing, but
    // a missing printer still throws.
    for (int copy = 0; copy < options.copies; ++copy) {
        QPrinter printer(info, QPrinter::HighResolution);
        printer.setDocName(documentName(report));
        printer.setCopyCount(1);
        applyPageSetup(printer, report.page);
        paintReport(printer, report);
        if (options.afterEachJob)
            options.afterEachJob();
    }
}

} // namespace nuvo::report
