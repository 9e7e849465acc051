/*
 * Builds SQL text for three library lookups and runs each through Database::exec, binding the
 * copy's number as the named parameter CodigoTombo. patronColumnSql supplies a case expression
 * that reads one column of a patron from alu, prof or func, chosen by the patron kind. The
 * reservation-queue and open-loan queries embed that expression, so each row carries the patron's
 * name (and e-mail) without a join over three tables.
 */
#include "data/procedures.h"

namespace nuvo {

// Kind 1 reads alu, 2 prof and 3 func, the codes insertReferenceRows writes to BIB_TipoUsuario;
// any other kind, or a code with no matching row, yields null. The column is pasted in unquoted,
// so it must exist under that name in all three tables. For example ("nome",
// "r.CodigoTipoUsuario", "r.CodigoUsuario") reads a.nome where a.cod_alu = r.CodigoUsuario when
// the kind is 1.
QString patronColumnSql(const QString& column, const QString& kindExpr, const QString& codeExpr) {
    return QStringLiteral("(case %2 when 1 then (select a.%1 from alu a where a.cod_alu = %3) "
                          "when 2 then (select p.%1 from prof p where p.cod_prof = %3) "
                          "when 3 then (select f.%1 from func f where f.cod_func = %3) end)")
        .arg(column, kindExpr, codeExpr);
}

// CodigoReserva after DataReserva keeps reservations made at the same moment in a fixed order.
QSqlQuery copyReservationQueue(Database& db, int codigoTombo) {
    const QString sql =
        QStringLiteral("select r.CodigoReserva, %1 as nome, %2 as email, r.DataReserva, "
                       "r.DataLimiteReserva, r.CodigoUsuario, r.CodigoTombo, r.CodigoTipoUsuario "
                       "from bib_reserva r where r.CodigoTombo = :CodigoTombo "
                       "order by r.DataReserva, r.CodigoReserva")
            .arg(patronColumnSql("nome", "r.CodigoTipoUsuario", "r.CodigoUsuario"),
                 patronColumnSql("email", "r.CodigoTipoUsuario", "r.CodigoUsuario"));
    return db.exec(sql, {{"CodigoTombo", codigoTombo}});
}

// The unique index ux_retirada_aberta allows at most one such row per copy.
QSqlQuery copyOpenLoan(Database& db, int codigoTombo) {
    const QString sql =
        QStringLiteral("select r.CodigoRetirada, r.DataRetirada, r.DataPrevistaDevolucao, "
                       "%1 as usuario from bib_retirada r where r.CodigoTombo = :CodigoTombo "
                       "and r.DataDevolucao is null")
            .arg(patronColumnSql("nome", "r.CodigoTipoUsuario", "r.CodigoUsuario"));
    return db.exec(sql, {{"CodigoTombo", codigoTombo}});
}

// Situation 6 is the one insertReferenceRows describes as "Baixado". The left joins keep a copy
// whose title has no type, location or area, and those columns then come back null. CodigoTombo
// breaks ties between copies registered at the same instant.
QSqlQuery latestAcquisitions(Database& db) {
    return db.exec(QStringLiteral(
        "select t.Titulo as titulo, tt.Descricao as tipo_titulo, l.Descricao as local, "
        "e.DataRegistro as data_registro, a.CodigoHierarquico, t.Cutter as cutter, "
        "t.NumeroTitulo, t.capa "
        "from bib_exemplar e join bib_titulo t on t.CodigoTitulo = e.CodigoTitulo "
        "left join bib_tipotitulo tt on tt.CodigoTipoTitulo = t.CodigoTipoTitulo "
        "left join bib_localizacao l on l.CodigoLocalizacao = e.CodigoLocalizacao "
        "left join bib_area a on a.CodigoArea = t.CodigoArea "
        "where e.DataRegistro is not null and e.CodigoSituacaoExemplar <> 6 "
        "order by e.DataRegistro desc, e.CodigoTombo desc limit 50"));
}

} // namespace nuvo
