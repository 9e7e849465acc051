#pragma once

#include "circulation/receipts/receipt_content.h"
#include "circulation/receipts/receipt_port.h"

#include <QString>

namespace nuvo {

class Session;

// The paper receipt as raw text for the receipt mini printer: Windows-1252 text with the
// workstation's printer control codes, written to its port or file once per copy.
class RawReceipt {
public:
    explicit RawReceipt(Session& session, ReceiptPause pause = blockFor)
        : m_session(session), m_pause(std::move(pause)) {}

    // The receipt text of one copy, lines ended with CR LF.
    static QString text(const Session& session, const ReceiptContent& content,
                        const ReceiptCodes& codes);
    // The blanks after the operator's login that put "ASS. USUARIO" under its rule: logins
    // shorter than 15 characters are padded to 16, longer ones are not.
    static QString loginPadding(const QString& login);
    // What the operator reads when the printer fails, followed by the reason.
    static QString failureMessage(const QString& reason);

    // Writes each copy to the receipt port, pausing after each so the printer can cut. Nothing
    // is printed when the workstation prints no receipts or no copies are asked for. A failure
    // shows the message above and ends the receipt; false then.
    bool print(const ReceiptContent& content);

    static constexpr int pauseAfterCopy = 500;

private:
    Session& m_session;
    ReceiptPause m_pause;
};

} // namespace nuvo
