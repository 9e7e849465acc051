#pragma once

#include "reports/engine/element_builders.h"
#include "reports/engine/report.h"

#include <QSqlRecord>
#include <QString>

namespace nuvo::report {

// The top of every page of the statistics and the novelties: the school's name, its address
// line ("EmpresaEndereco EmpresaCidade - EmpresaUf") and the report's caption, centred.
Band libraryPageHeader(const QSqlRecord& profile, const QString& caption, double width);

// The bottom of their pages: the printing date and time at the right.
Band printingTimeFooter(double width, double points);

} // namespace nuvo::report
