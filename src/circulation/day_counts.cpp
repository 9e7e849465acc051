/*
 * Counts today's loans, returns, loans due today, overdue loans and held reservations, and lists
 * the rows behind any one of them. Each figure is defined once, as a table plus a where clause.
 * read puts all five into one select of subqueries, and rows reuses the same clause with a
 * patron-name column, so a count and its list agree. Both bind Hoje and Amanha from the date given
 * at construction.
 */
#include "circulation/day_counts.h"

#include "data/database.h"
#include "data/procedures.h"

namespace nuvo {

namespace {

using Kind = RowColumn::Kind;

// The rows a figure counts: loans (`r`) or reservations (`v`) picked by a range of the day, so
// that a moment stored with its time still falls on its day.
QString condition(DayFigure figure) {
    switch (figure) {
    case DayFigure::Loans:
        return QStringLiteral("r.DataRetirada >= :Hoje and r.DataRetirada < :Amanha");
    case DayFigure::Returns:
        return QStringLiteral("r.DataDevolucao >= :Hoje and r.DataDevolucao < :Amanha");
    case DayFigure::DueToday:
        // Due today needs both bounds. Overdue uses only the lower one, so a loan due at 00:00
        // today counts as due today, not overdue.
        return QStringLiteral("r.DataDevolucao is null and r.DataPrevistaDevolucao >= :Hoje and "
                              "r.DataPrevistaDevolucao < :Amanha");
    case DayFigure::Overdue:
        return QStringLiteral("r.DataDevolucao is null and r.DataPrevistaDevolucao < :Hoje");
    case DayFigure::AwaitingPickup:
        // The limit is set when the copy comes back; the start of the program purges the holds
        // whose limit has passed, so a limit from today on is a copy waiting at the desk.
        return QStringLiteral("v.DataLimiteReserva >= :Hoje");
    }
    // Reached only for a value outside the enum, and it leaves the where clause empty.
    return {};
}

// Loan figures read bib_retirada as r and the held reservations read bib_reserva as v. The alias
// must match the one condition uses.
QString table(DayFigure figure) {
    return DayCounts::isLoanFigure(figure) ? QStringLiteral("bib_retirada r")
                                           : QStringLiteral("bib_reserva v");
}

// The alias must be the one the enclosing statement gives its table, r or v, because the kind and
// code columns are qualified with it.
QString patronName(const QString& alias) {
    return patronColumnSql(QStringLiteral("nome"), alias + QStringLiteral(".CodigoTipoUsuario"),
                           alias + QStringLiteral(".CodigoUsuario"));
}

} // namespace

DayCounts::DayCounts(Database& db, const QDate& today) : m_db(db), m_today(today) {}

QVariantMap DayCounts::dayParams() const {
    // Amanha is the exclusive upper bound. For day D it binds D and D+1, so a moment at 23:59 on D
    // counts and 00:00 on D+1 does not.
    return {{QStringLiteral("Hoje"), m_today}, {QStringLiteral("Amanha"), m_today.addDays(1)}};
}

void DayCounts::read() {
    QStringList counts;
    // Each subquery is aliased n0 to n4 by its figure's index, in the same order as dayFigures, so
    // result column i holds figure i.
    for (const DayFigure figure : dayFigures)
        counts << QStringLiteral("(select count(*) from %1 where %2) as n%3")
                      .arg(table(figure), condition(figure))
                      .arg(index(figure));
    QSqlQuery q =
        m_db.exec(QStringLiteral("select ") + counts.join(QStringLiteral(", ")), dayParams());
    // Every value is zeroed first, so all figures read 0 when the statement returns no row.
    m_values = {};
    if (q.next())
        for (const DayFigure figure : dayFigures)
            m_values[index(figure)] = q.value(int(index(figure))).toInt();
}

QSqlQuery DayCounts::rows(DayFigure figure) {
    // Loans left-join the title, so a loan without a title row still appears with a null Titulo.
    // Reservations reach the title through their copy.
    const QString sql =
        isLoanFigure(figure)
            ? QStringLiteral("select r.CodigoRetirada, r.CodigoTombo, t.Titulo, %1 as NomeUsuario, "
                             "r.DataRetirada, r.DataPrevistaDevolucao, r.DataDevolucao "
                             "from bib_retirada r "
                             "left join bib_titulo t on t.CodigoTitulo = r.CodigoTitulo "
                             "where %2 order by r.DataPrevistaDevolucao, r.CodigoRetirada")
                  .arg(patronName(QStringLiteral("r")), condition(figure))
            : QStringLiteral("select v.CodigoReserva, v.CodigoTombo, t.Titulo, %1 as NomeUsuario, "
                             "v.DataReserva, v.DataLimiteReserva "
                             "from bib_reserva v "
                             "left join bib_exemplar e on e.CodigoTombo = v.CodigoTombo "
                             "left join bib_titulo t on t.CodigoTitulo = e.CodigoTitulo "
                             "where %2 order by v.DataLimiteReserva, v.DataReserva, "
                             "v.CodigoReserva")
                  .arg(patronName(QStringLiteral("v")), condition(figure));
    return m_db.exec(sql, dayParams());
}

// These names match the columns rows selects, in the same order. DataDevolucao is null for
// DueToday and Overdue by their own conditions.
QList<RowColumn> DayCounts::columns(DayFigure figure) {
    if (!isLoanFigure(figure))
        return {{QStringLiteral("CodigoReserva"), {}, Kind::Number},
                {QStringLiteral("CodigoTombo"), {}, Kind::Number},
                {QStringLiteral("Titulo"), {}, Kind::Text},
                {QStringLiteral("NomeUsuario"), {}, Kind::Text},
                {QStringLiteral("DataReserva"), {}, Kind::Date},
                {QStringLiteral("DataLimiteReserva"), {}, Kind::Date}};
    return {{QStringLiteral("CodigoRetirada"), {}, Kind::Number},
            {QStringLiteral("CodigoTombo"), {}, Kind::Number},
            {QStringLiteral("Titulo"), {}, Kind::Text},
            {QStringLiteral("NomeUsuario"), {}, Kind::Text},
            {QStringLiteral("DataRetirada"), {}, Kind::Date},
            {QStringLiteral("DataPrevistaDevolucao"), {}, Kind::Date},
            {QStringLiteral("DataDevolucao"), {}, Kind::Date}};
}

} // namespace nuvo
