/*
 * Shows in clear a value the settings keep scrambled, or says in `note` why it cannot. Argon2
 * hashes are refused outright. Any other value is unscrambled with a key chosen by whether it is
 * the stored user.
 */
#include "maintenance/scrambled_values.h"

#include "common/text_routines.h"

namespace nuvo {

QString revealScrambledValue(const QString& value, const QString& storedUser,
                             const QString& connectionKey, const QString& installationKey,
                             QString* note) {
    if (value.startsWith(QLatin1String("$argon2"))) {
        if (note)
            *note = QStringLiteral("Esta senha de operador está guardada como resumo irreversível: "
                                   "não há como revelá-la. Para recuperá-la, o Supervisor "
                                   "cadastra uma senha nova.");
        return {};
    }
    const bool isStoredUser = !storedUser.isEmpty() && value == storedUser;
    // The connection's key is used only when the value equals a non-empty stored user and that key
    // is set; otherwise the installation key is used.
    const QString key = isStoredUser && !connectionKey.isEmpty() ? connectionKey : installationKey;
    if (key.isEmpty()) {
        if (note)
            *note = QStringLiteral("A chave de embaralhamento (chave_embaralhamento) não está "
                                   "configurada nesta estação.");
        return {};
    }
    if (note)
        note->clear();
    return ScrambleText(value, key);
}

} // namespace nuvo
