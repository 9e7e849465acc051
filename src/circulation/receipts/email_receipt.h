#pragma once

#include "circulation/receipts/receipt_content.h"
#include "data/database.h"

#include <QString>

namespace nuvo {

class Session;

// The e-mail receipt: an HTML text queued in `job_email` for the school's mail service, when
// the patron has a valid address and the library sends e-mail.
class EmailReceipt {
public:
    explicit EmailReceipt(Session& session) : m_session(session) {}

    // The patron's address by kind (student, teacher, staff); empty for another kind or a
    // patron without one.
    QString address(const ReceiptContent& content);
    // The message, lines broken with CR LF.
    static QString html(const Session& session, const ReceiptContent& content);
    // Queues the message; false when the address is not valid or e-mail is switched off.
    bool queue(const ReceiptContent& content);

    // The library sends e-mail receipts (`bib`.`google` = 1).
    static bool libraryMails(Database& db);
    // Adds the message to `job_email` for the school's unit, subject "RECIBO".
    static void enqueue(Database& db, const QString& para, const QString& html);

private:
    Session& m_session;
};

} // namespace nuvo
