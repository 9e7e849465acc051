#pragma once

#include <QWidget>

class QLineEdit;
class QTableView;

namespace nuvo {

class ReadOnlyRows;
class Session;

// The docking area of the title window's list page: " Detalhes do Empréstimo " (the copy's open
// loan) and " Reservas " (its queue). Both follow the current copy while shown; closing either
// panel hides the area.
class CopyStatusPanels : public QWidget {
    Q_OBJECT
public:
    explicit CopyStatusPanels(Session& session, QWidget* parent = nullptr);

    // Reads both panels for the copy and shows the area.
    void open(int codigoTombo);
    // The current copy changed: followed while the area is shown.
    void follow(int codigoTombo);
    // "Excluir Reserva" on the selected reservation, then the queue read again.
    void deleteSelectedReservation();
    // "Detalhes - Empréstimo - Devolução - Renovações": the loan's movements.
    void showLoanMovements();

private:
    QWidget* makeLoanPanel();
    QWidget* makeReservationPanel();
    void load();

    Session& m_session;
    int m_codigoTombo = 0;
    int m_codigoRetirada = 0;
    QLineEdit* m_loanKey;
    QLineEdit* m_lentOn;
    QLineEdit* m_dueOn;
    QLineEdit* m_patron;
    ReadOnlyRows* m_reservations;
    QTableView* m_reservationGrid;
};

} // namespace nuvo
