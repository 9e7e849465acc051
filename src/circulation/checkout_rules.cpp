/*
 * Decides and records loans at the circulation desk as copies are scanned for the patron loaded in
 * the visit. `enter` drives each scan: a copy the patron already holds is returned through
 * `ReturnRules`, otherwise the patron's limits are checked, the copy's facts are read and judged,
 * and the loan is written to the database and prepended to the visit's new loans. The visit
 * (`DeskVisit`) is the shared state: its patron, term, current loans and new loans are read here,
 * and `newLoans` and `copyLabel` are changed here. The remaining methods act on rows of `newLoans`
 * by index, and each does nothing when the row is out of range.
 */
#include "circulation/checkout_rules.h"

#include "circulation/calendar.h"
#include "circulation/copy_facts.h"
#include "circulation/return_rules.h"
#include "common/date_text.h"
#include "core/session.h"
#include "data/key_allocator.h"

#include <QSqlQuery>

namespace nuvo {

namespace {

// Title of plain messages that refuse a loan; the one below, with its leading space, is the title
// of questions that let the operator go on.
const QString limitsTitle = QStringLiteral("- LIMITES -");
const QString limitsQuestionTitle = QStringLiteral(" - LIMITES -");
// The one status description under which a copy may be lent.
const QString availableStatus = QStringLiteral("Disponivel");

// Values of the copy's `TipoEmprestimo`: a copy of the first kind is never lent, one of the second
// is lent only under a term of 0 days.
constexpr int neverLent = 3;
constexpr int consultationOnly = 2;

// Builds the desk's answer to one scan; by default the copy box is cleared afterwards.
CopyEntry stopped(CopyEntry::Result result, DeskFocus focus, bool clearCopyBox = true) {
    return {result, focus, clearCopyBox};
}

} // namespace

// The copy as `readCopy` takes it from `copyFacts`, field by field in the query's column order 0
// to 9. `situacao` is the status description compared with "Disponivel", and
// `CodigoSituacaoExemplar` is the status code that `writeLoan` requires to be unchanged when it
// takes the copy.
struct CheckoutRules::CopyFacts {
    int CodigoTombo = 0;
    QVariant CodigoArea;
    int TipoEmprestimo = 0;
    int CodigoTitulo = 0;
    int CodigoExemplar = 0;
    bool madic = false;
    QString Titulo;
    QString localizacao;
    QString Volume;
    QString situacao;
    int CodigoSituacaoExemplar = 0;
};

// Only references are kept, so the session, calendar, visit and return rules must outlive these
// rules.
CheckoutRules::CheckoutRules(Session& session, const Calendar& calendar, DeskVisit& visit,
                             ReturnRules& returns)
    : m_session(session), m_db(session.BASE), m_calendar(calendar), m_visit(visit),
      m_returns(returns) {}

// Every date stored or compared here comes from the session's clock, not from the system clock.
QDate CheckoutRules::today() const {
    return m_session.clock.today();
}

// The patron holding the copy on an open loan, as user type and user code; nullopt when the copy
// has no open loan.
std::optional<CheckoutRules::Holder> CheckoutRules::holderOf(int codigoTombo) {
    QSqlQuery holder = m_db.exec(
        QStringLiteral("select CodigoUsuario, CodigoTipoUsuario, CodigoRetirada from bib_retirada "
                       "where CodigoTombo=:CodigoTombo and DataDevolucao is null"),
        {{QStringLiteral("CodigoTombo"), codigoTombo}});
    if (!holder.next())
        return std::nullopt;
    return Holder{holder.value(1).toInt(), holder.value(0).toString()};
}

// Order matters: the scan-to-return check runs before the limits, so a patron over the limits can
// still hand a copy back by scanning it. The copy label is set before the copy's checks, so it
// stays set on most refusals; the reservation refusal clears it.
CopyEntry CheckoutRules::enter(int codigoTombo) {
    CopyEntry entry;
    if (returnByScanning(codigoTombo, entry))
        return entry;
    if (!withinPatronLimits())
        return stopped(CopyEntry::Result::Refused, DeskFocus::CopyBox);

    // An unknown accession number is refused and the focus is left where it is.
    const std::optional<CopyFacts> copy = readCopy(codigoTombo);
    if (!copy)
        return stopped(CopyEntry::Result::Refused, DeskFocus::Unchanged);
    m_visit.copyLabel = copy->Titulo + QLatin1Char(' ') + copy->Volume;
    if (!copyMayBeLent(*copy, entry))
        return entry;
    if (!writeLoan(*copy))
        return stopped(CopyEntry::Result::Refused, DeskFocus::Unchanged);
    return stopped(CopyEntry::Result::Lent, DeskFocus::Unchanged);
}

// A copy the loaded patron holds comes back at once, without a question.
bool CheckoutRules::returnByScanning(int codigoTombo, CopyEntry& entry) {
    // Looks only for an open loan held by the patron and user type of this visit; a loan of the
    // copy held by someone else is left to the copy checks below.
    const QVariant loan = m_db.scalar(
        QStringLiteral("select CodigoRetirada from bib_retirada where CodigoTombo=:Tombo and "
                       "CodigoUsuario=:Usuario\n"
                       "and CodigoTipoUsuario=:Tipo and DataDevolucao is null"),
        {{QStringLiteral("Tombo"), codigoTombo},
         {QStringLiteral("Usuario"), m_visit.patronCode},
         {QStringLiteral("Tipo"), m_visit.kind}});
    if (loan.isNull())
        return false;
    const QList<CurrentLoanRow>& loans = m_visit.currentLoans;
    // The open loan is found among the visit's current loans by its `CodigoRetirada`, giving the
    // row index that `returnRow` expects.
    const auto row = std::find_if(loans.cbegin(), loans.cend(), [&loan](const CurrentLoanRow& r) {
        return r.CodigoRetirada == loan.toInt();
    });
    // A loan made in this visit is on the new-loans grid: it is cancelled there, not returned.
    if (row == loans.cend()) {
        entry = stopped(CopyEntry::Result::Refused, DeskFocus::CopyBox);
        return true;
    }
    const int index = int(row - loans.cbegin());
    // The result is read back from the row: if `returnRow` did not mark it returned, the scan
    // counts as refused.
    m_returns.returnRow(index, true);
    entry = stopped(loans.at(index).returned() ? CopyEntry::Result::Returned
                                               : CopyEntry::Result::Refused,
                    DeskFocus::CopyBox);
    return true;
}

// Open loans under the selected term, unpaid fines and overdue loans: refused outright, or
// only asked about when the library works with soft limits.
bool CheckoutRules::withinPatronLimits() {
    // With soft limits each of the three checks becomes a yes/no question and answering no
    // refuses; without them the first check that fails shows a message and refuses. The checks run
    // in order, so the operator may be asked up to three times.
    const bool soft = m_session.soft_limits;
    Params p = m_visit.patronParams();
    p.insert(QStringLiteral("CodigoPrazo"), m_visit.term.CodigoPrazo);
    p.insert(QStringLiteral("today"), today());

    const int open = m_db.scalar(QStringLiteral("select count(CodigoRetirada) contador from "
                                                "bib_retirada where CodigoUsuario=:CodigoUsuario "
                                                "and CodigoTipoUsuario=:CodigoTipoUsuario and "
                                                "DataDevolucao is null and "
                                                "CodigoPrazo=:CodigoPrazo"),
                                 p)
                         .toInt();
    // The limit is reached, not only passed: with `LimiteEmp` 3 and 3 open loans under this term,
    // a fourth is refused or asked about.
    if (open >= m_visit.term.LimiteEmp) {
        if (!soft) {
            m_session.prompter().show(
                QStringLiteral("Limite de Exemplares do Usuário Ultrapassado: ") +
                    QString::number(open),
                limitsTitle);
            return false;
        }
        if (!m_session.prompter().ask(
                QStringLiteral("Limite de Exemplares do usuário ultrapassado!\r"
                               "Confirma o Empréstimo?"),
                limitsQuestionTitle))
            return false;
    }

    // A fine whose paid or discounted amount is unknown (NULL) is not counted. Amounts compare
    // in whole cents: the embedded database keeps money as binary fractions.
    const int fined = m_db.scalar(QStringLiteral("select count(CodigoRetirada) contador from "
                                                 "bib_retirada where CodigoUsuario=:CodigoUsuario "
                                                 "and CodigoTipoUsuario=:CodigoTipoUsuario and "
                                                 "round(ValorMulta * 100) > 0 and "
                                                 "round((ValorPago + ValorDesconto) * 100) = 0"),
                                  p)
                          .toInt();
    // Example: one loan with `ValorMulta` 2.50 and nothing paid or discounted counts as 1, and a
    // hard-limit library refuses the loan.
    if (fined > 0) {
        const QString text = QStringLiteral("Exemplares com Multa em aberto para este Usuário: ") +
                             QString::number(fined);
        if (!soft) {
            m_session.prompter().show(text, limitsTitle);
            return false;
        }
        if (!m_session.prompter().ask(text + QStringLiteral("\rConfirma o Empréstimo?"),
                                      limitsQuestionTitle))
            return false;
    }

    // Calendar days: a copy due yesterday is late even when yesterday was a holiday. Due dates
    // are compared as stored (a day before today's start), so only the open loans are looked at.
    const int late = m_db.scalar(QStringLiteral("select count(CodigoRetirada) contador from "
                                                "bib_retirada where CodigoUsuario=:CodigoUsuario "
                                                "and CodigoTipoUsuario=:CodigoTipoUsuario\n"
                                                "and DataDevolucao is null and "
                                                "DataPrevistaDevolucao < :today"),
                                 p)
                         .toInt();
    if (late > 0) {
        if (!soft) {
            m_session.prompter().show(QStringLiteral("Exemplares em Atraso para este Usuário: ") +
                                          QString::number(late),
                                      limitsTitle);
            return false;
        }
        if (!m_session.prompter().ask(QStringLiteral("Exemplares em atraso para este usuário: ") +
                                          QString::number(late) +
                                          QStringLiteral("\rConfirma o Empréstimo?"),
                                      limitsQuestionTitle))
            return false;
    }
    return true;
}

std::optional<CheckoutRules::CopyFacts> CheckoutRules::readCopy(int codigoTombo) {
    QSqlQuery q = copyFacts(m_db, codigoTombo);
    if (!q.next())
        return std::nullopt;
    CopyFacts copy;
    copy.CodigoTombo = codigoTombo;
    copy.CodigoArea = q.value(0);
    copy.TipoEmprestimo = q.value(1).toInt();
    copy.CodigoTitulo = q.value(2).toInt();
    copy.CodigoExemplar = q.value(3).toInt();
    copy.madic = q.value(4).toInt() != 0;
    copy.Titulo = q.value(5).toString();
    copy.localizacao = q.value(6).toString();
    copy.Volume = q.value(7).toString();
    copy.situacao = q.value(8).toString();
    copy.CodigoSituacaoExemplar = q.value(9).toInt();
    return copy;
}

bool CheckoutRules::copyMayBeLent(const CopyFacts& copy, CopyEntry& entry) {
    // The answer is set to a refusal with focus on the copy box before any check, so each early
    // `return false` below hands back that answer unless a branch changes it.
    entry = stopped(CopyEntry::Result::Refused, DeskFocus::CopyBox);
    if (copy.TipoEmprestimo == neverLent) {
        m_session.prompter().show(QStringLiteral("Exemplar Indisponível para Empréstimo!"),
                                  QStringLiteral("- Empréstimo -"));
        return false;
    }
    // A term of 0 days lends for consultation inside the library, so such copies may go.
    if (copy.TipoEmprestimo == consultationOnly && m_visit.term.prazo > 0) {
        m_session.prompter().show(QStringLiteral("Exemplar Marcado Somente para Consulta Local!"),
                                  QStringLiteral("- CONSULTA LOCAL -"));
        return false;
    }
    // Any status other than the available one refuses the copy, and the focus stays where it is
    // while the status is shown.
    if (copy.situacao != availableStatus) {
        showCopyStatus(copy.situacao);
        entry.focus = DeskFocus::Unchanged;
        return false;
    }

    // A `NovoEmprestimo` of 0 turns the check off. Example: with `NovoEmprestimo` 7 and the title
    // last returned 3 days ago, 3 < 7 and the loan is refused; with no earlier loan of the title
    // the query gives no row, `days` is null and the check passes.
    if (m_visit.term.NovoEmprestimo > 0) {
        // Only the most recent return of the title counts; an open loan of it counts as 0 days
        // and sorts last. Loans for consultation are left out.
        Params p = m_visit.patronParams();
        p.insert(QStringLiteral("CodigoTitulo"), copy.CodigoTitulo);
        p.insert(QStringLiteral("today"), today());
        const QVariant days = m_db.scalar(
            QStringLiteral("select coalesce(datediff_days(DataDevolucao, :today),0) as dias from "
                           "bib_retirada where CodigoUsuario=:CodigoUsuario\n"
                           "and CodigoTipoUsuario=:CodigoTipoUsuario and "
                           "CodigoTitulo=:CodigoTitulo and local=0 order by "
                           "case when DataDevolucao is null then 1 else 0 end, "
                           "DataDevolucao desc"),
            p);
        if (!days.isNull() && days.toInt() < m_visit.term.NovoEmprestimo) {
            m_session.prompter().show(QStringLiteral("Título Emprestado Recentemente: ") +
                                          QString::number(days.toInt()),
                                      limitsTitle);
            return false;
        }
    }

    // Copies marked `madic` and loans for consultation are not held to the area limit. The
    // question is asked whether or not the library works with soft limits.
    if (m_visit.term.prazo > 0 && !copy.madic) {
        const int inArea =
            m_db.scalar(QStringLiteral("select count(CodigoRetirada) contador from bib_retirada "
                                       "r, bib_titulo t\n"
                                       "where t.CodigoTitulo=r.CodigoTitulo and "
                                       "r.DataDevolucao is null and t.Codigoarea=:CodigoArea and\n"
                                       "r.CodigoUsuario=:CodigoUsuario and "
                                       "r.CodigoTipoUsuario=:Tipo"),
                        {{QStringLiteral("CodigoArea"), copy.CodigoArea},
                         {QStringLiteral("CodigoUsuario"), m_visit.patronCode},
                         {QStringLiteral("Tipo"), m_visit.kind}})
                .toInt();
        // Unlike the other questions, answering yes here cancels the loan and answering no lends
        // the copy anyway. Example: `LimiteArea` 2 and 2 open loans in the copy's area asks the
        // question.
        if (inArea >= m_visit.term.LimiteArea &&
            m_session.prompter().ask(QStringLiteral("Limite de Exemplar(es) por Área Ultrapassado!"
                                                    "\rCancelar o Empréstimo?"),
                                     limitsQuestionTitle))
            return false;
    }

    // Only the first patron in the copy's queue may take it.
    bool reservedForAnother = false;
    {
        QSqlQuery queue = m_db.exec(QStringLiteral("select CodigoTipoUsuario, CodigoUsuario from "
                                                   "bib_reserva where CodigoTombo=:CodigoTombo "
                                                   "order by DataReserva, CodigoReserva"),
                                    {{QStringLiteral("CodigoTombo"), copy.CodigoTombo}});
        // Only the head of the queue, ordered by reservation date and then key, is compared with
        // the visit's patron; a copy with no reservations passes.
        reservedForAnother = queue.next() && !(queue.value(0).toInt() == m_visit.kind &&
                                               queue.value(1).toInt() == m_visit.patronCode);
    }
    if (reservedForAnother) {
        // The list opens only when the operator says yes and a handler has been set; the loan is
        // refused either way.
        if (m_session.prompter().ask(QStringLiteral("Exemplar Reservado para outro usuário!\r"
                                                    "Quer visualizar a lista de Reservas dele?"),
                                     QStringLiteral("RESERVA")) &&
            openReservationList)
            openReservationList(copy.CodigoTombo);
        m_visit.copyLabel.clear();
        return false;
    }
    return true;
}

// The loan row, the copy on loan and the audit row are stored together or not at all.
bool CheckoutRules::writeLoan(const CopyFacts& copy) {
    // The loan is dated with one reading of today, so the loan date and the due date computed from
    // it agree even across midnight.
    const QDate day = today();
    NewLoanRow row;
    row.CodigoTombo = copy.CodigoTombo;
    row.Titulo = copy.Titulo;
    row.Volume = copy.Volume;
    // The due date counts calendar days from today and then skips non-working days through the
    // calendar.
    row.DataDevolucao = m_calendar.dueDate(m_visit.term.prazo, day);
    row.Local = copy.localizacao;
    // A term of 0 days makes this a loan for consultation inside the library, stored as `local` =
    // 1.
    row.consultaLocal = m_visit.term.prazo == 0;

    bool taken = false;
    try {
        Transaction transaction(m_db);
        // The copy is taken first: a second desk lending it at the same moment waits here and
        // then finds it no longer in the status it read, or out on the loan just made, so it
        // lends nothing. A copy with an open loan is never taken, whatever its status says.
        taken = m_db.execute(
                    QStringLiteral("update bib_exemplar set CodigoSituacaoExemplar=2 "
                                   "where\n"
                                   "CodigoTombo=:CodigoTombo and "
                                   "CodigoSituacaoExemplar=:CodigoSituacaoExemplar and\n"
                                   "not exists (select 1 from bib_retirada r where "
                                   "r.CodigoTombo=bib_exemplar.CodigoTombo and "
                                   "r.DataDevolucao is null)"),
                    {{QStringLiteral("CodigoTombo"), copy.CodigoTombo},
                     {QStringLiteral("CodigoSituacaoExemplar"), copy.CodigoSituacaoExemplar}}) == 0;
        // The update changed no row only when the copy had left the status read earlier or already
        // had an open loan; the loan is then not written.
        if (!taken) {
            // The key allocator supplies `CodigoRetirada` and runs the insert with it; the key it
            // returns is kept on the grid row so the loan can later be cancelled or its due date
            // changed.
            row.CodigoRetirada = KeyAllocator(m_db).insert(
                QStringLiteral("bib_retirada"), QStringLiteral("CodigoRetirada"), [&](int key) {
                    m_db.execute(
                        QStringLiteral(
                            "insert into bib_retirada\n"
                            "(CodigoRetirada, CodigoTitulo, CodigoExemplar, CodigoTombo, "
                            "DataRetirada, DataPrevistaDevolucao, CodigoUsuario, "
                            "CodigoTipoUsuario, CodigoPrazo, local) values\n"
                            "(:CodigoRetirada, :CodigoTitulo, :CodigoExemplar, :CodigoTombo, "
                            ":DataRetirada, :DataPrevistaDevolucao, :CodigoUsuario, "
                            ":CodigoTipoUsuario, :CodigoPrazo, :local)"),
                        {{QStringLiteral("CodigoRetirada"), key},
                         {QStringLiteral("CodigoTitulo"), copy.CodigoTitulo},
                         {QStringLiteral("CodigoExemplar"), copy.CodigoExemplar},
                         {QStringLiteral("CodigoTombo"), copy.CodigoTombo},
                         {QStringLiteral("DataRetirada"), day},
                         {QStringLiteral("DataPrevistaDevolucao"), row.DataDevolucao},
                         {QStringLiteral("CodigoUsuario"), m_visit.patronCode},
                         {QStringLiteral("CodigoTipoUsuario"), m_visit.kind},
                         {QStringLiteral("CodigoPrazo"), m_visit.term.CodigoPrazo},
                         {QStringLiteral("local"), row.consultaLocal ? 1 : 0}});
                });
            // The audit row records the database's own time and the operator's login.
            m_db.execute(QStringLiteral("insert into BIB_Emprestimo (CodigoRetirada, Data, "
                                        "Usuario) values (:CodigoRetirada, getdate(), :usuario)"),
                         {{QStringLiteral("CodigoRetirada"), row.CodigoRetirada},
                          {QStringLiteral("usuario"), m_session.operator_login}});
            // Committed only after the status update, the loan and the audit row all succeeded
            // inside the transaction.
            transaction.commit();
        }
    } catch (const DatabaseError& e) {
        // Another open loan of the copy: at most one may exist.
        if (!e.isUniqueViolation())
            throw;
        // The unique violation is treated like a lost race for the copy: its status is shown and
        // nothing is lent. Any other database error propagates to the caller.
        taken = true;
    }
    if (taken) {
        // Shown once nothing is held any more, so other desks are not kept waiting. A copy out
        // on a loan is on loan, whatever status another program left on it.
        showCopyStatus(
            m_db.scalar(QStringLiteral("select s.descricao from bib_exemplar e, "
                                       "bib_situacaoexemplar s where "
                                       "s.CodigoSituacaoExemplar=case when exists (select 1 from "
                                       "bib_retirada r where r.CodigoTombo=e.CodigoTombo and "
                                       "r.DataDevolucao is null) then 2 else "
                                       "e.CodigoSituacaoExemplar end and "
                                       "e.CodigoTombo=:CodigoTombo"),
                        {{QStringLiteral("CodigoTombo"), copy.CodigoTombo}})
                .toString());
        return false;
    }
    // New loans are prepended, so the latest one is row 0 of the new-loans grid; the row indexes
    // that the methods below take refer to this order.
    m_visit.newLoans.prepend(row);
    return true;
}

void CheckoutRules::showCopyStatus(const QString& situacao) {
    m_session.prompter().show(QStringLiteral("Exemplar ") + situacao +
                                  QStringLiteral("!\rVerifique os detalhes no cadastro de "
                                                 "Títulos/Exemplares."),
                              QStringLiteral("- Situação do Exemplar -"));
}

// The copy goes back to status 1. Called by `cancelNewLoan` inside its transaction.
void CheckoutRules::deleteLoan(const NewLoanRow& loan) {
    // The loan's audit row goes with it.
    m_db.execute(QStringLiteral("delete from bib_retirada where CodigoRetirada=:CodigoRetirada"),
                 {{QStringLiteral("CodigoRetirada"), loan.CodigoRetirada}});
    m_db.execute(QStringLiteral("update bib_exemplar set CodigoSituacaoExemplar=1 where "
                                "CodigoTombo=:CodigoTombo"),
                 {{QStringLiteral("CodigoTombo"), loan.CodigoTombo}});
}

// Removes each reservation this patron holds on the loan's copy, matched by user type, user code
// and accession number.
void CheckoutRules::useUpReservation(const NewLoanRow& loan) {
    Params p = m_visit.patronParams();
    p.insert(QStringLiteral("CodigoTombo"), loan.CodigoTombo);
    m_db.execute(QStringLiteral("delete from bib_reserva\n"
                                "where CodigoUsuario=:CodigoUsuario and "
                                "CodigoTipoUsuario=:CodigoTipoUsuario and "
                                "CodigoTombo=:CodigoTombo"),
                 p);
}

void CheckoutRules::cancelNewLoan(int row) {
    if (row < 0 || row >= m_visit.newLoans.size())
        return;
    // The database rows go first and the grid row is dropped only after the commit, so an error
    // thrown while deleting leaves the new loan listed.
    Transaction transaction(m_db);
    deleteLoan(m_visit.newLoans.at(row));
    transaction.commit();
    m_visit.newLoans.removeAt(row);
}

bool CheckoutRules::changeDueDate(int row, const QString& text) {
    if (row < 0 || row >= m_visit.newLoans.size())
        return false;
    // An unreadable date is refused with a message and nothing is stored.
    const QDate date = dayFromText(text);
    if (!date.isValid()) {
        m_session.prompter().show(QStringLiteral("Erro: '%1' não é uma data válida").arg(text));
        return false;
    }
    try {
        m_db.execute(QStringLiteral("update bib_retirada set DataPrevistaDevolucao=:data\n"
                                    "where CodigoRetirada=:i"),
                     {{QStringLiteral("data"), date},
                      {QStringLiteral("i"), m_visit.newLoans.at(row).CodigoRetirada}});
    } catch (const DatabaseError& e) {
        m_session.prompter().show(QStringLiteral("Erro: ") + e.text());
        return false;
    }
    // The visit's copy is changed only once the database accepted the new date, so a failed update
    // leaves the grid showing the stored due date.
    m_visit.newLoans[row].DataDevolucao = date;
    return true;
}

bool CheckoutRules::askDueDate(int row) {
    if (row < 0 || row >= m_visit.newLoans.size())
        return false;
    QString text;
    // When the operator cancels the input box, nothing changes and false is returned.
    if (!m_session.prompter().input(QStringLiteral("Informar a Data"),
                                    QStringLiteral("Digite a data de devolução no formato "
                                                   "dd/mm/aaaa"),
                                    text))
        return false;
    return changeDueDate(row, text);
}

} // namespace nuvo
