#pragma once

#include "circulation/day_counts.h"
#include "circulation/windows/statement_window.h"

namespace nuvo {

// The rows behind one of the day's figures: today's loans or returns, the loans due today or
// overdue, or the reservations held at the desk. The loan lists open a loan's movements.
class DayListWindow : public StatementWindow {
    Q_OBJECT
public:
    DayListWindow(Session& session, DayFigure figure, QWidget* parent = nullptr);

    // Opened from the figure on the main window.
    static void open(Session& session, QWidget* parent, DayFigure figure);
    // The figure's caption, on the main window and as the list's title.
    static QString caption(DayFigure figure);

    // Reads the rows of today.
    void load();

protected:
    QString printTitle() const override;

private:
    DayFigure m_figure;
};

} // namespace nuvo
