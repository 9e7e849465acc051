#pragma once

#include "catalogue/authority_lists.h"

#include <QHash>

namespace nuvo {

// Per list, for the whole run: the key of the entry confirmed most recently in any opening of
// that list's window (0 before any). The title window picks it up when a list it opened closes.
class LastConfirmedCodes {
public:
    int code(Authority authority) const { return m_codes.value(authority, 0); }
    void set(Authority authority, int code) { m_codes.insert(authority, code); }

private:
    QHash<Authority, int> m_codes;
};

} // namespace nuvo
