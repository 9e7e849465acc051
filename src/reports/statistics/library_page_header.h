#pragma once

#include "reports/engine/element_builders.h"
#include "reports/engine/report.h"

#include <QSqlRecord>
#include <QString>

namespace nuvo::report {

// The top of every page of the statistics and the novelties: the school's name, its address
// line ("EmpresaEndereco EmpresaCidade - EmpresaUf") and the report's caption, centred.
Band libraryPageHeader(const QSqlRecord& profile, const QString& caption, double width);

// A report on the Letter sheet they print on, with that page header under `caption` and the
// printing time at the foot of every page.
Report libraryLetterReport(const QString& name, const QSqlRecord& profile, const QString& caption);

// The bottom of their pages: the printing date and time at the right.
Band printingTimeFooter(double width, double points);

} // namespace nuvo::report
