#pragma once

#include "ui/record_list.h"

namespace nuvo {

// Why a day and month cannot be a holiday, or an empty text when they can. 29 February is
// accepted: it is a holiday in leap years.
QString holidayFailure(int dia, int mes);

// The recurring holidays and recess days that due dates and days late skip: `bib_feriados`,
// "Dia:" and "Mês:", a day and month that identify themselves and may be listed once.
const RecordList& holidayList();

} // namespace nuvo
