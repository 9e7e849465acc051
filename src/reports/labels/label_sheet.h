#pragma once

#include "reports/engine/layout.h"
#include "reports/labels/label_calibration.h"
#include "reports/labels/label_rows.h"

namespace nuvo {

class Session;

// The data a label model runs over: the label rows as "DBDADOS", with the call number broken
// into spine lines as the field "Chamada", and the library profile ("DBBiblioteca").
report::ReportData labelData(report::DataSet rows, const QSqlRecord& libraryProfile);

// Labels of the session's library: the rows gathered for a selection, laid out by a model and
// moved by this workstation's calibration.
class LabelSheet {
public:
    explicit LabelSheet(Session& session);

    // Makes the temporary table of the rows afresh. Throws DatabaseError.
    void prepare() { m_rows.prepareTable(); }

    // Throws DatabaseError, or ReportError when the model names a field it does not have.
    report::LaidOutReport layOut(const report::Report& model, const LabelSelection& selection);

private:
    Session& m_session;
    LabelRows m_rows;
};

} // namespace nuvo
