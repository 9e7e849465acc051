#include "circulation/calendar.h"

#include "core/session.h"
#include "data/dialect.h"
#include "patrons/patron_kind.h"

#include <QList>
#include <algorithm>
#include <utility>

namespace nuvo {

namespace {

// Holidays are matched on day and month only, so 1 May is a holiday in every year.
int holidayKey(int day, int month) {
    return month * 100 + day;
}

int holidayKey(const QDate& day) {
    return holidayKey(day.day(), day.month());
}

bool isWeekend(const QDate& day) {
    return day.dayOfWeek() >= Qt::Saturday;
}

// The due date moves past at most this many non-working days.
constexpr int maxDueDateSteps = 8;

} // namespace

Calendar::Calendar(Session& session) : m_session(session) {}

const QSet<int>& Calendar::holidays() const {
    if (!m_holidays) {
        QSet<int> keys;
        QSqlQuery rows = m_session.BASE.exec(
            QStringLiteral("select dia, mes from BIB_Feriados order by mes, dia"));
        while (rows.next())
            keys.insert(holidayKey(rows.value(0).toInt(), rows.value(1).toInt()));
        m_holidays = std::move(keys);
    }
    return *m_holidays;
}

bool Calendar::isWorkingDay(const QDate& day) const {
    return !isWeekend(day) && !holidays().contains(holidayKey(day));
}

QDate Calendar::dueDate(int days, const QDate& start) const {
    QDate candidate = start.addDays(days);
    for (int step = 0; step < maxDueDateSteps; ++step) {
        if (isWorkingDay(candidate))
            break;
        candidate = candidate.addDays(1);
    }
    return candidate;
}

int Calendar::workingDays(const QDate& from, const QDate& to) const {
    int count = 0;
    for (QDate day = from; day < to; day = day.addDays(1))
        if (isWorkingDay(day))
            ++count;
    return count;
}

Calendar::CertificatePeriods Calendar::certificates(int cod_alu, const QDate& from,
                                                    const QDate& to) const {
    CertificatePeriods periods;
    QSqlQuery rows = m_session.BASE.exec(
        QStringLiteral("select data_inicial, data_final from Atestado "
                       "where cod_alu = :cod_alu and EF = 0 "
                       "and data_final >= :data_inicial and data_inicial <= :data_final"),
        {{QStringLiteral("cod_alu"), cod_alu},
         {QStringLiteral("data_inicial"), from},
         {QStringLiteral("data_final"), to}});
    while (rows.next())
        periods.append({asDate(rows.value(0)), asDate(rows.value(1))});
    return periods;
}

int Calendar::certificateDays(const CertificatePeriods& periods, const QDate& from,
                              const QDate& to) {
    if (!(from < to))
        return 0;
    // Certificates that reach into the period, clipped to it. Days are compared as dates (not as
    // day and month), so a period longer than a year cannot pick up another year's certificate.
    CertificatePeriods covered;
    for (const auto& [first, last] : periods)
        if (last >= from && first <= to)
            covered.append({std::max(first, from), std::min(last, to)});
    if (covered.isEmpty())
        return 0;
    // Weekdays covered by a certificate are excused; holidays are not looked at, so a certificate
    // day on a weekday holiday is taken off too (the days late never go below 0).
    int count = 0;
    for (QDate day = from; day < to; day = day.addDays(1)) {
        if (isWeekend(day))
            continue;
        for (const auto& [first, last] : covered) {
            if (first <= day && day <= last) {
                ++count;
                break;
            }
        }
    }
    return count;
}

int Calendar::certificateDays(int cod_alu, const QDate& from, const QDate& to) const {
    if (!(from < to))
        return 0;
    return certificateDays(certificates(cod_alu, from, to), from, to);
}

int Calendar::daysLate(int tipoUsuario, int codigoUsuario, const QDate& dueDate,
                       const CertificatePeriods* known) const {
    const QDate today = m_session.clock.today();
    int late = workingDays(dueDate, today);
    // Only students have medical certificates that excuse days late.
    if (late > 0 && isStudent(tipoUsuario)) {
        const int excused = known ? certificateDays(*known, dueDate, today)
                                  : certificateDays(codigoUsuario, dueDate, today);
        if (excused > 0) {
            m_session.prompter().show(QStringLiteral("Encontrei dias em atestado e descontei"));
            late = std::max(0, late - excused);
        }
    }
    return late;
}

} // namespace nuvo
