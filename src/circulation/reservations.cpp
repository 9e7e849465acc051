/*
 * Applies the reservation window's rules. reserve reads the copy and checks its loan type and
 * status, then the patron, a duplicate reservation of the title and an open loan of the copy by
 * the same patron. Only after the operator confirms does it insert the row under a freshly
 * allocated key. A failed check stops at once with its own Result, and several show a message
 * through the session prompter first. deleteReservation asks, then logs and deletes in one
 * transaction.
 */
#include "circulation/reservations.h"

#include "circulation/copy_facts.h"
#include "core/session.h"
#include "data/key_allocator.h"
#include "shell/activity_log.h"

#include <QSqlQuery>

namespace nuvo {

namespace {

// The first two are compared with the copy's TipoEmprestimo in reserve; the third is the event
// code passed to the library log when a reservation is deleted.
constexpr int neverLent = 3;
constexpr int consultationOnly = 2;
constexpr int reservationDeleted = 20;

// The status descriptions under which a copy may be reserved.
const QString available = QStringLiteral("Disponivel");
const QString onLoan = QStringLiteral("Emprestado");
const QString reserved = QStringLiteral("Reservado");

// Ignores surrounding spaces and letter case in the stored status, so " emprestado " matches
// onLoan.
bool isStatus(const QString& situacao, const QString& status) {
    return situacao.trimmed().compare(status, Qt::CaseInsensitive) == 0;
}

// The code box holds digits only; a number too long for a code matches nobody.
std::optional<int> patronCode(const QString& codeText) {
    // toInt fails on empty text, on non-digits and on values beyond int range, and each of these
    // gives nullopt; "  42 " gives 42.
    bool ok = false;
    const int code = codeText.trimmed().toInt(&ok);
    return ok ? std::optional<int>(code) : std::nullopt;
}

} // namespace

// Holds only the copy columns reserve needs: the loan type, the title key used by the duplicate
// check and the insert, and the parts of the label.
struct Reservations::Copy {
    int TipoEmprestimo = 0;
    int CodigoTitulo = 0;
    QString Titulo;
    QString Volume;
    QString situacao;
};

// The queries and the patron directory both work on the session's BASE database.
Reservations::Reservations(Session& session)
    : m_session(session), m_db(session.BASE), m_directory(session.BASE) {}

bool Reservations::hasRow(const QString& sql, const Params& params) {
    // True when the query returns at least one row; the row's contents are never read.
    return m_db.exec(sql, params).next();
}

QList<PatronKindRow> Reservations::kinds() {
    return m_directory.kinds();
}

std::optional<QList<PatronChoice>> Reservations::searchList(int kind) {
    return m_directory.everyPatronByName(kind);
}

// Text that is not a code returns none without a directory lookup.
std::optional<QString> Reservations::patronName(int kind, const QString& codeText) {
    const std::optional<int> code = patronCode(codeText);
    if (!code)
        return std::nullopt;
    return m_directory.patronName(kind, *code);
}

std::optional<Reservations::Copy> Reservations::readCopy(int codigoTombo) {
    QSqlQuery q = copyFacts(m_db, codigoTombo);
    // An unknown accession number gives nullopt, which reserve reports as CopyNotFound with an
    // empty label.
    if (!q.next())
        return std::nullopt;
    Copy copy;
    copy.TipoEmprestimo = q.value(QStringLiteral("TipoEmprestimo")).toInt();
    copy.CodigoTitulo = q.value(QStringLiteral("CodigoTitulo")).toInt();
    copy.Titulo = q.value(QStringLiteral("Titulo")).toString();
    copy.Volume = q.value(QStringLiteral("Volume")).toString();
    copy.situacao = q.value(QStringLiteral("situacao")).toString();
    return copy;
}

ReserveOutcome Reservations::reserve(int kind, const QString& codeText, int codigoTombo) {
    using Result = ReserveOutcome::Result;
    ReserveOutcome outcome;
    const std::optional<Copy> copy = readCopy(codigoTombo);
    if (!copy) {
        outcome.result = Result::CopyNotFound;
        return outcome;
    }
    // The label is built before any rule runs, so every outcome after CopyNotFound carries it,
    // e.g. "Title 1 Emprestado".
    outcome.copyLabel =
        copy->Titulo + QLatin1Char(' ') + copy->Volume + QLatin1Char(' ') + copy->situacao;
    // Sets the result and returns a copy of the outcome, so each early exit keeps the label built
    // so far.
    const auto stop = [&outcome](Result result) {
        outcome.result = result;
        return outcome;
    };

    if (copy->TipoEmprestimo == neverLent)
        return stop(Result::NeverLent);
    if (copy->TipoEmprestimo == consultationOnly) {
        m_session.prompter().show(QStringLiteral("Exemplar Marcado Somente para Consulta Local!"),
                                  QStringLiteral("- CONSULTA LOCAL -"), MessageIcon::Information);
        return stop(Result::LocalOnly);
    }
    const Params tombo{{QStringLiteral("codigotombo"), codigoTombo}};
    if (isStatus(copy->situacao, available)) {
        // An available copy without a queue is borrowed, not reserved. One with a queue is back
        // and waits for the first patron in line; others may still join the queue.
        if (!hasRow(QStringLiteral("select * from bib_reserva where codigotombo=:codigotombo"),
                    tombo)) {
            m_session.prompter().show(QStringLiteral("Exemplar Disponível Para Empréstimo!"),
                                      QStringLiteral("- DISPONÍVEL -"), MessageIcon::Information);
            return stop(Result::Available);
        }
        outcome.copyLabel += QStringLiteral(" (COM RESERVA)");
    } else if (!isStatus(copy->situacao, onLoan) && !isStatus(copy->situacao, reserved)) {
        return stop(Result::OtherStatus);
    }

    // A reservation always names a patron who exists, whatever the code box holds.
    const std::optional<int> code = patronCode(codeText);
    // patronName parses the text again. The parsed code is kept as well because the later queries
    // and the insert need the integer.
    if (!code || !patronName(kind, codeText)) {
        m_session.prompter().show(QStringLiteral("Usuário Inválido!"));
        return stop(Result::InvalidPatron);
    }
    const Params patron{{QStringLiteral("CodigoTitulo"), copy->CodigoTitulo},
                        {QStringLiteral("CodigoTombo"), codigoTombo},
                        {QStringLiteral("tipo"), kind},
                        {QStringLiteral("CodigoUsuario"), *code}};
    // Duplicates are matched by title and patron, not by copy, so the same patron cannot reserve a
    // second copy of a title.
    if (hasRow(QStringLiteral("select * from bib_reserva where CodigoTitulo=:CodigoTitulo and\n"
                              "CodigoTipoUsuario=:tipo and CodigoUsuario=:CodigoUsuario"),
               patron)) {
        m_session.prompter().show(QStringLiteral("Título já está reservado para este Usuário!"));
        return stop(Result::TitleReserved);
    }
    // Only an open loan of this exact copy by this patron blocks the reservation; a loan of
    // another copy of the title does not.
    if (hasRow(QStringLiteral(
                   "select CodigoUsuario from bib_retirada where CodigoTombo=:CodigoTombo and\n"
                   "CodigoTipoUsuario=:tipo and CodigoUsuario=:CodigoUsuario and "
                   "DataDevolucao is null"),
               patron)) {
        m_session.prompter().show(QStringLiteral(
            "Reserva não pode ser realizada!\rExemplar emprestado para este Usuário."));
        return stop(Result::HeldByPatron);
    }
    // Declining leaves nothing written, because every check above only reads.
    if (!m_session.prompter().ask(QStringLiteral("Confirma a Reserva de ") + copy->Titulo +
                                      QLatin1Char(' ') + copy->Volume + QStringLiteral(" ?"),
                                  QStringLiteral("- RESERVA -")))
        return stop(Result::Declined);

    // The reservation moment comes from the session clock. DataReserva is the first sort key when
    // the earliest reservation is held on return.
    const QDateTime made = m_session.clock.now();
    KeyAllocator keys(m_db);
    // KeyAllocator hands the chosen key to the callback, whose insert stores the row under it. The
    // value insert returns becomes the outcome's CodigoReserva.
    outcome.CodigoReserva =
        keys.insert(QStringLiteral("bib_reserva"), QStringLiteral("CodigoReserva"), [&](int key) {
            m_db.execute(QStringLiteral("insert into bib_reserva\n"
                                        "(CodigoReserva, DataReserva, CodigoTipoUsuario, "
                                        "CodigoUsuario, CodigoTombo, CodigoTitulo)\n"
                                        "values\n"
                                        "(:CodigoReserva, :DataReserva, :CodigoTipoUsuario, "
                                        ":CodigoUsuario, :CodigoTombo, :CodigoTitulo)"),
                         {{QStringLiteral("CodigoReserva"), key},
                          {QStringLiteral("DataReserva"), made},
                          {QStringLiteral("CodigoTipoUsuario"), kind},
                          {QStringLiteral("CodigoUsuario"), *code},
                          {QStringLiteral("CodigoTombo"), codigoTombo},
                          {QStringLiteral("CodigoTitulo"), copy->CodigoTitulo}});
        });
    return stop(Result::Reserved);
}

bool Reservations::deleteReservation(const std::optional<ReservationQueueEntry>& selected) {
    // With no selected row nothing is asked and nothing is written.
    if (!selected)
        return false;
    if (!m_session.prompter().ask(QStringLiteral("Deseja Realmente Excluir a Reserva?"),
                                  QStringLiteral("Confirmação")))
        return false;
    // The log entry and the delete are committed together; an exception from either leaves before
    // the commit.
    Transaction transaction(m_db);
    // The log text names the copy and the patron code, e.g. "REGISTRO: 1234 USUARIO:56", with no
    // space after the second colon.
    logLibraryEvent(m_session, reservationDeleted,
                    QStringLiteral("REGISTRO: ") + QString::number(selected->CodigoTombo) +
                        QStringLiteral(" USUARIO:") + QString::number(selected->CodigoUsuario));
    m_db.execute(QStringLiteral("delete from bib_reserva where codigoreserva=:CodigoReserva"),
                 {{QStringLiteral("CodigoReserva"), selected->CodigoReserva}});
    transaction.commit();
    return true;
}

} // namespace nuvo
