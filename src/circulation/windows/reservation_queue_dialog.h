#pragma once

#include <QDialog>

class QTableView;

namespace nuvo {

class ReadOnlyRows;
class Session;

// ":: Lista de Reservas:": the queue of one copy, earliest reservation first, read-only.
class ReservationQueueDialog : public QDialog {
    Q_OBJECT
public:
    ReservationQueueDialog(Session& session, int codigoTombo, QWidget* parent = nullptr);

    // The loan desk, when a copy it was asked to lend is reserved for someone else.
    static void open(Session& session, QWidget* parent, int codigoTombo);

    // Reads the queue.
    void load();

    ReadOnlyRows* rows() const { return m_rows; }

private:
    Session& m_session;
    int m_codigoTombo;
    ReadOnlyRows* m_rows;
    QTableView* m_grid;
};

} // namespace nuvo
