#pragma once

#include "reports/engine/report.h"

#include <QDateTime>

namespace nuvo {

class Database;

namespace generator {

// "Empréstimos em atraso por turma": asks for a class with ExecuteShowForm and lists the loans of
// its students that are past their due date, read through the parameter table.
report::Report overdueLoansByClassReport();

// Stores the example reports in the folder "Exemplos" (the demo library ships them).
void addExampleReports(Database& db, const QDateTime& when);

} // namespace generator
} // namespace nuvo
