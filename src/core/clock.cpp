/*
 * Gives the pinned moment while one is set, otherwise the system's current local time.
 */
#include "core/clock.h"

namespace nuvo {

QDateTime Clock::now() const {
    return m_pinned.isValid() ? m_pinned : QDateTime::currentDateTime();
}

} // namespace nuvo
