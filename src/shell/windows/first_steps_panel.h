#pragma once

#include "shell/menu_entries.h"

#include <QGroupBox>
#include <QHash>
#include <functional>

class QPushButton;

namespace nuvo {

// "Primeiros Passos": what a library without titles or patrons does first (its profile, the
// catalogue's lists, patrons by hand or imported, titles, labels), each step with links that open
// its windows through the main window's menu entries.
class FirstStepsPanel : public QGroupBox {
    Q_OBJECT
public:
    // `open` runs a menu entry as the menus do.
    explicit FirstStepsPanel(std::function<void(MenuEntry)> open, QWidget* parent = nullptr);

    // The link of an entry; its object name is "firstSteps/" and the entry's path.
    QPushButton* link(MenuEntry entry) const { return m_links.value(entry); }
    // A link is enabled while its entry is.
    void setLinkEnabled(MenuEntry entry, bool enabled);
    QList<MenuEntry> entries() const { return m_links.keys(); }

private:
    std::function<void(MenuEntry)> m_open;
    QHash<MenuEntry, QPushButton*> m_links;
};

} // namespace nuvo
