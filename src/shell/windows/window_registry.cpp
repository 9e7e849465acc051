/*
 * Keeps an opener per menu entry and one live window per SingleWindow. openSingle reuses a window
 * still held in m_singles, and otherwise creates, records and shows a new one.
 */
#include "shell/windows/window_registry.h"

namespace nuvo {

void WindowRegistry::add(MenuEntry entry, Opener opener) {
    // Adding an entry twice replaces its earlier opener, because QHash::insert overwrites.
    m_openers.insert(entry, std::move(opener));
}

void WindowRegistry::open(MenuEntry entry) const {
    if (const Opener opener = m_openers.value(entry))
        opener();
}

void WindowRegistry::openSingle(SingleWindow which, const std::function<QWidget*()>& create) {
    // The QPointer becomes null once its window is deleted, so a closed window is created anew on
    // the next call.
    if (QWidget* existing = m_singles.value(which)) {
        existing->showNormal();
        existing->raise();
        existing->activateWindow();
        return;
    }
    QWidget* window = create();
    if (!window)
        return;
    // Deleting the window on close is what clears its QPointer in m_singles.
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_singles.insert(which, window);
    window->show();
}

} // namespace nuvo
