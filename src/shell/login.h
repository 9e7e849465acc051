#pragma once

#include <QString>
#include <functional>

namespace nuvo {

class Session;

// Operator sign-in on the main window's login box: the lookup, the password check, the failed
// attempt counter and lock, the forced password change and the built-in support login.
class Login {
public:
    // `changePassword` opens the change-password dialog for that login (forced change).
    Login(Session& session, std::function<void(const QString& login)> changePassword);

    // "Confirmar" on the login box. True when the session is now signed in.
    bool signIn(const QString& user, const QString& password);

    // Settings key holding the support login's access codes (hashed, one per line).
    static constexpr const char* superCodesKey = "codigos_super";

private:
    // The tenth wrong password in a row blocks the account.
    static constexpr int maxFailedAttempts = 10;

    bool passwordMatches(const QString& stored, const QString& password);
    bool isSuperCode(const QString& password) const;
    void rehash(int codUser, const QString& stored, const QString& password);
    void countFailedAttempt(const QString& user);
    void signIn(const QString& user, int profile, int codUser);

    Session& m_session;
    std::function<void(const QString&)> m_changePassword;
};

} // namespace nuvo
