#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <functional>

class QWidget;

namespace nuvo {

// Keys a window sees before the box that has the focus, for its own shortcuts: a text box would
// otherwise keep Ctrl+A (select all), Ctrl+E (end of line) or Ctrl+U (erase the line) for
// itself. Only while `active` says so; otherwise every box keeps its keys. Lives as long as the
// window.
class KeyPreview : public QObject {
public:
    KeyPreview(QWidget* window, QList<QKeySequence> keys, std::function<bool()> active);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    const QList<QKeySequence> m_keys;
    const std::function<bool()> m_active;
};

} // namespace nuvo
