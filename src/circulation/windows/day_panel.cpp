/*
 * Builds the main window's panel of day figures: one flat button per entry of `dayFigures`, with
 * the count on top and the caption below, each in its own column. A button shows "0" until
 * `refresh` reads the counts. Clicking a count opens that figure's list with the top-level window
 * as parent. `refresh` reads every count in one `DayCounts` object and writes them into the
 * buttons kept in `m_buttons`.
 */
#include "circulation/windows/day_panel.h"

#include "circulation/windows/day_list_window.h"
#include "core/guarded.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace nuvo {

namespace {

QString figureName(DayFigure figure) {
    switch (figure) {
    case DayFigure::Loans:
        return QStringLiteral("dayLoans");
    case DayFigure::Returns:
        return QStringLiteral("dayReturns");
    case DayFigure::DueToday:
        return QStringLiteral("dayDueToday");
    case DayFigure::Overdue:
        return QStringLiteral("dayOverdue");
    case DayFigure::AwaitingPickup:
        return QStringLiteral("dayAwaitingPickup");
    }
    // This is reached only for a value outside the five cases, which would leave the button
    // without a name.
    return {};
}

} // namespace

DayPanel::DayPanel(Session& session, QWidget* parent)
    : QGroupBox(QStringLiteral("Movimento do dia"), parent), m_session(session) {
    setObjectName(QStringLiteral("dayPanel"));
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(24);
    // Figures are laid out left to right in `dayFigures` order, so figure N sits in grid column N.
    int column = 0;
    for (const DayFigure figure : dayFigures) {
        auto* count = new QPushButton(QStringLiteral("0"), this);
        count->setObjectName(figureName(figure));
        count->setFlat(true);
        count->setCursor(Qt::PointingHandCursor);
        count->setToolTip(QStringLiteral("Mostra a lista"));
        QFont big = count->font();
        // The count's font is twice the default point size and bold, so the number stands out
        // above its caption.
        big.setPointSize(big.pointSize() * 2);
        big.setBold(true);
        count->setFont(big);
        connect(count, &QPushButton::clicked, this,
                [this, figure] { DayListWindow::open(m_session, window(), figure); });
        m_buttons.insert(figure, count);
        grid->addWidget(count, 0, column, Qt::AlignCenter);
        grid->addWidget(new QLabel(DayListWindow::caption(figure), this), 1, column,
                        Qt::AlignCenter);
        ++column;
    }
}

void DayPanel::refresh() {
    DayCounts counts(m_session.BASE, m_session.clock.today());
    // When the read fails, its error is shown and the buttons keep their previous counts.
    if (!guarded(m_session, [&] { counts.read(); }))
        return;
    for (const DayFigure figure : dayFigures)
        m_buttons.value(figure)->setText(QString::number(counts.value(figure)));
}

} // namespace nuvo
