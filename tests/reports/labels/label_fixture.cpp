/*
 * Turns a laid-out sheet into the codes a scanner would read by running two external tools in
 * sequence. The report is written as a PDF into a temporary folder under scratch, pdftoppm
 * rasterises it, and zbarimg decodes each page image.
 */
#include "reports/labels/label_fixture.h"

#include "reports/engine/output.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace nuvo::test {

QStringList scannedBarcodes(const report::LaidOutReport& sheets, const QString& scratch) {
    // QTemporaryDir swaps XXXXXX for a unique suffix and removes the folder, with its PDF and
    // PNGs, when the function returns.
    QTemporaryDir folder(QDir(scratch).filePath(QStringLiteral("scan-XXXXXX")));
    const QString pdf = folder.filePath(QStringLiteral("etiquetas.pdf"));
    report::writePdf(sheets, pdf);
    QProcess raster;
    // Grayscale PNGs at 300 dpi, named with the prefix folha plus a page number, which the
    // folha*.png filter below picks up.
    raster.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
                  QStringLiteral("-png"), pdf, folder.filePath(QStringLiteral("folha"))});
    // A failed rasterisation records a failure with its stderr, but scanning still runs over
    // whatever pages exist.
    EXPECT_TRUE(raster.waitForFinished(120000) && raster.exitCode() == 0)
        << raster.readAllStandardError().toStdString();
    QStringList codes;
    for (const QString& page :
         QDir(folder.path()).entryList({QStringLiteral("folha*.png")}, QDir::Files)) {
        QProcess scan;
        // Only Code 128 is enabled, and --raw prints each decoded text alone on its own line.
        scan.start(QStringLiteral("zbarimg"),
                   {QStringLiteral("-q"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                    QStringLiteral("-Scode128.enable"), folder.filePath(page)});
        EXPECT_TRUE(scan.waitForFinished(120000));
        codes << QString::fromUtf8(scan.readAllStandardOutput())
                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    return codes;
}

} // namespace nuvo::test
