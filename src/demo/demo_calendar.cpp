/*
 * Counts library days for the demo. Holidays are stored as month * 100 + day keys, so they recur
 * every year. Working days are weekdays that are not in that set, and open days also exclude the
 * summer break.
 */
#include "demo/demo_calendar.h"

namespace nuvo::demo {

void DemoCalendar::addHoliday(int day, int month) {
    // 8 March becomes key 308. Neither day nor month is range-checked.
    m_holidays.insert(month * 100 + day);
}

bool DemoCalendar::isWorkingDay(const QDate& date) const {
    return date.dayOfWeek() <= 5 && !m_holidays.contains(date.month() * 100 + date.day());
}

bool DemoCalendar::isOpenDay(const QDate& date) const {
    const bool summerBreak = date.month() == 1 || (date.month() == 12 && date.day() >= 21);
    return !summerBreak && isWorkingDay(date);
}

QDate DemoCalendar::nextOpenDay(QDate date) const {
    while (!isOpenDay(date))
        date = date.addDays(1);
    return date;
}

QDate DemoCalendar::dueDate(int days, const QDate& start) const {
    QDate candidate = start.addDays(days);
    for (int step = 0; step < 8; ++step) {
        if (!isWorkingDay(candidate))
            candidate = candidate.addDays(1);
    }
    return candidate;
}

int DemoCalendar::workingDaysLate(const QDate& due, const QDate& returned) const {
    int days = 0;
    // Half-open range, so a book returned on its due date counts zero days.
    for (QDate d = due; d < returned; d = d.addDays(1))
        days += isWorkingDay(d) ? 1 : 0;
    return days;
}

} // namespace nuvo::demo
