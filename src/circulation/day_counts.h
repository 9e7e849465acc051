#pragma once

#include "circulation/read_only_rows.h"

#include <QDate>
#include <QSqlQuery>
#include <array>

namespace nuvo {

class Database;

// What the desk wants to know when the day starts.
enum class DayFigure {
    Loans,          // lent today
    Returns,        // came back today
    DueToday,       // still out, due back today
    Overdue,        // still out, due back before today
    AwaitingPickup, // reservations whose copy came back and is held at the desk
};

inline constexpr std::array dayFigures{DayFigure::Loans, DayFigure::Returns, DayFigure::DueToday,
                                       DayFigure::Overdue, DayFigure::AwaitingPickup};

// Today's circulation at a glance. Every figure is one count over an indexed column, all of them
// in a single statement, so the counts can be read again after every visit at the desk.
class DayCounts {
public:
    DayCounts(Database& db, const QDate& today);

    // Reads every figure.
    void read();
    int value(DayFigure figure) const { return m_values[index(figure)]; }

    // The rows behind a figure, for its list: the loans with their copy, title and patron, or
    // the held reservations with theirs; the earliest due (or held) first.
    QSqlQuery rows(DayFigure figure);
    static QList<RowColumn> columns(DayFigure figure);
    // The figures whose rows are loans, each with a `CodigoRetirada`.
    static bool isLoanFigure(DayFigure figure) { return figure != DayFigure::AwaitingPickup; }

private:
    static std::size_t index(DayFigure figure) { return std::size_t(figure); }
    QVariantMap dayParams() const;

    Database& m_db;
    QDate m_today;
    std::array<int, dayFigures.size()> m_values{};
};

} // namespace nuvo
