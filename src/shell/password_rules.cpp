/*
 * Checks a new operator password against fixed rules and returns the first failing message, with
 * \r separating its lines, or an empty text when all rules pass.
 */
#include "shell/password_rules.h"

#include "common/text_routines.h"

namespace nuvo {

QString passwordRuleFailure(const QString& password, const QString& confirmation) {
    if (password.isEmpty())
        return QStringLiteral("Senha inválida!");
    // The most common weak password is refused whatever follows it.
    if (password.left(8) == QLatin1String("12345678"))
        return QStringLiteral("Senha inválida!");
    // "abc1234" fails here for length; "abcdefgh" passes this rule and then fails for lacking a
    // digit.
    if (password.size() <= 7)
        return QStringLiteral("Senha inválida!\rDeve ter no mínimo 08 caracteres");
    const QString digits = DigitsOnly(password);
    if (digits.isEmpty())
        return QStringLiteral("Senha muito fraca!\rAlgum número precisa ter!");
    // Only an eight-character all-digit password is caught here, e.g. "87654321".
    if (password.size() == 8 && digits.size() == 8)
        return QStringLiteral("Senha muito fraca!\rAlguma letra a senha precisa ter!");
    // The confirmation is checked last, so weakness is reported before a mismatch.
    if (confirmation != password)
        return QStringLiteral("Senhas Diferentes!");
    return {};
}

} // namespace nuvo
