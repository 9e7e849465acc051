/*
 * Shows one patron's loans, fines and payments as a StatementWindow with a Detalhes button. open
 * builds the modal window on the stack, load puts the patron's name in the heading and reads that
 * patron's loans by kind and code, and the window runs only when guarded returns true. The print
 * title repeats the heading text, so it is complete only after load has run.
 */
#include "circulation/windows/patron_statement_window.h"

#include "circulation/loan_statements.h"
#include "core/guarded.h"

#include <QLabel>

namespace nuvo {

PatronStatementWindow::PatronStatementWindow(Session& session, int codigoTipoUsuario,
                                             int codigoUsuario, const QString& name,
                                             QWidget* parent)
    : StatementWindow(
          session, QStringLiteral("Extrato do Usuário"), LoanStatements::patronColumns(),
          {QStringLiteral("CodigoTombo"), QStringLiteral("Titulo"), QStringLiteral("DataRetirada"),
           QStringLiteral("DataPrevistaDevolucao"), QStringLiteral("DataDevolucao"),
           QStringLiteral("DataPagamento"), QStringLiteral("Observacao"),
           QStringLiteral("ValorMulta"), QStringLiteral("ValorDesconto"),
           QStringLiteral("ValorPago"), QStringLiteral("umulta"), QStringLiteral("meio_pag")},
          QStringLiteral("Titulo"), parent),
      m_codigoTipoUsuario(codigoTipoUsuario), m_codigoUsuario(codigoUsuario), m_name(name) {
    setObjectName(QStringLiteral("PatronStatementWindow"));
    // The Detalhes button is added here; the movements window has none.
    addDetailsButton();
}

void PatronStatementWindow::open(Session& session, QWidget* parent, int codigoTipoUsuario,
                                 int codigoUsuario, const QString& name) {
    PatronStatementWindow window(session, codigoTipoUsuario, codigoUsuario, name, parent);
    if (guarded(session, [&] { window.load(); }))
        window.exec();
}

void PatronStatementWindow::load() {
    // The heading is set in load rather than the constructor, so the name and the rows are filled
    // in the same step that guarded watches.
    heading()->setText(m_name);
    QSqlQuery query =
        LoanStatements::patronLoans(m_session.BASE, m_codigoTipoUsuario, m_codigoUsuario);
    showRows(query);
}

QString PatronStatementWindow::printTitle() const {
    // For example, a heading "MARIA" prints as "EXTRATO USUÁRIO - MARIA".
    return QStringLiteral("EXTRATO USUÁRIO - ") + heading()->text();
}

} // namespace nuvo
