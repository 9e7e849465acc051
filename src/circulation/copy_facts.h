#pragma once

#include "data/database.h"

#include <QSqlQuery>

namespace nuvo {

// What the desk, the reservations and the statements read about one copy, at most one row:
// CodigoArea, TipoEmprestimo, CodigoTitulo, CodigoExemplar, madic, Titulo, localizacao (the
// location's abbreviation), Volume, situacao (the status description), CodigoSituacaoExemplar.
QSqlQuery copyFacts(Database& db, int codigoTombo);

} // namespace nuvo
