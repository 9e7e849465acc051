#pragma once

#include "reports/engine/laid_out_report.h"

#include <QPrinterInfo>
#include <QString>
#include <functional>

class QPagedPaintDevice;

namespace nuvo::report {

// Paper, orientation and a full-page origin for a printer or PDF writer, before painting.
void applyPageSetup(QPagedPaintDevice& device, const PageSetup& page);

// Paints every page on a device already set up. Throws ReportError when the device refuses.
void paintReport(QPagedPaintDevice& device, const LaidOutReport& report);

// Writes the report as a PDF file. Throws ReportError when the file cannot be written.
void writePdf(const LaidOutReport& report, const QString& path, int resolution = 1200);

struct PrintOptions {
    QString printerName = QStringLiteral("Default"); // "Default" or empty: the system default
    int copies = 1;                                  // each copy is a print job of its own
    std::function<void()> afterEachJob;              // e.g. a pause for the receipt printer
};

// Prints without any dialog. Throws ReportError when the printer does not exist.
void printReport(const LaidOutReport& report, const PrintOptions& options = {});

// The installed printer of that name, or the system default for "Default" or an empty name.
// Throws ReportError when there is none.
QPrinterInfo findPrinter(const QString& name);

} // namespace nuvo::report
