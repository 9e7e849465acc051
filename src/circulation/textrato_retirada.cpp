/*
 * Lists the movements of one loan in a small modal statement window with four fields and no
 * heading. `open` shows the window only when `load`, run under `guarded`, read the rows without
 * error. Because the heading stays hidden, the printed title is built from the loan number instead
 * of from the heading text.
 */
#include "circulation/textrato_retirada.h"

#include "circulation/loan_statements.h"
#include "shell/guarded.h"

#include <QLabel>

namespace nuvo {

Textrato_retirada::Textrato_retirada(Session& session, int codigoRetirada, QWidget* parent)
    : StatementWindow(session, QStringLiteral("Movimentações Relacionadas"),
                      LoanStatements::movementColumns(),
                      {QStringLiteral("Mov"), QStringLiteral("CodigoRetirada"),
                       QStringLiteral("Usuario"), QStringLiteral("Data")},
                      QString(), parent),
      m_codigoRetirada(codigoRetirada) {
    setObjectName(QStringLiteral("Textrato_retirada"));
    // Nothing sets the heading's text in `load`, so it is hidden rather than left blank.
    heading()->hide();
    resize(520, 300);
}

void Textrato_retirada::open(Session& session, QWidget* parent, int codigoRetirada) {
    Textrato_retirada window(session, codigoRetirada, parent);
    if (guarded(session, [&] { window.load(); }))
        window.exec();
}

void Textrato_retirada::load() {
    QSqlQuery query = LoanStatements::loanMovements(m_session.BASE, m_codigoRetirada);
    showRows(query);
}

QString Textrato_retirada::printTitle() const {
    // For loan 42 this gives "Movimentação - 42".
    return QStringLiteral("Movimentação - ") + QString::number(m_codigoRetirada);
}

} // namespace nuvo
