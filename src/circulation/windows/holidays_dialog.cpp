/*
 * Opens the holiday list in a record list window built from `holidayList()`.
 */
#include "circulation/windows/holidays_dialog.h"

#include "circulation/holiday_list.h"
#include "core/guarded.h"

namespace nuvo {

HolidaysDialog::HolidaysDialog(Session& session, QWidget* parent)
    : RecordListWindow(session, holidayList(), parent) {
    setObjectName(QStringLiteral("HolidaysDialog"));
}

void HolidaysDialog::open(Session& session, QWidget* parent) {
    // The window is built inside `guarded`, so an error raised while it is being built is shown
    // and the window never runs.
    guarded(session, [&] {
        HolidaysDialog window(session, parent);
        window.exec();
    });
}

} // namespace nuvo
