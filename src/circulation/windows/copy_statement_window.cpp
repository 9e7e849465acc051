/*
 * Shows every loan of one copy in a modal statement window built on StatementWindow, using the
 * copy columns and sixteen row fields. `open` builds the window on the stack and runs `load` under
 * `guarded`, so a read that fails shows its error and never opens the window. `load` fills the
 * grid before setting the heading, and `printTitle` reuses that heading, so printing reflects the
 * last successful load.
 */
#include "circulation/windows/copy_statement_window.h"

#include "circulation/loan_statements.h"
#include "core/guarded.h"

#include <QLabel>

namespace nuvo {

CopyStatementWindow::CopyStatementWindow(Session& session, int codigoTombo, QWidget* parent)
    : StatementWindow(session, QStringLiteral("Extrato do Exemplar"), LoanStatements::copyColumns(),
                      {QStringLiteral("CodigoRetirada"), QStringLiteral("CodigoUsuario"),
                       QStringLiteral("NomeUsuario"), QStringLiteral("TurmaUsuario"),
                       QStringLiteral("Titulo"), QStringLiteral("Volume"),
                       QStringLiteral("DataRetirada"), QStringLiteral("DataPrevistaDevolucao"),
                       QStringLiteral("DataDevolucao"), QStringLiteral("DataPagamento"),
                       QStringLiteral("Observacao"), QStringLiteral("ValorMulta"),
                       QStringLiteral("ValorDesconto"), QStringLiteral("ValorPago"),
                       QStringLiteral("umulta"), QStringLiteral("meio_pag")},
                      QStringLiteral("NomeUsuario"), parent),
      m_codigoTombo(codigoTombo) {
    setObjectName(QStringLiteral("CopyStatementWindow"));
    // The details button is added by the base class, which decides what it opens for the selected
    // row.
    addDetailsButton();
}

void CopyStatementWindow::open(Session& session, QWidget* parent, int codigoTombo) {
    CopyStatementWindow window(session, codigoTombo, parent);
    if (guarded(session, [&] { window.load(); }))
        window.exec();
}

void CopyStatementWindow::load() {
    // The same copy number drives both the row query and the heading query.
    QSqlQuery query = LoanStatements::copyLoans(m_session.BASE, m_codigoTombo);
    showRows(query);
    heading()->setText(LoanStatements::copyHeading(m_session.BASE, m_codigoTombo));
}

QString CopyStatementWindow::printTitle() const {
    // With a heading "123 - Some title" the print title is "EXTRATO EXEMPLAR - 123 - Some title".
    return QStringLiteral("EXTRATO EXEMPLAR - ") + heading()->text();
}

} // namespace nuvo
