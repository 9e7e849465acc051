#pragma once

#include <QString>

namespace nuvo {

// Operator passwords are kept as Argon2id hashes ("$argon2id$..." text).
QString hashPassword(const QString& password);
bool isPasswordHash(const QString& stored);
// A stored password that is neither empty nor a hash: the scrambled form written before passwords
// were hashed, readable only with the installation's scrambling key.
bool isOldScrambledPassword(const QString& stored);
// Constant-time check of a typed password against a stored hash; false for anything else.
bool verifyPassword(const QString& stored, const QString& password);

} // namespace nuvo
