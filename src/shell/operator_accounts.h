#pragma once

#include <QString>
#include <optional>

namespace nuvo {

class Database;
class Session;

// The library's operators: rows of the shared `usuarios` table with the library profile 88.
// Passwords are stored as Argon2id hashes.
inline constexpr int libraryOperatorProfile = 88;

// The columns an operator's account dialog edits.
struct OperatorAccount {
    std::optional<int> cod_user; // empty for a new operator
    QString nome;
    QString login;
    QString email;
    bool alterar_senha = false;
    bool ativo = true;             // `status`
    bool super_biblioteca = false; // written only when the operator is added
};

// The login column compared as operators type it: any letter case, accented letters included
// ("where " + loginColumn(db) + "=:login").
QString loginColumn(const Database& db);

std::optional<OperatorAccount> readOperatorAccount(Database& db, int cod_user);

// The support login, in any letter case: no operator account may take it, so that nobody mistakes
// an account for the support operator.
bool isReservedLogin(const QString& login);

// Adds or updates the operator with the given password, today's date and the library profile.
// The failed-attempt counter and the last sign-in are left as they are. False, with nothing
// written, when another operator holds the login in any letter case.
[[nodiscard]] bool saveOperatorAccount(Session& session, OperatorAccount& account,
                                       const QString& password);

// Stores a new password chosen by the operator and clears the forced-change flag.
// False when no operator has that login.
bool changeOperatorPassword(Session& session, const QString& login, const QString& password);

void deleteOperatorAccount(Database& db, int cod_user);

// True once any library operator exists, blocked ones included.
bool hasLibraryOperator(Database& db);

} // namespace nuvo
