#pragma once

#include <QDate>
#include <QSet>

namespace nuvo::demo {

// The library's working days as the loan desk counts them: Monday to Friday minus the recurring
// holidays. The demo's history also keeps the library closed over the summer break.
class DemoCalendar {
public:
    void addHoliday(int day, int month);

    bool isWorkingDay(const QDate& date) const;
    // A working day outside the summer break (21 December to 31 January).
    bool isOpenDay(const QDate& date) const;
    // The first open day on or after `date`.
    QDate nextOpenDay(QDate date) const;

    // Due date of a loan of `days` days made on `start`: the first working day on or after
    // start + days, looking at most eight days ahead.
    QDate dueDate(int days, const QDate& start) const;
    // Working days from `due` (counted) up to `returned` (not counted).
    int workingDaysLate(const QDate& due, const QDate& returned) const;

private:
    QSet<int> m_holidays; // month * 100 + day
};

} // namespace nuvo::demo
