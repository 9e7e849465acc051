/*
 * Tests Calendar over the session's database: due dates that skip weekends and BIB_Feriados
 * holidays, working days between two dates, certificate days from Atestado, and late days that
 * subtract them. Holidays are written straight into the table before each Calendar is built,
 * because a calendar reads them once. For that reason the table-driven tests clear and refill
 * holidays and build a new calendar for each case.
 */
#include "circulation/calendar.h"
#include "patrons/patron_kind.h"
#include "support/session_fixture.h"

#include <initializer_list>
#include <ostream>
#include <utility>

// Dates in failure messages as the desk shows them.
void PrintTo(const QDate& date, std::ostream* os) {
    *os << date.toString("dd/MM/yyyy ddd").toStdString();
}

using namespace nuvo;
using nuvo::test::SessionTest;

namespace {

using DayMonth = std::pair<int, int>;

QDate d(int year, int month, int day) {
    return QDate(year, month, day);
}

} // namespace

class CalendarTest : public SessionTest {
protected:
    // A holiday is a day and month with no year, so it falls again every year.
    void addHolidays(std::initializer_list<DayMonth> days) {
        for (const auto& [dia, mes] : days)
            m_db->execute("insert into BIB_Feriados (dia, mes) values (:dia, :mes)",
                          {{"dia", dia}, {"mes", mes}});
    }
    // first and last are QVariant so a test can store datetimes as well as dates. Certificates
    // with EF = 1 never count.
    void addCertificate(int student, const QVariant& first, const QVariant& last, int ef = 0) {
        m_db->execute(
            "insert into Atestado (cod_alu, data_inicial, data_final, EF) "
            "values (:cod_alu, :data_inicial, :data_final, :EF)",
            {{"cod_alu", student}, {"data_inicial", first}, {"data_final", last}, {"EF", ef}});
    }
    void clearHolidays() { m_db->execute("delete from BIB_Feriados"); }
};

// March 2024: Monday the 4th, Friday the 8th, Saturday the 9th, Monday the 11th.
TEST_F(CalendarTest, DueDateLandsOnTheFirstWorkingDayOnOrAfterThePeriod) {
    struct Case {
        const char* name;
        std::initializer_list<DayMonth> holidays;
        int days;
        QDate start;
        QDate expected;
    };
    // Traces: Mon 4 plus 5 is Sat 9, which moves to Mon 11, or to Tue 12 when the 11th is a
    // holiday. Mon 16 December plus 7 is Mon 23, starting a run of holidays and weekends. With
    // eight such days the run ends on Tue 31; with nine or more, the date stops after eight steps,
    // on the 31st.
    const Case cases[] = {
        {"working day", {}, 7, d(2024, 3, 4), d(2024, 3, 11)},
        {"saturday moves to monday", {}, 5, d(2024, 3, 4), d(2024, 3, 9 + 2)},
        {"sunday moves to monday", {}, 6, d(2024, 3, 4), d(2024, 3, 11)},
        {"monday holiday moves to tuesday", {{11, 3}}, 5, d(2024, 3, 4), d(2024, 3, 12)},
        {"weekday holiday", {{6, 3}}, 2, d(2024, 3, 4), d(2024, 3, 7)},
        {"0 days on a working day is that day", {}, 0, d(2024, 3, 6), d(2024, 3, 6)},
        {"0 days on a sunday is monday", {}, 0, d(2024, 3, 10), d(2024, 3, 11)},
        {"0 days on a saturday before a holiday", {{11, 3}}, 0, d(2024, 3, 9), d(2024, 3, 12)},
        {"1 May in 2023", {{1, 5}}, 3, d(2023, 4, 28), d(2023, 5, 2)},
        {"1 May in 2026 is a friday", {{1, 5}}, 1, d(2026, 4, 30), d(2026, 5, 4)},
        {"across the new year", {{25, 12}, {1, 1}}, 7, d(2024, 12, 25), d(2025, 1, 2)},
        // 23 to 30 December 2024: eight non-working days, then Tuesday the 31st.
        {"run of eight non-working days",
         {{23, 12}, {24, 12}, {25, 12}, {26, 12}, {27, 12}, {30, 12}},
         7,
         d(2024, 12, 16),
         d(2024, 12, 31)},
        // With the 31st a holiday the run is nine days long: the due date stops after eight
        // steps, on the 31st, although that day is not a working day.
        {"run of nine non-working days stops after eight steps",
         {{23, 12}, {24, 12}, {25, 12}, {26, 12}, {27, 12}, {30, 12}, {31, 12}},
         7,
         d(2024, 12, 16),
         d(2024, 12, 31)},
        {"longer run still stops after eight steps",
         {{23, 12}, {24, 12}, {25, 12}, {26, 12}, {27, 12}, {30, 12}, {31, 12}, {1, 1}, {2, 1}},
         7,
         d(2024, 12, 16),
         d(2024, 12, 31)},
    };
    // Each case clears the holidays and builds its own calendar, since a calendar never rereads
    // them.
    for (const Case& c : cases) {
        clearHolidays();
        addHolidays(c.holidays);
        Calendar calendar(session());
        EXPECT_EQ(calendar.dueDate(c.days, c.start), c.expected) << c.name;
    }
}

TEST_F(CalendarTest, WorkingDaysCountFromTheFirstDayUpToButNotIncludingTheLast) {
    struct Case {
        const char* name;
        std::initializer_list<DayMonth> holidays;
        QDate from;
        QDate to;
        int expected;
    };
    // The first day counts and the last does not; a reversed span gives 0. From Fri 22 December
    // 2023 to Tue 2 January there are seven weekdays, and removing the 25th leaves 6. From 1 March
    // 2023 to 1 March 2024 there are 366 days and 262 weekdays, and Monday 6 March 2023 brings
    // that to 261.
    const Case cases[] = {
        {"returned on the due date", {}, d(2024, 3, 4), d(2024, 3, 4), 0},
        {"due after today", {}, d(2024, 3, 8), d(2024, 3, 4), 0},
        {"monday to tuesday", {}, d(2024, 3, 4), d(2024, 3, 5), 1},
        {"friday to monday", {}, d(2024, 3, 8), d(2024, 3, 11), 1},
        {"saturday to monday", {}, d(2024, 3, 9), d(2024, 3, 11), 0},
        {"one week", {}, d(2024, 3, 4), d(2024, 3, 11), 5},
        {"one week with a holiday", {{6, 3}}, d(2024, 3, 4), d(2024, 3, 11), 4},
        {"holiday on a sunday changes nothing", {{10, 3}}, d(2024, 3, 4), d(2024, 3, 11), 5},
        {"across the new year", {{25, 12}}, d(2023, 12, 22), d(2024, 1, 2), 6},
        {"across the new year, 1 January too",
         {{25, 12}, {1, 1}},
         d(2023, 12, 22),
         d(2024, 1, 2),
         5},
        {"a holiday counts in every year", {{6, 3}}, d(2023, 3, 1), d(2024, 3, 1), 261},
    };
    for (const Case& c : cases) {
        clearHolidays();
        addHolidays(c.holidays);
        Calendar calendar(session());
        EXPECT_EQ(calendar.workingDays(c.from, c.to), c.expected) << c.name;
    }
}

TEST_F(CalendarTest, HolidaysAreReadOnceForTheLifeOfTheCalendar) {
    Calendar calendar(session());
    EXPECT_EQ(calendar.dueDate(0, d(2024, 3, 6)), d(2024, 3, 6));
    addHolidays({{6, 3}});
    // The holiday added after construction is not seen by this calendar, while a new calendar
    // moves Wed 6 to Thu 7.
    EXPECT_EQ(calendar.dueDate(0, d(2024, 3, 6)), d(2024, 3, 6));
    EXPECT_EQ(Calendar(session()).dueDate(0, d(2024, 3, 6)), d(2024, 3, 7));
}

TEST_F(CalendarTest, CertificateDaysCountOnlyCertificatesInForceForTheStudent) {
    const int student = 7;
    // The certificates give the student Mon 4 to Fri 8, with the overlapping days counted once.
    // The weekend, EF = 1 and the other student's certificate add nothing, and the 18th is a
    // single day.
    addCertificate(student, d(2024, 3, 5), d(2024, 3, 7));      // Tue–Thu
    addCertificate(student, d(2024, 2, 20), d(2024, 3, 4));     // ends on Mon 4
    addCertificate(student, d(2024, 3, 6), d(2024, 3, 8));      // overlaps the first
    addCertificate(student, d(2024, 3, 9), d(2024, 3, 10));     // a weekend
    addCertificate(student, d(2024, 3, 11), d(2024, 3, 15), 1); // EF = 1 does not count
    addCertificate(8, d(2024, 3, 11), d(2024, 3, 15));          // another student
    addCertificate(student, d(2024, 3, 18), d(2024, 3, 18));
    Calendar calendar(session());
    struct Case {
        const char* name;
        QDate from;
        QDate to;
        int expected;
    };
    // From Mon 4 to Mon 11, days 4 through 8 count: 5. Starting on the 6th leaves 6, 7 and 8. A
    // span ending on the 7th drops the 7th. From the 11th to the 19th only the 18th counts.
    const Case cases[] = {
        {"empty period", d(2024, 3, 4), d(2024, 3, 4), 0},
        {"reversed period", d(2024, 3, 11), d(2024, 3, 4), 0},
        {"first week: Mon to Fri", d(2024, 3, 4), d(2024, 3, 11), 5},
        {"clipped at the start", d(2024, 3, 6), d(2024, 3, 11), 3},
        {"the last day is never counted", d(2024, 3, 4), d(2024, 3, 7), 3},
        {"weekend and EF = 1 and another student's", d(2024, 3, 9), d(2024, 3, 18), 0},
        {"single day certificate", d(2024, 3, 11), d(2024, 3, 19), 1},
        {"nothing in force", d(2024, 4, 1), d(2024, 4, 30), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(calendar.certificateDays(student, c.from, c.to), c.expected) << c.name;
}

TEST_F(CalendarTest, CertificateDaysIgnoreTheTimeOfDayStored) {
    addCertificate(7, QDateTime(d(2024, 3, 5), QTime(8, 30)),
                   QDateTime(d(2024, 3, 7), QTime(17, 0)));
    // Only the dates of the stored datetimes matter, so 5 to 7 March still counts 3 days.
    EXPECT_EQ(Calendar(session()).certificateDays(7, d(2024, 3, 4), d(2024, 3, 11)), 3);
}

// A certificate day that is a holiday was never counted late, so it excuses nothing.
// Certificate days are weekdays; holidays are not looked at, so a certificate on a weekday
// holiday still takes a day off although the holiday was not counted late.
TEST_F(CalendarTest, CertificateDayOnAHolidayIsStillTakenOff) {
    addHolidays({{6, 3}});
    addCertificate(7, d(2024, 3, 6), d(2024, 3, 6));
    Calendar calendar(session());
    EXPECT_EQ(calendar.certificateDays(7, d(2024, 3, 4), d(2024, 3, 11)), 1);
    session().clock.pin(d(2024, 3, 11));
    // Due Mon 4 and today Mon 11: four working days, since the 6th is a holiday, minus the one
    // certificate day gives 3, and the desk is told so.
    EXPECT_EQ(calendar.daysLate(kindCode(PatronKind::Student), 7, d(2024, 3, 4)), 3);
    EXPECT_EQ(prompts().shownTexts(), QStringList{"Encontrei dias em atestado e descontei"});
}

// A certificate of one March excuses that March only, however long the loan is overdue.
TEST_F(CalendarTest, CertificateDaysAreDatesNotDaysOfTheYear) {
    addCertificate(7, d(2023, 3, 6), d(2023, 3, 10));
    // The 2023 certificate gives five days even though the span also holds March 2024.
    EXPECT_EQ(Calendar(session()).certificateDays(7, d(2023, 3, 1), d(2024, 3, 20)), 5);
}

TEST_F(CalendarTest, DaysLateTakeOffAStudentsCertificateDaysAndSaySo) {
    session().clock.pin(d(2024, 3, 11)); // a Monday; due Mon 4: five working days late
    const int student = 7;
    const QString told = "Encontrei dias em atestado e descontei";
    struct Case {
        const char* name;
        int kind;
        QDate first;
        QDate last;
        int ef;
        QDate due;
        int expected;
        bool tells;
    };
    // Five days late from Mon 4 to Mon 11. Certificates on the 5th and 6th leave 3; a certificate
    // covering the whole span leaves 0. Kinds 2 and 3 and EF = 1 take nothing off. The message
    // appears only when days were actually taken off.
    const Case cases[] = {
        {"part of the span", 1, d(2024, 3, 5), d(2024, 3, 6), 0, d(2024, 3, 4), 3, true},
        {"the whole span", 1, d(2024, 3, 1), d(2024, 3, 31), 0, d(2024, 3, 4), 0, true},
        {"EF = 1 changes nothing", 1, d(2024, 3, 1), d(2024, 3, 31), 1, d(2024, 3, 4), 5, false},
        {"teacher with the same code", 2, d(2024, 3, 1), d(2024, 3, 31), 0, d(2024, 3, 4), 5,
         false},
        {"staff with the same code", 3, d(2024, 3, 1), d(2024, 3, 31), 0, d(2024, 3, 4), 5, false},
        {"returned on the due date", 1, d(2024, 3, 1), d(2024, 3, 31), 0, d(2024, 3, 11), 0, false},
        {"not yet due", 1, d(2024, 3, 1), d(2024, 3, 31), 0, d(2024, 3, 15), 0, false},
        {"certificate before the due date", 1, d(2024, 2, 1), d(2024, 3, 1), 0, d(2024, 3, 4), 5,
         false},
    };
    for (const Case& c : cases) {
        // Each case starts with only its own certificate and an empty prompt record.
        m_db->execute("delete from Atestado");
        addCertificate(student, c.first, c.last, c.ef);
        prompts().clearShown();
        Calendar calendar(session());
        EXPECT_EQ(calendar.daysLate(c.kind, student, c.due), c.expected) << c.name;
        EXPECT_EQ(prompts().shownTexts(), c.tells ? QStringList{told} : QStringList{}) << c.name;
    }
}
