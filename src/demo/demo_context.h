#pragma once

#include "demo/demo_calendar.h"

#include <QDate>
#include <QHash>
#include <QRandomGenerator>
#include <QString>
#include <vector>

namespace nuvo {
class Database;
}

namespace nuvo::demo {

// A copy as the loan history needs it.
struct DemoCopy {
    int tombo = 0;
    int title = 0;
    int copyNumber = 0;
    int area = 0;
    int location = 0;
    QDate registered;
    int loanType = 1;
    bool madic = false;
    bool writtenOff = false;
};

// A patron as the loan history needs it. For a student, `enrolments` maps each school year in
// which the student was enrolled to whether the grade of that year's class is fined.
struct DemoPatron {
    int kind = 1;
    int code = 0;
    QString name;
    QHash<int, bool> enrolments;
};

// A medical certificate of a student that the library counts.
struct DemoCertificate {
    int student = 0;
    QDate first;
    QDate last;
};

// What the parts of the fill share: the database, the day the data lead up to, one seeded
// random source (the same day always gives the same library), and what earlier parts made.
struct DemoContext {
    DemoContext(Database& database, const QDate& day) : db(database), today(day), m_random(2024) {}

    int bounded(int n) { return int(m_random.bounded(n)); }
    int between(int low, int high) { return low + bounded(high - low + 1); }
    bool chance(int percent) { return bounded(100) < percent; }
    template <typename T> const T& pick(const std::vector<T>& items) {
        return items[size_t(bounded(int(items.size())))];
    }
    // Two decimals, in reais.
    double money(int lowCents, int highCents) { return between(lowCents, highCents) / 100.0; }

    Database& db;
    const QDate today;
    DemoCalendar calendar;

    QString supervisorLogin;
    QString operatorLogin;
    int supervisorCode = 0;

    std::vector<DemoCopy> copies;
    std::vector<DemoPatron> patrons;
    std::vector<DemoCertificate> certificates;
    QHash<int, bool> locationFines; // CodigoLocalizacao -> AplicaMulta

private:
    QRandomGenerator m_random;
};

} // namespace nuvo::demo
