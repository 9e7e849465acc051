#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace nuvo {

// Days and moments as the operator reads them on screens and receipts: "13/12/2026" and
// "13/12/2026 09:30:00". An invalid date gives empty text.
QString dayText(const QDate& day);
QString momentText(const QDateTime& moment);

// A day typed by the operator, "13/12/2026" or "3/1/2026" (spaces around it ignored), with a
// year of four digits; an invalid date when the text is not one.
QDate dayFromText(const QString& text);

} // namespace nuvo
