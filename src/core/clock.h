#pragma once

#include <QDate>
#include <QDateTime>

namespace nuvo {

// "Today" and "now" for the client. Tests pin the clock so that due dates, days late and
// purges are computed for a known day.
class Clock {
public:
    QDateTime now() const;
    QDate today() const { return now().date(); }

    void pin(const QDateTime& moment) { m_pinned = moment; }
    void pin(const QDate& day) { m_pinned = QDateTime(day, QTime(9, 0)); }
    void unpin() { m_pinned = QDateTime(); }
    bool isPinned() const { return m_pinned.isValid(); }

private:
    QDateTime m_pinned;
};

} // namespace nuvo
