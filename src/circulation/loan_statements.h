#pragma once

#include "circulation/read_only_rows.h"
#include "data/database.h"

#include <QList>
#include <QString>

namespace nuvo {

// The circulation history the statements show: every loan of a patron, every loan of a copy and
// the movements (checkout, renewals, return) of one loan, each with the columns of its grid.
namespace LoanStatements {

// The patron's loans, newest first: CodigoRetirada, CodigoTombo, Titulo, DataRetirada,
// DataPrevistaDevolucao, DataDevolucao, DataPagamento, Observacao, ValorMulta, ValorDesconto,
// ValorPago, umulta, meio_pag.
QSqlQuery patronLoans(Database& db, int codigoTipoUsuario, int codigoUsuario);
QList<RowColumn> patronColumns();

// The copy's loans, newest first, whoever the patron: CodigoRetirada, CodigoUsuario, NomeUsuario,
// TurmaUsuario (a student's class in the year of the checkout), Titulo, Volume and the loan
// columns of the patron statement.
QSqlQuery copyLoans(Database& db, int codigoTombo);
QList<RowColumn> copyColumns();
// "accession number - title - location - status", or the number alone for an unknown copy.
QString copyHeading(Database& db, int codigoTombo);

// The loan's movements in date order: Mov ("EMPRÉSTIMO", "RENOVAÇÃO", "DEVOLUÇÃO"),
// CodigoRetirada, Usuario (the operator), Data.
QSqlQuery loanMovements(Database& db, int codigoRetirada);
QList<RowColumn> movementColumns();

} // namespace LoanStatements

} // namespace nuvo
