#pragma once

#include "circulation/receipts/receipt_content.h"

#include <QList>
#include <QString>
#include <optional>

namespace nuvo {

class Session;

// The app notice: a text queued in `job` for the school's app, once for a student's own account
// and once for each guardian who follows the student's diary, when the library sends app
// notices. Teachers and staff have no app account.
class AppNotice {
public:
    explicit AppNotice(Session& session) : m_session(session) {}

    // An app account: the number and whether it is the student's own (5) or a guardian's (4).
    struct Account {
        int codigo = 0;
        int funcao = 0;
        bool operator==(const Account&) const = default;
    };
    static constexpr int studentAccount = 5;
    static constexpr int guardianAccount = 4;

    // The account an app login ("a501@escola.app", "r77@escola.app") stands for; none when the
    // login is neither a student's nor a guardian's, or carries no number.
    static std::optional<Account> accountOf(const QString& login);
    // The student's own account and those of the guardians with `agenda` = 1, student first.
    QList<Account> accounts(int codAlu);

    // The notice; "#" marks the line ends the app shows.
    static QString text(const ReceiptContent& content);
    // Queues one notice per account. An account whose row is refused shows "ERRO: " and the
    // reason, and the next one is tried. Returns how many were queued.
    int queue(const ReceiptContent& content);

private:
    Session& m_session;
};

} // namespace nuvo
