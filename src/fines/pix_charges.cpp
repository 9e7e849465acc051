/*
 * Reads and writes PIX charges in fpix. Amounts are integer cents in memory and decimal values in
 * the table. reuseOrInsert is the one method here that writes; it runs in a transaction and, on
 * PostgreSQL, first takes a transaction-scoped advisory lock. It then returns the lowest-id active
 * charge matching payer, type, cents and day, or inserts one and reads it back by the same match.
 * The lookups by id and by pix text, and the library listing, pass stored values through cents and
 * moment so that both backends read alike.
 */
#include "fines/pix_charges.h"

#include "data/dialect.h"

#include <cmath>

namespace nuvo {

namespace {

// Serialises the reuse-or-insert of charges between desks on the shared server; the embedded
// database already writes one transaction at a time.
constexpr qint64 chargeLockKey = 0x70697801;

// Built with integer arithmetic so that no binary fraction reaches the table: 1234 gives "12.34"
// and -5 gives "-0.05".
QString money(qint64 cents) {
    const qint64 whole = std::llabs(cents);
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(whole / 100)
        .arg(whole % 100, 2, 10, QLatin1Char('0'));
}

// reusable and requested both match on these four values and compare round(valor * 100) with
// cents, so a stored 12.3 matches cents 1230.
Params chargeKey(const PixChargeRequest& request, const QDate& day) {
    return {{QStringLiteral("CodigoUsuario"), request.payerCode},
            {QStringLiteral("tipo"), request.payerType},
            {QStringLiteral("cents"), request.cents},
            {QStringLiteral("data"), day}};
}

// A stored moment the same on both databases (the embedded one keeps it as text); null stays
// null.
QVariant moment(const QVariant& value) {
    return value.isNull() ? QVariant() : QVariant(asDateTime(value));
}

} // namespace

// Rounds to the nearest cent, so a stored 0.10 whose double is slightly off still gives exactly
// 10.
qint64 PixCharges::cents(const QVariant& valor) {
    return std::llround(valor.toDouble() * 100);
}

QString PixCharges::apiServer() {
    // The first fbanco row by id.
    return m_db.scalar(QStringLiteral("select api_server from fbanco order by id limit 1"))
        .toString();
}

// Reads only the first row and takes the columns by position, so each query passed in must select
// id, txid, pix and status in that order.
std::optional<PixCharge> PixCharges::readCharge(const QString& sql, int id) {
    QSqlQuery q = m_db.exec(sql, {{QStringLiteral("id"), id}});
    if (!q.next())
        return std::nullopt;
    return PixCharge{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                     q.value(3).toString()};
}

std::optional<PixCharge> PixCharges::find(int id) {
    return readCharge(QStringLiteral("select id, txid, pix, status from fpix where id=:id"), id);
}

// Only a charge with a non-empty txid counts as registered.
std::optional<PixCharge> PixCharges::findRegistered(int id) {
    return readCharge(QStringLiteral("select id, txid, pix, status from fpix where id=:id and "
                                     "txid is not null and txid <> ''"),
                      id);
}

std::optional<int> PixCharges::reusable(const PixChargeRequest& request, const QDate& day) {
    // Matches only charges whose status is null, empty or ATIVA, and takes the lowest id among
    // them; a charge with any other status is never reused.
    const QVariant id = m_db.scalar(
        QStringLiteral("select min(id) from fpix where CodigoUsuario=:CodigoUsuario and "
                       "tipo=:tipo and round(valor * 100)=:cents and data=:data and "
                       "coalesce(status, '') in ('', 'ATIVA')"),
        chargeKey(request, day));
    return id.isNull() ? std::nullopt : std::optional<int>(id.toInt());
}

int PixCharges::reuseOrInsert(const PixChargeRequest& request, const QDate& day) {
    Transaction transaction(m_db);
    // The lock is taken before the reuse check, so two desks cannot both find nothing and both
    // insert.
    if (m_db.backend() == Backend::PostgreSQL)
        m_db.exec(QStringLiteral("select pg_advisory_xact_lock(:key)"),
                  {{QStringLiteral("key"), chargeLockKey}});
    if (const std::optional<int> id = reusable(request, day))
        return *id;
    m_db.execute(QStringLiteral("insert into fpix (CodigoUsuario, tipo, valor, data, evento) "
                                "values (:CodigoUsuario, :tipo, :valor, :data, :evento)"),
                 {{QStringLiteral("CodigoUsuario"), request.payerCode},
                  {QStringLiteral("tipo"), request.payerType},
                  {QStringLiteral("valor"), money(request.cents)},
                  {QStringLiteral("data"), day},
                  {QStringLiteral("evento"), request.event}});
    // The new row is found by the same match that failed just before, and 0 is returned only if
    // that read-back finds nothing.
    const std::optional<int> id = reusable(request, day);
    transaction.commit();
    return id.value_or(0);
}

// Uses the same match as reusable but ignores status, so a charge of that payer, amount and day
// counts whatever its status.
bool PixCharges::requested(const PixChargeRequest& request, const QDate& day) {
    return m_db
        .exec(QStringLiteral("select 1 from fpix where CodigoUsuario=:CodigoUsuario and "
                             "tipo=:tipo and round(valor * 100)=:cents and data=:data"),
              chargeKey(request, day))
        .next();
}

std::optional<PixChargePrintout> PixCharges::printout(const QString& pix) {
    // When several charges share the pix text, the one with the lowest id is used.
    QSqlQuery q =
        m_db.exec(QStringLiteral("select valor, validade from fpix where pix=:pix order by id"),
                  {{QStringLiteral("pix"), pix}});
    if (!q.next())
        return std::nullopt;
    return PixChargePrintout{cents(q.value(0)), moment(q.value(1))};
}

QList<PixChargeListRow> PixCharges::libraryCharges() {
    QList<PixChargeListRow> rows;
    m_db.forEach(
        QStringLiteral("select\n"
                       "(case\n"
                       "when tipo='A' then (select nome from alu where cod_alu=CodigoUsuario)\n"
                       "when tipo='P' then (select nome from prof where cod_prof=CodigoUsuario)\n"
                       "when tipo='R' then (select nome from resp where cod_resp=CodigoUsuario)\n"
                       "end) as nome, id, tipo, CodigoUsuario, data, validade, valor, evento, "
                       "status, txid, pag_nome, data_pagamento, pag_data_hora from fpix\n"
                       "where evento like :biblioteca\n"
                       "order by id"),
        {{QStringLiteral("biblioteca"), QStringLiteral("%Biblioteca%")}},
        [&rows](const QSqlRecord& r) {
            PixChargeListRow row;
            row.nome = r.value(QStringLiteral("nome")).toString();
            row.id = r.value(QStringLiteral("id")).toInt();
            row.tipo = r.value(QStringLiteral("tipo")).toString();
            row.CodigoUsuario = r.value(QStringLiteral("CodigoUsuario")).toInt();
            row.data = moment(r.value(QStringLiteral("data")));
            row.validade = moment(r.value(QStringLiteral("validade")));
            row.cents = cents(r.value(QStringLiteral("valor")));
            row.evento = r.value(QStringLiteral("evento")).toString();
            row.status = r.value(QStringLiteral("status")).toString();
            row.txid = r.value(QStringLiteral("txid")).toString();
            row.pag_nome = r.value(QStringLiteral("pag_nome")).toString();
            row.data_pagamento = moment(r.value(QStringLiteral("data_pagamento")));
            row.pag_data_hora = moment(r.value(QStringLiteral("pag_data_hora")));
            rows << row;
        });
    return rows;
}

// nullopt when no alu row has that code; the name is the second selected column.
std::optional<QString> PixCharges::studentName(int codAlu) {
    QSqlQuery q = m_db.exec(QStringLiteral("select cod_alu, nome from alu where cod_alu=:cod_alu"),
                            {{QStringLiteral("cod_alu"), codAlu}});
    if (!q.next())
        return std::nullopt;
    return q.value(1).toString();
}

} // namespace nuvo
