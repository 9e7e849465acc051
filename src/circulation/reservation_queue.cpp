/*
 * Reads one copy's reservation queue into plain entries, one for each row of the copy-queue query,
 * kept in the order that query returns them.
 */
#include "circulation/reservation_queue.h"

#include "common/text_routines.h"
#include "data/dialect.h"
#include "data/procedures.h"

namespace nuvo {

QList<ReservationQueueEntry> reservationQueue(Database& db, int codigoTombo) {
    QList<ReservationQueueEntry> queue;
    QSqlQuery q = copyReservationQueue(db, codigoTombo);
    // A copy with no reservations yields an empty list, and callers can read that as no queue.
    while (q.next()) {
        ReservationQueueEntry entry;
        entry.CodigoReserva = q.value(QStringLiteral("CodigoReserva")).toInt();
        entry.nome = q.value(QStringLiteral("nome")).toString();
        entry.email = q.value(QStringLiteral("email")).toString();
        // The flag is decided once per entry, from the address text alone, so callers test it
        // instead of validating the address again.
        entry.mayBeEmailed = IsValidEmail(entry.email);
        entry.DataReserva = asDateTime(q.value(QStringLiteral("DataReserva")));
        entry.DataLimiteReserva = asDateTime(q.value(QStringLiteral("DataLimiteReserva")));
        entry.CodigoUsuario = q.value(QStringLiteral("CodigoUsuario")).toInt();
        entry.CodigoTombo = q.value(QStringLiteral("CodigoTombo")).toInt();
        entry.CodigoTipoUsuario = q.value(QStringLiteral("CodigoTipoUsuario")).toInt();
        queue.append(entry);
    }
    return queue;
}

} // namespace nuvo
