#pragma once

#include "data/database.h"

namespace nuvo {

// The three queries that the library's stored procedures answered.

// A copy's reservation queue, oldest first: CodigoReserva, nome, email, DataReserva,
// DataLimiteReserva, CodigoUsuario, CodigoTombo, CodigoTipoUsuario.
QSqlQuery copyReservationQueue(Database& db, int codigoTombo);

// A copy's open loan: CodigoRetirada, DataRetirada, DataPrevistaDevolucao, usuario (patron name).
QSqlQuery copyOpenLoan(Database& db, int codigoTombo);

// The 50 most recent acquisitions, newest first: titulo, tipo_titulo, local, data_registro,
// CodigoHierarquico, cutter, NumeroTitulo, capa.
QSqlQuery latestAcquisitions(Database& db);

// Name and e-mail of a patron of any kind, as one sub-select over the three patron tables.
QString patronColumnSql(const QString& column, const QString& kindExpr, const QString& codeExpr);

} // namespace nuvo
