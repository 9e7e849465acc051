#pragma once

#include <QDate>
#include <QList>
#include <QSet>
#include <optional>

namespace nuvo {

class Session;

// Circulation counts time in working days: Monday to Friday, less the holidays and recesses of
// `BIB_Feriados`, which recur every year (day and month, no year). The holiday list is read
// once, on first use, and kept for the life of the object, so a desk that keeps one calendar
// sees holidays changed elsewhere the next time it is opened.
class Calendar {
public:
    explicit Calendar(Session& session);

    // Due date of a loan of `days` calendar days from `start`: `start + days`, moved one day at a
    // time past non-working days, at most eight times. A run of eight or more non-working days
    // therefore ends at `start + days + 8` whatever day that is.
    QDate dueDate(int days, const QDate& start) const;

    // Working days d with from <= d < to; 0 when `from` is not before `to`.
    int workingDays(const QDate& from, const QDate& to) const;

    // First and last day of medical certificates.
    using CertificatePeriods = QList<std::pair<QDate, QDate>>;

    // The student's certificates whose `EF` is 0 that reach into from <= d <= to, read once for
    // all the loans of a patron.
    CertificatePeriods certificates(int cod_alu, const QDate& from, const QDate& to) const;
    // Weekdays d with from <= d < to covered by one of `periods`; 0 when `from` is not before
    // `to`.
    static int certificateDays(const CertificatePeriods& periods, const QDate& from,
                               const QDate& to);
    int certificateDays(int cod_alu, const QDate& from, const QDate& to) const;

    // "Dias de Atraso" of an open loan due on `dueDate`, as of the session's today: working days
    // late, less a student's certificate days (never below 0). When certificate days are taken
    // off, the operator is told so. `known`: the student's certificates, when already read
    // from a day no later than `dueDate`.
    int daysLate(int tipoUsuario, int codigoUsuario, const QDate& dueDate,
                 const CertificatePeriods* known = nullptr) const;

    bool isWorkingDay(const QDate& day) const;

private:
    const QSet<int>& holidays() const;

    Session& m_session;
    mutable std::optional<QSet<int>> m_holidays;
};

} // namespace nuvo
