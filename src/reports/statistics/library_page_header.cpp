/*
 * Builds the shared page furniture of the library's Letter-sized reports: a header band from the
 * school's profile record with the caption centred under it, and a footer band printing the
 * current date and time. libraryLetterReport sets up the page and attaches both bands, measured
 * against the page's body width.
 */
#include "reports/statistics/library_page_header.h"

#include "reports/engine/element_builders.h"

namespace nuvo::report {

Band libraryPageHeader(const QSqlRecord& profile, const QString& caption, double width) {
    // A missing column gives an invalid value and so an empty string.
    const auto value = [&](const char* column) {
        return profile.value(QLatin1String(column)).toString();
    };
    Band band;
    // The three lines sit at 0, 4 and 8.5 mm; the title ends at 13.5 mm, inside the 14 mm band.
    band.height = 14;
    band.elements << textElement(value("EmpresaNome"), {QStringLiteral("Arial"), 8, true}, 0, 0,
                                 width, 4);
    band.elements << textElement(value("EmpresaEndereco") + QLatin1Char(' ') +
                                     value("EmpresaCidade") + QLatin1String(" - ") +
                                     value("EmpresaUf"),
                                 {QStringLiteral("Arial"), 8}, 0, 4, width, 4);
    Element title = textElement(caption, {QStringLiteral("Arial"), 10, true}, 0, 8.5, width, 5);
    title.align = HAlign::Center;
    band.elements << title;
    return band;
}

Band printingTimeFooter(double width, double points) {
    Band band;
    band.height = 5;
    // The text is an expression the engine evaluates at layout, not printed literally.
    Element when = textElement(QStringLiteral("Format([DateTime], 'dd/mm/yyyy hh:nn:ss')"),
                               {QStringLiteral("Arial"), points}, 0, 1, width, 4);
    when.source = TextSource::Expression;
    when.align = HAlign::Right;
    band.elements << when;
    return band;
}

Report libraryLetterReport(const QString& name, const QSqlRecord& profile, const QString& caption) {
    Report report;
    report.name = name;
    // Letter paper (8.5 × 11 inches) rounded to millimetres.
    report.page.paperWidth = 216;
    report.page.paperHeight = 279;
    report.page.margins = {10, 10, 14, 14};
    // The header and footer are sized to the width left once the margins are taken off.
    const double width = report.page.bodyWidth();
    report.pageHeader = libraryPageHeader(profile, caption, width);
    report.pageFooter = printingTimeFooter(width, 7);
    return report;
}

} // namespace nuvo::report
