/*
 * Turns a label selection into laid-out pages. layOut fills the label rows, lays the model out
 * over them and the library profile through labelData, then moves every element by this
 * workstation's calibration, read from its settings.
 */
#include "reports/labels/label_sheet.h"

#include "core/session.h"
#include "reports/labels/built_in_label_models.h"
#include "reports/labels/call_number.h"

namespace nuvo {

report::ReportData labelData(report::DataSet rows, const QSqlRecord& libraryProfile) {
    report::ReportData data = report::libraryReportData(libraryProfile, std::move(rows));
    // Chamada is worked out per row: "869.0(81)", "S586m" and "v.2" join as "869.0(81) S586m v.2",
    // which splitCallNumber turns into three lines joined by newlines.
    data.addCalculatedField(QString::fromLatin1(callNumberField), [](const report::DataRow& row) {
        return QVariant(
            splitCallNumber(callNumberOf(row.value(QStringLiteral("CodigoHierarquico")).toString(),
                                         row.value(QStringLiteral("Cutter")).toString(),
                                         row.value(QStringLiteral("Volume")).toString()))
                .join(QLatin1Char('\n')));
    });
    return data;
}

LabelSheet::LabelSheet(Session& session) : m_session(session), m_rows(session.BASE) {}

report::LaidOutReport LabelSheet::layOut(const report::Report& model,
                                         const LabelSelection& selection) {
    {
        // The braces end busy's scope after fill, before the layout runs.
        BusyScope busy(m_session.prompter());
        m_rows.fill(selection);
    }
    report::LaidOutReport sheet =
        report::layoutReport(model, labelData(m_rows.read(), m_session.library_profile),
                             {m_session.clock.now(), m_session.locale});
    LabelCalibration::read(m_session.ini).apply(sheet);
    return sheet;
}

} // namespace nuvo
