#pragma once

#include "circulation/loan_rows.h"
#include "circulation/reservation_queue.h"
#include "data/database.h"
#include "patrons/patron_directory.h"

#include <QList>
#include <QString>
#include <optional>

namespace nuvo {

class Session;

// What became of "OK" in the reservation window.
struct ReserveOutcome {
    enum class Result {
        Ignored,       // empty copy box
        CopyNotFound,  // no such copy: nothing shown
        NeverLent,     // the copy is never lent: nothing shown
        LocalOnly,     // "Exemplar Marcado Somente para Consulta Local!"
        Available,     // "Exemplar Disponível Para Empréstimo!": lend it instead
        OtherStatus,   // written off, lost...: nothing shown
        InvalidPatron, // no patron of the kind has the code: "Usuário Inválido!"
        TitleReserved, // "Título já está reservado para este Usuário!"
        HeldByPatron,  // the patron has this very copy on loan
        Declined,      // the operator answered "Não"
        Reserved,      // the reservation was stored: the window closes
    };
    Result result = Result::Ignored;
    // The copy label at the top of the window: title, volume and status, " (COM RESERVA)" when
    // an available copy has a queue; empty when the copy was not read.
    QString copyLabel;
    int CodigoReserva = 0; // of the reservation stored

    // Where the keyboard focus goes afterwards.
    bool focusCopyBox() const { return result == Result::LocalOnly || result == Result::Available; }
    bool focusCodeBox() const { return result == Result::InvalidPatron; }
};

// The rules of reserving a copy and of deleting a reservation, without widgets. Messages and
// questions go through the session's prompter; a failed statement throws DatabaseError.
//
// A reservation queues a patron for a copy that is out on loan (or already reserved): the queue
// is ordered by the moment each reservation was made, and the first in line is the only patron
// the desk will lend the copy to once it is back.
class Reservations {
public:
    explicit Reservations(Session& session);

    // The patron kinds of `BIB_TipoUsuario`.
    QList<PatronKindRow> kinds();
    // Patrons of a kind for the search panel, by name, students of every year; none for a kind
    // without a patron table.
    std::optional<QList<PatronChoice>> searchList(int kind);
    // The patron's name, or none when no patron of that kind has the code. No enrolment is
    // needed: a student of any year may reserve.
    std::optional<QString> patronName(int kind, const QString& codeText);

    // "OK": reserves the copy for the patron of that kind and code, running every check in
    // turn and asking the operator to confirm.
    ReserveOutcome reserve(int kind, const QString& codeText, int codigoTombo);

    // "Excluir Reserva" on a row of a copy's queue: asks, logs and deletes. False when nothing
    // was selected or the operator answered "Não".
    bool deleteReservation(const std::optional<ReservationQueueEntry>& selected);

private:
    struct Copy;
    std::optional<Copy> readCopy(int codigoTombo);
    bool hasRow(const QString& sql, const Params& params);

    Session& m_session;
    Database& m_db;
    PatronDirectory m_directory;
};

} // namespace nuvo
