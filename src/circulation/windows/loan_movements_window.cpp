/*
 * Shows the movements of one loan, identified by its CodigoRetirada, in a StatementWindow. open
 * builds the window on the stack, runs load under guarded and shows the window modally only when
 * guarded returns true, so a failed read never opens an empty window.
 */
#include "circulation/windows/loan_movements_window.h"

#include "circulation/loan_statements.h"
#include "core/guarded.h"

#include <QLabel>

namespace nuvo {

LoanMovementsWindow::LoanMovementsWindow(Session& session, int codigoRetirada, QWidget* parent)
    : StatementWindow(session, QStringLiteral("Movimentações Relacionadas"),
                      LoanStatements::movementColumns(),
                      {QStringLiteral("Mov"), QStringLiteral("CodigoRetirada"),
                       QStringLiteral("Usuario"), QStringLiteral("Data")},
                      QString(), parent),
      m_codigoRetirada(codigoRetirada) {
    setObjectName(QStringLiteral("LoanMovementsWindow"));
    // The heading is hidden here; the loan's number appears only in the print title.
    heading()->hide();
    resize(520, 300);
}

void LoanMovementsWindow::open(Session& session, QWidget* parent, int codigoRetirada) {
    LoanMovementsWindow window(session, codigoRetirada, parent);
    if (guarded(session, [&] { window.load(); }))
        window.exec();
}

void LoanMovementsWindow::load() {
    QSqlQuery query = LoanStatements::loanMovements(m_session.BASE, m_codigoRetirada);
    showRows(query);
}

// For example, loan 42 prints as "Movimentação - 42".
QString LoanMovementsWindow::printTitle() const {
    return QStringLiteral("Movimentação - ") + QString::number(m_codigoRetirada);
}

} // namespace nuvo
