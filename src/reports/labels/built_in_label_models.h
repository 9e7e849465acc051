#pragma once

#include "reports/engine/report.h"

#include <QList>
#include <QString>

namespace nuvo {

// A label model the program brings for the common A4 sheets of self-adhesive labels: each label
// carries the call number in lines for the spine and a Code 128 barcode of the accession number
// that the desk's scanner reads.
struct BuiltInLabelModel {
    QString name;
    report::Report report;
};

// The field of "DBDADOS" that holds the call number in spine lines (see splitCallNumber).
inline constexpr const char* callNumberField = "Chamada";

QList<BuiltInLabelModel> builtInLabelModels();

} // namespace nuvo
