#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace nuvo {

// Days and moments as the operator reads them on screens and receipts: "13/12/2026" and
// "13/12/2026 09:30:00". An invalid date gives empty text.
QString dayText(const QDate& day);
QString momentText(const QDateTime& moment);

} // namespace nuvo
