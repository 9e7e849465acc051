/*
 * Shows every loan of one copy in a modal statement window built on StatementWindow, using the
 * copy columns and sixteen row fields. `open` builds the window on the stack and runs `load` under
 * `guarded`; the window is shown only when that read succeeded, so a database error never leaves
 * an empty window. `load` fills the rows first and then the heading, and `printTitle` reads that
 * heading, so the print title is complete only after a successful `load`.
 */
#include "circulation/textrato_exemplar.h"

#include "circulation/loan_statements.h"
#include "shell/guarded.h"

#include <QLabel>

namespace nuvo {

Textrato_exemplar::Textrato_exemplar(Session& session, int codigoTombo, QWidget* parent)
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
    setObjectName(QStringLiteral("Textrato_exemplar"));
    // The details button is added here and not in the movements window; the base class decides
    // what it opens.
    addDetailsButton();
}

void Textrato_exemplar::open(Session& session, QWidget* parent, int codigoTombo) {
    Textrato_exemplar window(session, codigoTombo, parent);
    if (guarded(session, [&] { window.load(); }))
        window.exec();
}

void Textrato_exemplar::load() {
    // The copy's number goes to both queries, so the rows and the heading always describe the same
    // copy.
    QSqlQuery query = LoanStatements::copyLoans(m_session.BASE, m_codigoTombo);
    showRows(query);
    heading()->setText(LoanStatements::copyHeading(m_session.BASE, m_codigoTombo));
}

QString Textrato_exemplar::printTitle() const {
    // For a heading "123 - Some title" this gives "EXTRATO EXEMPLAR - 123 - Some title".
    return QStringLiteral("EXTRATO EXEMPLAR - ") + heading()->text();
}

} // namespace nuvo
