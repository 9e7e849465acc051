#include "ui/key_preview.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace nuvo {

KeyPreview::KeyPreview(QWidget* window, QList<QKeySequence> keys, std::function<bool()> active)
    : QObject(window), m_window(window), m_keys(std::move(keys)), m_active(std::move(active)) {
    // The box with the focus is asked first whether it keeps a key; only a filter on the whole
    // program sees that question before the box answers it.
    QCoreApplication::instance()->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != m_window || !m_active())
        return false;
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    if (!m_keys.contains(pressed))
        return false;
    // Left to the window's shortcut.
    event->ignore();
    return true;
}

} // namespace nuvo
