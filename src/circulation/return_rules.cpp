/*
 * Carries out the desk's return and renewal actions on the visit's current-loan rows and writes
 * them to the database. A checkbox change goes through loanForBox, which finds the row and refuses
 * it when the opposite action already happened in the visit. returnRow or renewRow then writes
 * inside a transaction and updates the row in memory only after the commit. returnAll gives every
 * non-renewed row its own transaction and records any reservation hold in the visit. The undo
 * methods reverse these writes under a transaction the caller holds.
 */
#include "circulation/return_rules.h"

#include "circulation/calendar.h"
#include "core/session.h"

#include <QSqlQuery>

namespace nuvo {

namespace {

// The loan of the row whose box was ticked or cleared; null when the row is out of range, or
// when the other box's action was done in this visit: a copy is not both renewed and returned in
// one visit, so the box of what was done stays ticked and this one clear.
CurrentLoanRow* loanForBox(QList<CurrentLoanRow>& loans, int row, bool CurrentLoanRow::*box,
                           bool CurrentLoanRow::*otherBox,
                           bool (CurrentLoanRow::*otherDone)() const) {
    // An index outside the current list does nothing, so a stale grid row cannot reach a loan.
    if (row < 0 || row >= loans.size())
        return nullptr;
    CurrentLoanRow& loan = loans[row];
    // Member pointers let one routine serve both boxes: for returnRow the box is devol and
    // otherDone is renewed, and for renewRow the roles swap. A row renewed earlier in the visit
    // gets devol cleared and renov set back.
    if ((loan.*otherDone)()) {
        loan.*box = false;
        loan.*otherBox = true;
        return nullptr;
    }
    return &loan;
}

} // namespace

ReturnRules::ReturnRules(Session& session, const Calendar& calendar, DeskVisit& visit)
    : m_session(session), m_db(session.BASE), m_calendar(calendar), m_visit(visit),
      m_fines(session.BASE) {}

QDate ReturnRules::today() const {
    return m_session.clock.today();
}

double ReturnRules::fineOfReturn(const CurrentLoanRow& row) {
    // The fine depends on the visit's patron kind and code, the session's school year, the copy
    // and its days late, at the per-day rate of the term selected in the visit.
    return m_fines.returnFine(m_visit.kind, m_visit.patronCode, m_session.school_year,
                              row.CodigoTombo, row.DiasDeAtraso, m_visit.term.MultaDia);
}

// The loan closed with its fine and the copy back on the shelf; false, with nothing written, when
// the loan was returned meanwhile at another desk (a return of this visit is written again). The
// copy is freed only while no other loan of it is open. The caller holds the transaction.
bool ReturnRules::writeReturn(const CurrentLoanRow& loan, const QDate& day, double fine) {
    // execute returns the number of rows changed. The :DesteAtendimento flag lets a loan already
    // returned in this visit be written again; any other closed loan matches nothing and gives 0.
    const int closed = m_db.execute(
        QStringLiteral("update bib_retirada set DataDevolucao=:Data, ValorMulta=:Multa "
                       "where CodigoRetirada=:CodigoRetirada and "
                       "(DataDevolucao is null or :DesteAtendimento=1)"),
        {{QStringLiteral("Data"), day},
         {QStringLiteral("Multa"), fine},
         {QStringLiteral("CodigoRetirada"), loan.CodigoRetirada},
         {QStringLiteral("DesteAtendimento"), loan.returned() ? 1 : 0}});
    // Zero rows means the loan was closed elsewhere, and the copy's status is left untouched.
    if (closed != 1)
        return false;
    // The subquery runs after the update above, so the loan just closed no longer counts as open;
    // a second open loan of the copy keeps the status as it is.
    m_db.execute(QStringLiteral("update bib_exemplar set CodigoSituacaoExemplar=1 where "
                                "CodigoTombo=:CodigoTombo and not exists (select 1 from "
                                "bib_retirada where CodigoTombo=:CodigoTombo and "
                                "DataDevolucao is null)"),
                 {{QStringLiteral("CodigoTombo"), loan.CodigoTombo}});
    return true;
}

void ReturnRules::returnRow(int row, bool ticked) {
    CurrentLoanRow* const found = loanForBox(m_visit.currentLoans, row, &CurrentLoanRow::devol,
                                             &CurrentLoanRow::renov, &CurrentLoanRow::renewed);
    if (!found)
        return;
    CurrentLoanRow& loan = *found;
    // A box being cleared, or a row already returned, writes nothing. The last line then restores
    // the box from the row's state.
    if (ticked && !loan.returned()) {
        // The date and the fine are fixed before the write, and the same values are copied into
        // the row after the commit.
        const QDate day = today();
        const double fine = fineOfReturn(loan);
        Transaction transaction(m_db);
        // For a loan closed elsewhere the transaction ends without a commit and the box is
        // cleared; the row's return date stays empty.
        if (!writeReturn(loan, day, fine)) {
            m_session.prompter().show(
                QStringLiteral("Este exemplar já foi devolvido em outra estação!"));
            loan.devol = false;
            return;
        }
        // The audit row takes its time from the database's getdate(), while the loan takes the
        // session clock's date.
        m_db.execute(QStringLiteral("insert into BIB_Devolucao (CodigoRetirada, Data, Usuario) "
                                    "values (:CodigoRetirada, getdate(), :usuario)"),
                     {{QStringLiteral("CodigoRetirada"), loan.CodigoRetirada},
                      {QStringLiteral("usuario"), m_session.operator_login}});
        transaction.commit();
        // The row changes only after the commit, so a thrown DatabaseError leaves it showing the
        // loan still open.
        loan.DataDevolucao = day;
        loan.ValorMulta = fine;
    }
    // Only "Cancelar Transações" undoes a return.
    loan.devol = loan.returned();
}

// Shows why the loan cannot be renewed now; false when it can.
bool ReturnRules::renewalRefused(const CurrentLoanRow& loan) {
    // The checks run in this order, and the first that refuses shows its own message: local
    // consultation, lateness, the renewal limit, then any reservation.
    if (loan.consultaLocal) {
        m_session.prompter().show(
            QStringLiteral("Consulta Local!\rNão será possível a renovação."));
        return true;
    }
    if (loan.DiasDeAtraso > 0) {
        // Without soft limits a late copy is refused outright. With them the operator may confirm
        // and go on to the remaining checks.
        if (!m_session.soft_limits) {
            m_session.prompter().show(QStringLiteral("Exemplar com a Devolução em Atraso!"));
            return true;
        }
        if (!m_session.prompter().ask(
                QStringLiteral("Exemplar com a devolução em atraso!\rConfirma a renovação?"),
                QStringLiteral(" - LIMITES -")))
            return true;
    }
    // Renewals may carry the due date up to a number of calendar days after checkout; the last
    // renewal allowed may take it beyond.
    if (m_visit.term.LimiteRenovaMultiplas > 0) {
        // Days from checkout to the current due date, 0 when either is null. With
        // LimiteRenovaMultiplas 30, a loan due 28 days after checkout may still be renewed (28 <
        // 30); at 30 it is refused.
        const int days =
            m_db.scalar(QStringLiteral("select coalesce(datediff_days(DataRetirada, "
                                       "DataPrevistaDevolucao),0) as dias from bib_retirada "
                                       "where CodigoRetirada=:CodigoRetirada"),
                        {{QStringLiteral("CodigoRetirada"), loan.CodigoRetirada}})
                .toInt();
        if (days >= m_visit.term.LimiteRenovaMultiplas) {
            m_session.prompter().show(
                QStringLiteral("Renovações esgotadas pelo Limite estabelecido!"));
            return true;
        }
    }
    // Any reservation blocks the renewal, one by this same patron included.
    if (m_db.exec(QStringLiteral("select CodigoReserva from bib_reserva where "
                                 "CodigoTombo=:CodigoTombo"),
                  {{QStringLiteral("CodigoTombo"), loan.CodigoTombo}})
            .next()) {
        m_session.prompter().show(QStringLiteral("Exemplar Reservado!"),
                                  QStringLiteral("- RESERVA -"), MessageIcon::Information);
        return true;
    }
    return false;
}

void ReturnRules::renewRow(int row, bool ticked) {
    CurrentLoanRow* const found = loanForBox(m_visit.currentLoans, row, &CurrentLoanRow::renov,
                                             &CurrentLoanRow::devol, &CurrentLoanRow::returned);
    if (!found)
        return;
    CurrentLoanRow& loan = *found;
    // Nothing is attempted for a box being cleared, for a loan already renewed in this visit, or
    // for one a rule refuses.
    if (ticked && !loan.renewed() && !renewalRefused(loan)) {
        const QDate day = today();
        // Plain calendar days: weekends and holidays do not move a renewal's due date.
        const QDate newDue = day.addDays(m_visit.term.LimiteRenova);
        bool renewedToday = false;
        bool returnedElsewhere = false;
        // The try encloses the transaction, so a unique violation raised by the insert is caught
        // after the Transaction has gone out of scope without a commit.
        try {
            Transaction transaction(m_db);
            // The old due date is stored in DataPrevista, where dueDateBeforeRenewal later finds
            // it so undoRenewal can put it back.
            m_db.execute(QStringLiteral("insert into bib_renovacao (CodigoRetirada, "
                                        "DataRenovacao, DataPrevista, DataPrevistaNova, Usuario, "
                                        "Local)\n"
                                        "values (:CodigoRetirada, :Data, :DataPrevista, "
                                        ":DataPrevistaNova, :Usuario, :Local)"),
                         {{QStringLiteral("CodigoRetirada"), loan.CodigoRetirada},
                          {QStringLiteral("Data"), day},
                          {QStringLiteral("DataPrevista"), loan.DataPrevista},
                          {QStringLiteral("DataPrevistaNova"), newDue},
                          {QStringLiteral("Usuario"), m_session.operator_login},
                          {QStringLiteral("Local"), QStringLiteral("LAN")}});
            // Only a loan still open: one returned meanwhile at another desk is left as it is.
            returnedElsewhere =
                m_db.execute(QStringLiteral("update bib_retirada set DataPrevistaDevolucao=:Data "
                                            "where CodigoRetirada=:CodigoRetirada and "
                                            "DataDevolucao is null"),
                             {{QStringLiteral("Data"), newDue},
                              {QStringLiteral("CodigoRetirada"), loan.CodigoRetirada}}) == 0;
            // When the loan was returned elsewhere, the renewal row is not committed either.
            if (!returnedElsewhere)
                transaction.commit();
        } catch (const DatabaseError& e) {
            // A loan is renewed at most once a day.
            if (!e.isUniqueViolation())
                throw;
            // Any other database error has already been rethrown to the caller above.
            renewedToday = true;
        }
        if (returnedElsewhere) {
            m_session.prompter().show(
                QStringLiteral("Este exemplar já foi devolvido em outra estação!"));
        } else if (renewedToday) {
            m_session.prompter().show(
                QStringLiteral("Já foi Realizada a Renovação deste Exemplar nesta Data!"));
        } else {
            // The row changes only after a successful commit; both refusals leave it as it was.
            loan.DataRenovacao = day;
            loan.DataPrevista = newDue;
        }
    }
    // Only "Cancelar Transações" undoes a renewal.
    loan.renov = loan.renewed();
}

void ReturnRules::returnAll() {
    // One date serves every row this action returns.
    const QDate day = today();
    QStringList returnedElsewhere;
    for (CurrentLoanRow& loan : m_visit.currentLoans) {
        // Only the in-memory renov flag is tested, so rows already returned are not skipped and
        // are written again by writeReturn.
        if (loan.renov)
            continue;
        // The fine here comes from the desk's fines-apply flag and the copy, not from
        // fineOfReturn. Three days late at MultaDia 0.50 gives FinePolicy::amount(3, 0.50) when
        // the flag allows it, otherwise 0.
        const double fine = m_fines.finedUnderDeskFlag(m_visit.finesApply, loan.CodigoTombo)
                                ? FinePolicy::amount(loan.DiasDeAtraso, m_visit.term.MultaDia)
                                : 0;
        // Each copy gets its own transaction, so a copy returned elsewhere does not stop the
        // others.
        Transaction transaction(m_db);
        // A copy closed at another desk is collected for one message at the end, and its
        // transaction ends without a commit.
        if (!writeReturn(loan, day, fine)) {
            returnedElsewhere << QString::number(loan.CodigoTombo);
            continue;
        }
        // The hold shares the return's transaction, so both commit together. It is added to the
        // visit only after the commit, so an undo finds only holds that were stored.
        const std::optional<ReservationHold> hold = holdEarliestReservation(loan.CodigoTombo);
        transaction.commit();
        if (hold)
            m_visit.holds.append(*hold);
        loan.devol = true;
        loan.DataDevolucao = day;
        loan.ValorMulta = fine;
    }
    // One message lists every copy that could not be returned, e.g. "...: 1234, 5678".
    if (!returnedElsewhere.isEmpty())
        m_session.prompter().show(QStringLiteral("Exemplares já devolvidos em outra estação: ") +
                                  returnedElsewhere.join(QStringLiteral(", ")));
}

std::optional<ReservationHold> ReturnRules::holdEarliestReservation(int codigoTombo) {
    // The earliest reservation comes first by DataReserva, and CodigoReserva breaks ties between
    // reservations made at the same moment.
    QSqlQuery earliest =
        m_db.exec(QStringLiteral("select CodigoReserva, DataLimiteReserva from bib_reserva where "
                                 "CodigoTombo=:CodigoTombo order by DataReserva, CodigoReserva"),
                  {{QStringLiteral("CodigoTombo"), codigoTombo}});
    if (!earliest.next())
        return std::nullopt;
    // The previous limit is kept as a QVariant, possibly null, so undoHold can restore exactly
    // that value. The new limit is the calendar's due date one day after today.
    const ReservationHold hold{earliest.value(0).toInt(), earliest.value(1),
                               m_calendar.dueDate(1, today())};
    m_db.execute(QStringLiteral("update bib_reserva set DataLimiteReserva=:Data where "
                                "CodigoReserva=:CodigoReserva"),
                 {{QStringLiteral("Data"), hold.limit},
                  {QStringLiteral("CodigoReserva"), hold.CodigoReserva}});
    return hold;
}

void ReturnRules::undoHold(const ReservationHold& hold) {
    // Matching on the hold's own limit means that a second undo, or one after the limit was
    // changed elsewhere, updates no row.
    m_db.execute(QStringLiteral("update bib_reserva set DataLimiteReserva=:Antes where "
                                "CodigoReserva=:CodigoReserva and DataLimiteReserva=:Data"),
                 {{QStringLiteral("Antes"), hold.previousLimit},
                  {QStringLiteral("CodigoReserva"), hold.CodigoReserva},
                  {QStringLiteral("Data"), hold.limit}});
}

QVariant ReturnRules::dueDateBeforeRenewal(const CurrentLoanRow& row) {
    // The renewal is found by loan and renewal date. With at most one renewal per loan per day,
    // this picks the renewal made in this visit.
    return m_db.scalar(QStringLiteral("select DataPrevista from bib_renovacao where "
                                      "CodigoRetirada=:CodigoRetirada and "
                                      "DataRenovacao=:Data"),
                       {{QStringLiteral("CodigoRetirada"), row.CodigoRetirada},
                        {QStringLiteral("Data"), row.DataRenovacao}});
}

void ReturnRules::undoRenewal(const CurrentLoanRow& row, const QVariant& dueDateBefore) {
    const Params loan{{QStringLiteral("CodigoRetirada"), row.CodigoRetirada}};
    Params renewal = loan;
    renewal.insert(QStringLiteral("data"), row.DataRenovacao);
    // The renewal row is deleted even when no earlier due date was supplied.
    m_db.execute(QStringLiteral("delete from bib_renovacao where "
                                "CodigoRetirada=:CodigoRetirada and DataRenovacao=:data"),
                 renewal);
    // Without its renewal row the due date before the renewal is unknown: it stays.
    if (!dueDateBefore.isNull()) {
        Params due = loan;
        due.insert(QStringLiteral("Data"), dueDateBefore);
        m_db.execute(QStringLiteral("update bib_retirada set DataPrevistaDevolucao=:Data "
                                    "where CodigoRetirada=:CodigoRetirada"),
                     due);
    }
}

void ReturnRules::undoReturn(const CurrentLoanRow& row) {
    // Both updates run unconditionally, the first by loan and the second by copy, whatever values
    // were there before.
    m_db.execute(QStringLiteral("update bib_retirada set DataDevolucao=null, "
                                "ValorMulta=0 where CodigoRetirada=:CodigoRetirada"),
                 {{QStringLiteral("CodigoRetirada"), row.CodigoRetirada}});
    m_db.execute(QStringLiteral("update bib_exemplar set CodigoSituacaoExemplar=2 where "
                                "CodigoTombo=:CodigoTombo"),
                 {{QStringLiteral("CodigoTombo"), row.CodigoTombo}});
}

} // namespace nuvo
