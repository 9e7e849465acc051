/*
 * Handles returned copies that have reservations waiting. For each returned copy whose reservation
 * queue is not empty, notifyReturned prints a slip for the desk through the mini printer's port
 * and control codes. If the library sends e-mail and the first entry in the queue may be e-mailed,
 * it then queues an availability message for that patron in job_email. A slip failure is shown to
 * the operator and does not stop the e-mail or the following copies.
 */
#include "circulation/receipts/reservation_notices.h"

#include "common/date_text.h"
#include "common/text_routines.h"
#include "core/session.h"

#include <QDir>
#include <QSqlQuery>

namespace nuvo {

namespace {

const QString rule = QString(44, QLatin1Char('-'));
const QString lineBreak = QStringLiteral("\r\n");

} // namespace

QString ReservationNotices::defaultPort() {
#ifdef Q_OS_WIN
    // Used as the target when the workstation has no recibo_porta setting.
    return QStringLiteral("c:\\temp\\recibo.txt");
#else
    return QDir::temp().filePath(QStringLiteral("recibo.txt"));
#endif
}

QString ReservationNotices::slipText(const Slip& slip, const ReceiptCodes& codes) {
    QString text;
    const auto line = [&text](const QString& content) { text += content + lineBreak; };
    line(codes.normal + codes.bold + NormalizeText(slip.institution) + codes.unbold);
    line(codes.normal + codes.bold + NormalizeText(slip.library) + codes.unbold);
    line(codes.normal + QStringLiteral("MARCACAO DE RESERVA ") + momentText(slip.now));
    line(codes.normal + rule);
    line(codes.normal + QStringLiteral("TITULO: ") + slip.titulo);
    line(codes.normal + QStringLiteral("REGISTRO: ") + QString::number(slip.CodigoTombo));
    // Every entry of the queue is listed, in the order reservationQueue returns them, each with
    // the moment it was reserved.
    for (const ReservationQueueEntry& entry : slip.queue)
        line(codes.normal + codes.bold + entry.nome + QStringLiteral(" em ") +
             momentText(entry.DataReserva) + lineBreak + codes.unbold);
    line(codes.normal + rule);
    for (int i = 0; i < 3; ++i)
        line({});
    line(codes.cut);
    return text;
}

bool ReservationNotices::mayEmail(const ReservationQueueEntry& first, bool emailEnabled) {
    return emailEnabled && first.mayBeEmailed;
}

QString ReservationNotices::emailSubject() {
    return QStringLiteral("Aviso de Disponibilidade de Exemplar");
}

QString ReservationNotices::emailHtml(const QString& titulo, int codigoTombo,
                                      const QDateTime& reservedAt, const QDateTime& now) {
    return QStringLiteral("<font face=verdana size=2>Título:") + titulo + QStringLiteral("<br>") +
           QStringLiteral("Registro: ") + QString::number(codigoTombo) + QStringLiteral("<br>") +
           QStringLiteral("Data da Reserva: ") + momentText(reservedAt) +
           QStringLiteral("<br><br><br>") + QStringLiteral("<b>Você tem 24hs apartir de ") +
           momentText(now) + QStringLiteral(" para retirá-lo no balcão da biblioteca.</b><hr>");
}

void ReservationNotices::notifyReturned(Session& session, const QList<int>& returnedTombos) {
    Database& db = session.BASE;
    for (const int tombo : returnedTombos) {
        Slip slip;
        // The queue is read first, so copies without reservations skip the title query and the
        // printer.
        slip.queue = reservationQueue(db, tombo);
        if (slip.queue.isEmpty())
            continue;
        slip.institution = session.institution_name;
        slip.library = session.library_name;
        // Each slip gets its own moment, and the e-mail uses that same moment as the start of the
        // 24-hour window.
        slip.now = session.clock.now();
        slip.CodigoTombo = tombo;
        slip.titulo = db.scalar(QStringLiteral("select t.Titulo from bib_exemplar e, bib_titulo t "
                                               "where e.CodigoTitulo=t.CodigoTitulo and "
                                               "e.CodigoTombo=:CodigoTombo"),
                                {{QStringLiteral("CodigoTombo"), tombo}})
                          .toString();
        try {
            // The codes are decoded for each copy inside the try. A bad code setting is therefore
            // reported once for every copy that has a queue.
            writeReceiptPort(receiptPort(session, defaultPort()),
                             slipText(slip, ReceiptCodes::fromSettings(session)));
        } catch (const ReceiptPortError& e) {
            // Without the slip nobody at the desk knows the copy must be set aside: say so, and
            // still tell the patron and the other queues.
            session.prompter().error(
                QStringLiteral("O aviso de reserva do exemplar %1 (%2) não foi impresso.\r"
                               "Separe o exemplar: ele está reservado.\r")
                        .arg(tombo)
                        .arg(slip.titulo) +
                    e.message(),
                QStringLiteral("Nuvo"));
        }

        // Only the first patron in the queue can be e-mailed; the others appear on the slip only.
        const ReservationQueueEntry& first = slip.queue.first();
        const bool emailEnabled =
            db.exec(QStringLiteral("select google from bib where google=1")).next();
        if (!mayEmail(first, emailEnabled))
            continue;
        // This is the same insert as EmailReceipt::enqueue, with the availability subject and
        // message. If this statement fails, that copy's slip is already printed and the remaining
        // copies are not handled.
        db.execute(QStringLiteral("insert into job_email (unidade, texto_html, para, assunto, "
                                  "sede) values (:unidade, :texto_html, :para, :assunto, 0)"),
                   {{QStringLiteral("unidade"),
                     db.scalar(QStringLiteral("select unidade_app unidade from param"))},
                    {QStringLiteral("texto_html"),
                     emailHtml(slip.titulo, tombo, first.DataReserva, slip.now)},
                    {QStringLiteral("para"), first.email},
                    {QStringLiteral("assunto"), emailSubject()}});
    }
}

} // namespace nuvo
