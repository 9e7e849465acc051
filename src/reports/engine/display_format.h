#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace nuvo::report {

// Shows a value with a display format as report layouts and grids write them.
//
// Numbers: "0" a digit, "#" a digit when there is one, "." the decimal point (the first one),
// "," anywhere asks for thousands separators, 'text' or "text" printed as it is, any other
// character printed as it is. Up to three sections "positive;negative;zero": a negative section
// prints the value without its minus sign, an empty section falls back to the first.
//   ",0.00" 1234.5 -> "1.234,50"    "00')'" 1 -> "01)"    "#,0.00;(#,0.00)" -3 -> "(3,00)"
//
// Dates and times: d dd ddd dddd (day, names), ddddd (short date), dddddd (long date),
// m mm mmm mmmm (month, names; minutes right after an hour), yy yyyy, h hh, n nn (minutes),
// s ss, z zzz (milliseconds), t tt (short and long time), c (date and time), am/pm and a/p
// (12-hour clock), "/" and ":" the separators, quoted text as it is.
//   "'Data Prevista: 'dd/mm/yyyy" -> "Data Prevista: 05/03/2024"
//
// Separators and names come from the locale. Text holding a number or a date (the embedded
// database keeps dates as text) is formatted as one; null prints nothing; an empty format gives
// the value's default text (a date alone when its time is midnight).
QString formatValue(const QVariant& value, const QString& format, const QLocale& locale);

QString formatNumber(double value, const QString& format, const QLocale& locale);
QString formatDateTime(const QDateTime& value, const QString& format, const QLocale& locale);

} // namespace nuvo::report
