/*
 * Keeps a copy's status history, whose entries are keyed by the title and the copy number rather
 * than by the accession number. It also lists the statuses an entry may record and decides whether
 * an entry may be added. `save` either edits an entry in place or goes through `add`. `add`
 * changes the copy's own status and inserts the entry in one transaction. `remove` deletes an
 * entry and, when that entry had written the copy off, puts back the status from before. Both
 * `add` and `remove` first write the copy row inside the transaction, so that other desks changing
 * the same copy wait for them.
 */
#include "catalogue/copy_history.h"

#include "core/session.h"
#include "data/batch_statement.h"
#include "data/dialect.h"

#include <QSqlRecord>

namespace nuvo {

namespace {

// Takes precedence over the lent and reserved reasons in `explainRefusal`.
const QString writtenOffMessage = QStringLiteral("Exemplar já foi Baixado!");
// The status a copy row carries while lent; a refusal also follows from an open loan row whatever
// the stored status.
constexpr int lentStatus = 2;

// The status an entry gives the copy: the one recorded when the history may record it, else the
// copy's own.
const QString recordedStatus = QStringLiteral(
    "coalesce((select s.CodigoSituacaoExemplar from bib_situacaoexemplar s where "
    "s.CodigoSituacaoExemplar = :status and s.PossuiHistorico = 1), CodigoSituacaoExemplar)");

} // namespace

// The operator code taken from the session is stamped on every entry that `save` writes.
CopyHistory::CopyHistory(Session& session)
    : CopyHistory(session.BASE, session.prompter(), session.operator_code) {}

CopyHistory::CopyHistory(Database& db, Prompter& prompter, int operatorCode)
    : m_db(db), m_prompter(prompter), m_operatorCode(operatorCode) {}

// Only statuses with PossuiHistorico = 1, in code order; an entry with any other status leaves the
// copy's own status as it is (see `recordedStatus`).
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

// Ordered by date and then by key, so entries of the same day keep the order they were added in.
// The left joins keep entries whose status or user no longer exists, with empty descriptions.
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
                     // A null status stays an empty optional instead of becoming 0.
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

// Shows the refusal's message as a side effect.
bool CopyHistory::mayAdd(int codigoTombo) {
    return !explainRefusal(codigoTombo);
}

// True when no entry may be added. One query reads the status, the count of open loans (no
// DataDevolucao) and the count of reservations. The reasons are tried in order: written off, then
// lent, then reserved. For example, a stored lent status with no open loan row still gives the
// lent message.
bool CopyHistory::explainRefusal(int codigoTombo) {
    QSqlQuery q = m_db.exec(
        QStringLiteral("select e.CodigoSituacaoExemplar,\n"
                       "(select count(*) from bib_retirada r where r.CodigoTombo = e.CodigoTombo "
                       "and r.DataDevolucao is null) as lent,\n"
                       "(select count(*) from bib_reserva v where v.CodigoTombo = e.CodigoTombo) "
                       "as reserved\n"
                       "from bib_exemplar e where e.CodigoTombo = :CodigoTombo"),
        {{QStringLiteral("CodigoTombo"), codigoTombo}});
    // Refused without a message.
    if (!q.next())
        return true; // deleted at another desk: there is nothing to record against
    QString reason;
    if (q.value(0).toInt() == writtenOff)
        reason = writtenOffMessage;
    else if (q.value(0).toInt() == lentStatus || q.value(1).toInt() > 0)
        reason = QStringLiteral("Exemplar emprestado: sua situação só pode ser alterada depois "
                                "da devolução.");
    else if (q.value(2).toInt() > 0)
        reason = QStringLiteral("Exemplar reservado: sua situação só pode ser alterada depois que "
                                "as reservas forem atendidas ou excluídas.");
    // Nothing to refuse, so nothing is shown.
    if (reason.isEmpty())
        return false;
    m_prompter.show(reason, QStringLiteral("Alerta"), MessageIcon::Warning);
    return true;
}

// An entry with key 0 is new and goes through `add`. A stored entry is rewritten by its key alone
// and leaves the copy's status untouched. The result is false when no row matched, for example
// after the entry was deleted at another desk.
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
    // Shared by the status update and by the read of the title and copy number.
    const Params copy{
        {QStringLiteral("CodigoTombo"), codigoTombo},
        {QStringLiteral("status"), keyOrNull(entry.CodigoSituacaoExemplar.value_or(0))}};
    {
        // When the update matches no row, the block ends without `commit`, and the explanation is
        // given only after it.
        Transaction transaction(m_db);
        // Changing the copy first holds its row: a desk writing it off, lending or reserving it
        // meanwhile either finishes before (and this entry is refused) or waits for this one.
        // The copy takes the status recorded unless it was written off, or unless the status
        // would change while the copy is lent or reserved.
        const int changed = m_db.execute(
            QStringLiteral(
                "update bib_exemplar set CodigoSituacaoExemplar = %1\n"
                "where CodigoTombo = :CodigoTombo and CodigoSituacaoExemplar <> 6 and\n"
                "(CodigoSituacaoExemplar = %1 or\n"
                "(CodigoSituacaoExemplar <> 2 and not exists (select 1 from bib_retirada r "
                "where r.CodigoTombo = bib_exemplar.CodigoTombo and r.DataDevolucao is null)\n"
                "and not exists (select 1 from bib_reserva v where v.CodigoTombo = "
                "bib_exemplar.CodigoTombo)))")
                .arg(recordedStatus),
            copy);
        // No row changed means the copy is written off, is lent or reserved while the status would
        // change, or no longer exists. For example, an entry whose status is not recordable still
        // gets inserted while the copy is lent, because `recordedStatus` yields the copy's own
        // status and the equality branch matches.
        if (changed > 0) {
            QSqlQuery stored =
                m_db.exec(QStringLiteral("select CodigoTitulo, CodigoExemplar from "
                                         "bib_exemplar where CodigoTombo = :CodigoTombo"),
                          copy);
            // The row was just updated inside this transaction, so it is there to read.
            stored.next();
            // The entry is keyed by the copy's current title and number, written back into `entry`
            // for the caller.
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
            // The new key is read back as the highest one for this title and copy number. The copy
            // row is held, so another `add` for the same copy cannot insert in between.
            entry.CodigoHistorico =
                m_db.scalar(QStringLiteral("select max(CodigoHistorico) from "
                                           "bib_exemplarhistorico where codigotitulo = "
                                           ":codigotitulo and codigoexemplar = :codigoexemplar"),
                            {{QStringLiteral("codigotitulo"), entry.codigotitulo},
                             {QStringLiteral("codigoexemplar"), entry.codigoexemplar}})
                    .toInt();
            transaction.commit();
            return true;
        }
    }
    // Told once nothing is held any more, so other desks are not kept waiting.
    explainRefusal(codigoTombo);
    // Reached whenever nothing was recorded, whether or not a message was shown.
    return false;
}

bool CopyHistory::remove(int codigoTombo, int codigoHistorico) {
    const Params keys{{QStringLiteral("CodigoTombo"), codigoTombo},
                      {QStringLiteral("CodigoHistorico"), codigoHistorico}};
    // Without a commit the holding update and the delete are not kept.
    Transaction transaction(m_db);
    // The copy is held first, so that its status and its entries are read as they stay.
    m_db.execute(QStringLiteral("update bib_exemplar set CodigoSituacaoExemplar = "
                                "CodigoSituacaoExemplar where CodigoTombo = :CodigoTombo"),
                 keys);
    // The entry's status, read only when the entry belongs to this copy; otherwise it is null, its
    // `toInt()` is 0, and no status is put back.
    const QVariant status =
        m_db.scalar(QStringLiteral("select h.CodigoSituacaoExemplar from bib_exemplarhistorico h, "
                                   "bib_exemplar e where h.CodigoHistorico = :CodigoHistorico and "
                                   "e.CodigoTombo = :CodigoTombo and h.codigotitulo = "
                                   "e.CodigoTitulo and h.codigoexemplar = e.CodigoExemplar"),
                    keys);
    // Deletes by the entry's key alone.
    const int deleted =
        m_db.execute(QStringLiteral("delete from bib_exemplarhistorico where CodigoHistorico = "
                                    ":CodigoHistorico"),
                     keys);
    if (deleted > 0 && status.toInt() == writtenOff) {
        // Written off by the entry just deleted, unless another entry writes it off too: the
        // status before is that of the latest entry left (statuses that are not recorded never
        // changed it), or available. The desk cannot have moved a written-off copy since.
        const QString entriesLeft = QStringLiteral(
            "from bib_exemplarhistorico h where h.codigotitulo = bib_exemplar.CodigoTitulo and "
            "h.codigoexemplar = bib_exemplar.CodigoExemplar");
        // For example, take entries with statuses X (recordable), Y (not recordable) and then a
        // written-off entry that is deleted. The copy returns to X. With no recordable entry left
        // it returns to 1. The update does nothing if another written-off entry remains or the
        // copy is no longer written off.
        m_db.execute(
            QStringLiteral("update bib_exemplar set CodigoSituacaoExemplar = coalesce(\n"
                           "(select h.CodigoSituacaoExemplar %1 and exists (select 1 from "
                           "bib_situacaoexemplar s where s.CodigoSituacaoExemplar = "
                           "h.CodigoSituacaoExemplar and s.PossuiHistorico = 1)\n"
                           "order by h.CodigoHistorico desc limit 1), 1)\n"
                           "where CodigoTombo = :CodigoTombo and CodigoSituacaoExemplar = 6 and "
                           "not exists (select 1 %1 and h.CodigoSituacaoExemplar = 6)")
                .arg(entriesLeft),
            keys);
    }
    transaction.commit();
    // True when the entry was deleted, whether or not the copy's status was put back.
    return deleted > 0;
}

} // namespace nuvo
