#pragma once

#include "data/connection_settings.h"

#include <QDate>
#include <QString>
#include <functional>

namespace nuvo {
class Database;
}

namespace nuvo::bench {

// How many rows of each kind a seeded library holds. The full size is a district's largest
// school library; `scaled` shrinks every count by the same factor, down to the least that still
// gives the bench its patrons and copies.
struct LibrarySize {
    int titles = 200000;
    int copies = 400000;
    int students = 30000;
    int teachers = 1500;
    int staff = 300;
    int loans = 2000000;

    static LibrarySize scaled(double factor);
};

// Patrons the bench loads on purpose, students of the current year in a class that fines. Their
// histories hold returned loans only, all on time: nothing refuses them a checkout.
namespace BenchPatrons {
constexpr int withoutLoans = 990000;
constexpr int tenLoans = 990010;     // 3 of them late
constexpr int hundredLoans = 990100; // 50 of them late
constexpr const char* operatorLogin = "BANCADA";
} // namespace BenchPatrons

// Rows written to one table and how long it took.
struct TableFill {
    QString table;
    qint64 rows = 0;
    double seconds = 0;
};

// Fills an up-to-date, empty library with a large, made-up but consistent collection and its
// history up to `today`: titles with their authors, subjects and publishers, copies, students
// with their enrolments, teachers, staff, three years of loans with their audit rows (about 5%
// still open, some of them late, some returned late and fined), renewals, reservations,
// certificates, holidays and loan terms. The same size and day always give the same library.
// The schema's indexes are set aside while the rows go in and made again afterwards.
void seedLargeLibrary(Database& db, const LibrarySize& size, const QDate& today,
                      const std::function<void(const TableFill&)>& filled);

// Makes the database the settings name (see createDatabase: `replace` drops one that exists),
// creates its schema and seeds it. Throws DatabaseError and std::runtime_error.
void seedNewDatabase(const ConnectionSettings& settings, bool replace, const LibrarySize& size,
                     const QDate& today, const std::function<void(const TableFill&)>& filled);

} // namespace nuvo::bench
