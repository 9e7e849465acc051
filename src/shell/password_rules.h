#pragma once

#include <QString>

namespace nuvo {

// The rules every new operator password must pass, in order. Returns the message of the first
// rule that fails, or an empty text when the password (and its confirmation) may be stored.
QString passwordRuleFailure(const QString& password, const QString& confirmation);

} // namespace nuvo
