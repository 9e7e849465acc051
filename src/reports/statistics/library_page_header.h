#pragma once

#include "reports/engine/report.h"

#include <QSqlRecord>
#include <QString>

namespace nuvo::report {

// The top of every page of the statistics and the novelties: the school's name, its address
// line ("EmpresaEndereco EmpresaCidade - EmpresaUf") and the report's caption, centred.
Band libraryPageHeader(const QSqlRecord& profile, const QString& caption, double width);

// The bottom of their pages: the printing date and time at the right.
Band printingTimeFooter(double width, double points);

// A text element at a place, in millimetres.
Element reportText(const QString& text, const FontSpec& font, double x, double y, double width,
                   double height);

} // namespace nuvo::report
