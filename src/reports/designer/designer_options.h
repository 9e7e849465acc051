#pragma once

#include "reports/engine/laid_out_report.h"
#include "reports/engine/report.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace nuvo::report {

// A function the report scripts may call, as the script page lists it.
struct DesignerScriptFunction {
    QString name;
    QString category;
    QString declaration;
};

// What the program that opens the designer gives it: where designs are stored, how their data
// are read and laid out, and what the scripts may call.
struct DesignerOptions {
    QString caption = QStringLiteral("Nuvo - Gerador de Relatórios - Desenho");
    // Stores the design; false (the operator was told why) when it could not.
    std::function<bool(const Report&)> save;
    // Runs one data view's SQL read-only; returns its field names; throws DatabaseError
    // (src/data/database.h) or report::ReportError with the reason.
    std::function<QStringList(const QString& sql)> testQuery;
    // Lays the design out over its data for the preview; throws as above.
    std::function<LaidOutReport(const Report&)> layOut;
    // Names, categories and declarations of the script functions reports may call.
    QList<DesignerScriptFunction> scriptFunctions;
    bool dataViews = true; // label models take their rows from the label window
    QStringList fields;    // fields offered for data elements when there are no data views
};

} // namespace nuvo::report
