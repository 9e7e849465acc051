#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace nuvo {

class Database;

// A reservation in a copy's queue, with the reserving patron's name and e-mail address.
struct ReservationQueueEntry {
    int CodigoReserva = 0;
    QString nome;
    QString email;
    // The patron may be told by e-mail: the address on record is a valid one.
    bool mayBeEmailed = false;
    QDateTime DataReserva;
    QDateTime DataLimiteReserva; // invalid until the copy is back and held
    int CodigoUsuario = 0;
    int CodigoTombo = 0;
    int CodigoTipoUsuario = 0;
};

// The copy's queue, earliest reservation first.
QList<ReservationQueueEntry> reservationQueue(Database& db, int codigoTombo);

} // namespace nuvo
