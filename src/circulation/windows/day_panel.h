#pragma once

#include "circulation/day_counts.h"

#include <QGroupBox>
#include <QHash>

class QPushButton;

namespace nuvo {

class Session;

// The centre of the main window once someone has signed in: today's loans and returns, the
// copies due today, the overdue loans and the reservations waiting at the desk. The figures are
// read-only; each one opens the list of its rows.
class DayPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit DayPanel(Session& session, QWidget* parent = nullptr);

    // Reads the figures again (after a sign-in and after every visit confirmed at the desk).
    void refresh();
    // The figure's button, showing its count.
    QPushButton* button(DayFigure figure) const { return m_buttons.value(figure); }

private:
    Session& m_session;
    QHash<DayFigure, QPushButton*> m_buttons;
};

} // namespace nuvo
