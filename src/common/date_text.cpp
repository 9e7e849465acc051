#include "common/date_text.h"

namespace nuvo {

QString dayText(const QDate& day) {
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

QString momentText(const QDateTime& moment) {
    return moment.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QDate dayFromText(const QString& text) {
    const QString trimmed = text.trimmed();
    for (const char* format : {"dd/MM/yyyy", "d/M/yyyy"}) {
        const QDate date = QDate::fromString(trimmed, QLatin1String(format));
        // Qt also reads a signed year ("09/02/-0124"); no such day is ever meant, and neither
        // the screens nor the databases show it as a date.
        if (date.isValid() && date.year() >= 1)
            return date;
    }
    return {};
}

} // namespace nuvo
