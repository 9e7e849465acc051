/*
 * Builds the "Novidades" list of latest acquisitions. read copies the rows of the
 * latest-acquisitions query into a data set, report lays out a letter page whose detail band shows
 * each copy as text rows beside its cover, and layout joins the two through layoutReport. The
 * field names the detail band binds must match the column names the query returns, or those
 * elements find no value.
 */
#include "reports/statistics/novelties.h"

#include "data/procedures.h"
#include "reports/statistics/library_page_header.h"

namespace nuvo::report {

DataSet Novelties::read(Database& db) {
    QSqlQuery q = latestAcquisitions(db);
    QStringList fields;
    const QSqlRecord record = q.record();
    // The column names come from the query's record before any row is fetched, so an empty result
    // still gives a data set with its fields and no rows.
    for (int i = 0; i < record.count(); ++i)
        fields << record.fieldName(i);
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        // Values are read by position, in the same order as the names collected above.
        for (int i = 0; i < fields.size(); ++i)
            row << q.value(i);
        rows << row;
    }
    return DataSet(QStringLiteral("Novidades"), fields, std::move(rows));
}

Report Novelties::report(const QSqlRecord& profile) {
    Report report = libraryLetterReport(QStringLiteral("Novidades"), profile,
                                        QStringLiteral("ÚLTIMOS 50 REGISTROS - NOVIDADES"));
    // Every horizontal position below is measured from this printable width.
    const double width = report.page.bodyWidth();
    report.pageHeader.height = 16;
    Element rule;
    rule.kind = ElementKind::Line;
    rule.y = 14.5;
    rule.width = width;
    rule.lineWidth = 0.3;
    report.pageHeader.elements << rule;

    const FontSpec font{QStringLiteral("Arial Narrow"), 7};
    const FontSpec bold{QStringLiteral("Arial Narrow"), 7, true};
    // Keeps 25 units at the right for the 21-wide cover and a gap. With a body width of 190, text
    // is 165: local runs 105 wide from x 22, and the 36-wide date starts at 129 and ends at 165.
    const double text = width - 25;
    const auto field = [&](const QString& name, const FontSpec& f, double x, double y, double w,
                           const QString& format = {}) {
        Element e = textElement(name, f, x, y, w, 3.5);
        e.source = TextSource::Field;
        e.format = format;
        return e;
    };
    report.detail.height = 22;
    report.detail.elements << field(QStringLiteral("NumeroTitulo"), font, 0, 0, 20)
                           << field(QStringLiteral("local"), font, 22, 0, text - 60)
                           << field(QStringLiteral("data_registro"), font, text - 36, 0, 36,
                                    QStringLiteral("dd/mm/yyyy"));
    // The title may wrap: its 7-high box runs from 4.5 to 11.5, just above the codes row at 12.
    Element title = field(QStringLiteral("titulo"), bold, 0, 4.5, text);
    title.wordWrap = true;
    title.height = 7;
    report.detail.elements << title << field(QStringLiteral("CodigoHierarquico"), font, 0, 12, 40)
                           << field(QStringLiteral("cutter"), font, 42, 12, 30)
                           << field(QStringLiteral("tipo_titulo"), font, 74, 12, text - 74);
    Element cover;
    cover.kind = ElementKind::Image;
    cover.source = TextSource::Field;
    // For an image element, text names the field that holds the picture.
    cover.text = QStringLiteral("capa");
    cover.fit = ImageFit::Stretch;
    cover.x = width - 21;
    cover.width = 21;
    cover.height = 20;
    report.detail.elements << cover;
    Element dotted;
    dotted.kind = ElementKind::Line;
    // The dotted separator sits at 21, below the 20-high cover and inside the 22-high band.
    dotted.y = 21;
    dotted.width = width;
    dotted.lineStyle = PenStyle::Dot;
    report.detail.elements << dotted;

    return report;
}

LaidOutReport Novelties::layout(const DataSet& rows, const QSqlRecord& profile,
                                const LayoutOptions& options) {
    return layoutReport(report(profile), ReportData(rows), options);
}

} // namespace nuvo::report
