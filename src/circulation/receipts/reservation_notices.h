#pragma once

#include "circulation/receipts/receipt_port.h"
#include "circulation/reservation_queue.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace nuvo {

class Session;

// The reservation-availability notice: when the desk confirms a visit in which copies came back,
// each returned copy that others reserved gets a slip on the receipt printer listing its queue,
// and the first patron in line may be told by e-mail that the copy waits at the desk.
class ReservationNotices {
public:
    // Where the slip goes when the workstation names no receipt port.
    static QString defaultPort();

    // The slip of one copy, with its queue in order.
    struct Slip {
        QString institution; // `institution_name`
        QString library;     // `library_name`
        QDateTime now;
        QString titulo;
        int CodigoTombo = 0;
        QList<ReservationQueueEntry> queue;
    };
    static QString slipText(const Slip& slip, const ReceiptCodes& codes);

    // The first patron is e-mailed when the library has e-mail switched on and the patron has a
    // valid address.
    static bool mayEmail(const ReservationQueueEntry& first, bool emailEnabled);
    static QString emailSubject();
    static QString emailHtml(const QString& titulo, int codigoTombo, const QDateTime& reservedAt,
                             const QDateTime& now);

    // Run by the desk's confirmation with the accession numbers of the copies returned in the
    // visit: a slip for every one that has a queue, and the e-mail to its first patron. A slip
    // that cannot be printed is reported by copy and title, and the rest still goes out. Throws
    // DatabaseError when a statement fails; the copies before it are already done.
    static void notifyReturned(Session& session, const QList<int>& returnedTombos);
};

} // namespace nuvo
