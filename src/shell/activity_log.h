#pragma once

#include <QString>

namespace nuvo {

class Session;

// The two activity logs. Both stamp the row with the workstation's clock and the operator.
// Library events (BIB_Log): 1 title deleted, 20 reservation deleted, 99 operator account saved.
void logLibraryEvent(Session& session, int event, const QString& description);
// School events (log): 3 teacher saved, 70 report deleted, 71 report designed, 911 payment call.
void logSchoolEvent(Session& session, int event, const QString& description);

} // namespace nuvo
