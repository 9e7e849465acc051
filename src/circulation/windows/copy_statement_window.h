#pragma once

#include "circulation/windows/statement_window.h"

namespace nuvo {

// "Extrato do Exemplar": every loan of one copy, newest first, with the patron's name and, for a
// student, the class of the year of the checkout.
class CopyStatementWindow : public StatementWindow {
    Q_OBJECT
public:
    CopyStatementWindow(Session& session, int codigoTombo, QWidget* parent = nullptr);

    // The loan desk's "Extrato do Exemplar", also offered when a copy that is not on loan is
    // brought back.
    static void open(Session& session, QWidget* parent, int codigoTombo);

    // Reads the loans and the copy's heading.
    void load();

protected:
    QString printTitle() const override;

private:
    int m_codigoTombo;
};

} // namespace nuvo
