/*
 * Shows the rows behind one of the day's figures in a modal statement window. The grid's fields
 * come from the figure's own column list, so each figure decides its columns in one place. `open`
 * shows the window only when `load`, run under `guarded`, succeeded. `load` writes a heading made
 * of the caption and today's date, and `printTitle` prints that same heading.
 */
#include "circulation/windows/day_list_window.h"

#include "common/date_text.h"
#include "core/guarded.h"

#include <QLabel>

namespace nuvo {

namespace {

QStringList gridFields(DayFigure figure) {
    // Collects each column's `field` in order, so the field list always lines up with the columns
    // handed to the base class.
    QStringList fields;
    for (const RowColumn& column : DayCounts::columns(figure))
        fields << column.field;
    return fields;
}

} // namespace

DayListWindow::DayListWindow(Session& session, DayFigure figure, QWidget* parent)
    : StatementWindow(session, caption(figure), DayCounts::columns(figure), gridFields(figure),
                      QStringLiteral("Titulo"), parent),
      m_figure(figure) {
    setObjectName(QStringLiteral("DayListWindow"));
    // Only the loan lists get the details button that opens a loan's movements; the reservation
    // list has none.
    if (DayCounts::isLoanFigure(figure))
        addDetailsButton();
}

void DayListWindow::open(Session& session, QWidget* parent, DayFigure figure) {
    DayListWindow window(session, figure, parent);
    if (guarded(session, [&] { window.load(); }))
        window.exec();
}

QString DayListWindow::caption(DayFigure figure) {
    switch (figure) {
    case DayFigure::Loans:
        return QStringLiteral("Empréstimos hoje");
    case DayFigure::Returns:
        return QStringLiteral("Devoluções hoje");
    case DayFigure::DueToday:
        return QStringLiteral("Vencem hoje");
    case DayFigure::Overdue:
        return QStringLiteral("Em atraso");
    case DayFigure::AwaitingPickup:
        return QStringLiteral("Reservas aguardando retirada");
    }
    // This is reached only for a value outside the five cases and gives an empty caption.
    return {};
}

void DayListWindow::load() {
    // The date comes from the session's clock rather than the system clock, so the heading and the
    // query agree on "today".
    const QDate today = m_session.clock.today();
    // For overdue loans on a given day the heading reads "Em atraso - " followed by that day's
    // text.
    heading()->setText(caption(m_figure) + QStringLiteral(" - ") + dayText(today));
    QSqlQuery query = DayCounts(m_session.BASE, today).rows(m_figure);
    showRows(query);
}

QString DayListWindow::printTitle() const {
    return heading()->text();
}

} // namespace nuvo
