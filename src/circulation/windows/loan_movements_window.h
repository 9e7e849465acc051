#pragma once

#include "circulation/windows/statement_window.h"

namespace nuvo {

// "Movimentações Relacionadas": when one loan was lent, renewed and returned, and by which
// operator. A loan returned with "Devolver Todos" has no return movement.
class LoanMovementsWindow : public StatementWindow {
    Q_OBJECT
public:
    LoanMovementsWindow(Session& session, int codigoRetirada, QWidget* parent = nullptr);

    // Opened from both statements ("Detalhes") and from the catalogue's copy status panel.
    static void open(Session& session, QWidget* parent, int codigoRetirada);

    // Reads the movements.
    void load();

protected:
    QString printTitle() const override;

private:
    int m_codigoRetirada;
};

} // namespace nuvo
