#pragma once

#include "shell/menu_entries.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace nuvo {

// Windows that exist once: opening one again brings it forward.
enum class SingleWindow { Catalogue, LoanDesk, SqlConsole };

// What each menu entry opens. Every subsystem registers its windows here; the main window asks
// it what to run and which entries to enable. It also keeps the single-instance windows.
class WindowRegistry {
public:
    using Opener = std::function<void()>;

    void add(MenuEntry entry, Opener opener);
    bool has(MenuEntry entry) const { return m_openers.contains(entry); }
    // Runs the entry's opener; nothing when it has none.
    void open(MenuEntry entry) const;

    // Shows the window of `which`, created by `create` unless one is already open, in which case
    // that one comes forward. `create` may return null when the window refused to open.
    void openSingle(SingleWindow which, const std::function<QWidget*()>& create);
    bool isOpen(SingleWindow which) const { return !m_singles.value(which).isNull(); }
    QWidget* single(SingleWindow which) const { return m_singles.value(which); }

private:
    QHash<MenuEntry, Opener> m_openers;
    QHash<SingleWindow, QPointer<QWidget>> m_singles;
};

} // namespace nuvo
