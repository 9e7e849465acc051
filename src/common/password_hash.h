#pragma once

#include <QString>

namespace nuvo {

// Operator passwords are kept as Argon2id hashes ("$argon2id$..." text).
QString hashPassword(const QString& password);
bool isPasswordHash(const QString& stored);
// Constant-time check of a typed password against a stored hash; false for anything else.
bool verifyPassword(const QString& stored, const QString& password);

} // namespace nuvo
