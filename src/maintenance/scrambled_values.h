#pragma once

#include <QString>

namespace nuvo {

// The "Pass" tab: what can still be shown in clear. Values the settings keep scrambled (the
// stored database user, operator passwords still in the old scrambled form) are unscrambled with
// the key they were scrambled with: the connection's own key for the value stored as "user", the
// installation's key ("chave_embaralhamento") for anything else. Operator passwords stored since
// are one-way hashes and cannot be revealed; `note` then says so, as it says when the key is not
// configured.
QString revealScrambledValue(const QString& value, const QString& storedUser,
                             const QString& connectionKey, const QString& installationKey,
                             QString* note);

} // namespace nuvo
