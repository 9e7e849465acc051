#include "catalogue/copy_history.h"

#include "core/session.h"
#include "data/batch_statement.h"
#include "data/dialect.h"

#include <QSqlRecord>

namespace nuvo {

namespace {

const QString writtenOffMessage = QStringLiteral("Exemplar já foi Baixado!");

} // namespace

CopyHistory::CopyHistory(Session& session)
    : CopyHistory(session.BASE, session.prompter(), session.operator_code) {}

CopyHistory::CopyHistory(Database& db, Prompter& prompter, int operatorCode)
    : m_db(db), m_prompter(prompter), m_operatorCode(operatorCode) {}

QList<CopyStatus> CopyHistory::recordableStatuses() {
    QList<CopyStatus> statuses;
    m_db.forEach(QStringLiteral("select * from bib_situacaoexemplar where PossuiHistorico=1 "
                                "order by CodigoSituacaoExemplar"),
                 {}, [&](const QSqlRecord& row) {
                     statuses.append({row.value(QStringLiteral("CodigoSituacaoExemplar")).toInt(),
                                      row.value(QStringLiteral("Descricao")).toString()});
                 });
    return statuses;
}

QList<CopyHistoryEntry> CopyHistory::entries(int codigoTitulo, int codigoExemplar) {
    QList<CopyHistoryEntry> rows;
    m_db.forEach(QStringLiteral("select h.*, s.Descricao as situacao, u.login as usuario\n"
                                "from bib_exemplarhistorico h\n"
                                "left join bib_situacaoexemplar s on "
                                "s.CodigoSituacaoExemplar = h.CodigoSituacaoExemplar\n"
                                "left join usuarios u on u.cod_user = h.CodigoUsuario\n"
                                "where h.codigotitulo = :codigotitulo and h.codigoexemplar = "
                                ":codigoexemplar\n"
                                "order by h.Data, h.CodigoHistorico"),
                 {{QStringLiteral("codigotitulo"), codigoTitulo},
                  {QStringLiteral("codigoexemplar"), codigoExemplar}},
                 [&](const QSqlRecord& row) {
                     CopyHistoryEntry e;
                     e.CodigoHistorico = row.value(QStringLiteral("CodigoHistorico")).toInt();
                     e.codigotitulo = row.value(QStringLiteral("codigotitulo")).toInt();
                     e.codigoexemplar = row.value(QStringLiteral("codigoexemplar")).toInt();
                     e.Data = asDate(row.value(QStringLiteral("Data")));
                     const QVariant status = row.value(QStringLiteral("CodigoSituacaoExemplar"));
                     if (!status.isNull())
                         e.CodigoSituacaoExemplar = status.toInt();
                     e.Descricao = row.value(QStringLiteral("Descricao")).toString();
                     e.CodigoUsuario = row.value(QStringLiteral("CodigoUsuario")).toInt();
                     e.situacao = row.value(QStringLiteral("situacao")).toString();
                     e.usuario = row.value(QStringLiteral("usuario")).toString();
                     rows.append(e);
                 });
    return rows;
}

bool CopyHistory::mayAdd(int codigoTombo) {
    const QVariant status =
        m_db.scalar(QStringLiteral("select CodigoSituacaoExemplar from "
                                   "bib_exemplar where CodigoTombo = :CodigoTombo"),
                    {{QStringLiteral("CodigoTombo"), codigoTombo}});
    if (status.isNull())
        return false;
    if (status.toInt() == writtenOff) {
        m_prompter.show(writtenOffMessage, QStringLiteral("Alerta"), MessageIcon::Warning);
        return false;
    }
    return true;
}

bool CopyHistory::save(int codigoTombo, CopyHistoryEntry& entry) {
    entry.CodigoUsuario = m_operatorCode;
    if (entry.CodigoHistorico == 0)
        return add(codigoTombo, entry);
    return m_db.execute(QStringLiteral("update bib_exemplarhistorico set Data = :Data, "
                                       "CodigoSituacaoExemplar = :CodigoSituacaoExemplar, "
                                       "Descricao = :Descricao, CodigoUsuario = :CodigoUsuario\n"
                                       "where CodigoHistorico = :CodigoHistorico"),
                        {{QStringLiteral("Data"), dateOrNull(entry.Data)},
                         {QStringLiteral("CodigoSituacaoExemplar"),
                          keyOrNull(entry.CodigoSituacaoExemplar.value_or(0))},
                         {QStringLiteral("Descricao"), entry.Descricao},
                         {QStringLiteral("CodigoUsuario"), entry.CodigoUsuario},
                         {QStringLiteral("CodigoHistorico"), entry.CodigoHistorico}}) > 0;
}

bool CopyHistory::add(int codigoTombo, CopyHistoryEntry& entry) {
    const Params copy{
        {QStringLiteral("CodigoTombo"), codigoTombo},
        {QStringLiteral("status"), keyOrNull(entry.CodigoSituacaoExemplar.value_or(0))}};
    Transaction transaction(m_db);
    // Changing the copy first holds its row: a desk writing it off meanwhile either finishes
    // before (and this entry is refused) or waits for this one.
    const int changed = m_db.execute(
        QStringLiteral("update bib_exemplar set CodigoSituacaoExemplar = coalesce(\n"
                       "(select s.CodigoSituacaoExemplar from bib_situacaoexemplar s where "
                       "s.CodigoSituacaoExemplar = :status and s.PossuiHistorico = 1),\n"
                       "CodigoSituacaoExemplar)\n"
                       "where CodigoTombo = :CodigoTombo and CodigoSituacaoExemplar <> 6"),
        copy);
    if (changed == 0) {
        mayAdd(codigoTombo);
        return false;
    }
    QSqlQuery stored = m_db.exec(QStringLiteral("select CodigoTitulo, CodigoExemplar from "
                                                "bib_exemplar where CodigoTombo = :CodigoTombo"),
                                 copy);
    stored.next();
    entry.codigotitulo = stored.value(0).toInt();
    entry.codigoexemplar = stored.value(1).toInt();
    m_db.execute(QStringLiteral("insert into bib_exemplarhistorico (codigotitulo, "
                                "codigoexemplar, Data, CodigoSituacaoExemplar, Descricao, "
                                "CodigoUsuario)\n"
                                "values (:codigotitulo, :codigoexemplar, :Data, "
                                ":CodigoSituacaoExemplar, :Descricao, :CodigoUsuario)"),
                 {{QStringLiteral("codigotitulo"), entry.codigotitulo},
                  {QStringLiteral("codigoexemplar"), entry.codigoexemplar},
                  {QStringLiteral("Data"), dateOrNull(entry.Data)},
                  {QStringLiteral("CodigoSituacaoExemplar"),
                   keyOrNull(entry.CodigoSituacaoExemplar.value_or(0))},
                  {QStringLiteral("Descricao"), entry.Descricao},
                  {QStringLiteral("CodigoUsuario"), entry.CodigoUsuario}});
    entry.CodigoHistorico =
        m_db.scalar(QStringLiteral("select max(CodigoHistorico) from bib_exemplarhistorico where "
                                   "codigotitulo = :codigotitulo and codigoexemplar = "
                                   ":codigoexemplar"),
                    {{QStringLiteral("codigotitulo"), entry.codigotitulo},
                     {QStringLiteral("codigoexemplar"), entry.codigoexemplar}})
            .toInt();
    transaction.commit();
    return true;
}

void CopyHistory::remove(int codigoHistorico) {
    m_db.execute(QStringLiteral("delete from bib_exemplarhistorico where CodigoHistorico = "
                                ":CodigoHistorico"),
                 {{QStringLiteral("CodigoHistorico"), codigoHistorico}});
}

} // namespace nuvo
