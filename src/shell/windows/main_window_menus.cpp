/*
 * Creates the menu bar and tool bar from the menuEntries() table. Entries not marked as tools go
 * into nested menus built from each entry's menu path, and tools go onto a fixed tool bar. Each
 * entry becomes an action that opens it through the window registry. The code also works out which
 * top menus wait for a sign-in, for updateEnabled to switch.
 */
#include "shell/windows/main_window.h"

#include <QAction>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

namespace nuvo {

namespace {

// Picks a tool button's icon from the platform style. Any tool not listed here, such as the exit
// tool, gets the close-button icon.
QStyle::StandardPixmap toolIcon(MenuEntry entry) {
    switch (entry) {
    case MenuEntry::AuthorsTool:
        return QStyle::SP_FileDialogContentsView;
    case MenuEntry::PublishersTool:
        return QStyle::SP_DirHomeIcon;
    case MenuEntry::TitlesTool:
        return QStyle::SP_FileDialogDetailedView;
    case MenuEntry::LoanDeskTool:
        return QStyle::SP_ArrowRight;
    case MenuEntry::StatisticsTool:
        return QStyle::SP_FileDialogInfoView;
    case MenuEntry::DashboardTool:
        return QStyle::SP_ComputerIcon;
    case MenuEntry::ReportsTool:
        return QStyle::SP_FileIcon;
    case MenuEntry::InventoryTool:
        return QStyle::SP_DriveHDIcon;
    default:
        return QStyle::SP_DialogCloseButton;
    }
}

} // namespace

QAction* MainWindow::addEntry(const MenuEntryInfo& info, QWidget* container) {
    // The separator is added before the entry it belongs to.
    if (info.separatorBefore) {
        auto* separator = new QAction(container);
        separator->setSeparator(true);
        container->addAction(separator);
    }
    auto* action = new QAction(QString::fromUtf8(info.caption), container);
    if (info.isTool())
        action->setIcon(style()->standardIcon(toolIcon(info.entry)));
    action->setObjectName(info.path());
    container->addAction(action);
    // Actions are keyed by entry so that action() and updateEnabled can find them. The entry is
    // copied into the lambda so it does not hold on to info.
    m_actions.insert(info.entry, action);
    const MenuEntry entry = info.entry;
    connect(action, &QAction::triggered, this, [this, entry] { m_registry.open(entry); });
    return action;
}

void MainWindow::buildMenus() {
    // Menus and submenus appear in the order their first entry does.
    QHash<QString, QMenu*> menus;
    // Resolves a slash-separated path to a menu, creating each missing level once and caching it
    // in menus. For "A/B", the caption is "B" and the parent is menuAt("A"), a top menu on the
    // menu bar. std::function is what lets the lambda call itself.
    std::function<QMenu*(const QString&)> menuAt = [&](const QString& path) {
        QMenu* menu = menus.value(path);
        if (menu)
            return menu;
        const int slash = path.lastIndexOf(QLatin1Char('/'));
        const QString caption = path.mid(slash + 1);
        menu = slash < 0 ? menuBar()->addMenu(caption) : menuAt(path.left(slash))->addMenu(caption);
        menus.insert(path, menu);
        return menu;
    };
    for (const MenuEntryInfo& info : menuEntries())
        if (!info.isTool())
            addEntry(info, menuAt(QString::fromUtf8(info.menu)));

    // A top menu waits for a sign-in when all its entries do.
    QHash<QString, bool> guarded;
    for (const MenuEntryInfo& info : menuEntries()) {
        if (info.isTool())
            continue;
        const QString top = QString::fromUtf8(info.menu).section(QLatin1Char('/'), 0, 0);
        // Starts at true and ANDs in each entry's needsSignIn. One entry that works while signed
        // out therefore leaves the top menu always enabled.
        guarded[top] = guarded.value(top, true) && info.needsSignIn;
    }
    // menus.value finds each top menu because menuAt created every prefix of every entry's path.
    for (auto it = guarded.cbegin(); it != guarded.cend(); ++it)
        if (it.value())
            m_guardedMenus << menus.value(it.key());
}

void MainWindow::buildToolBar() {
    QToolBar* tools = addToolBar(QStringLiteral("Ferramentas"));
    tools->setObjectName(QStringLiteral("tools"));
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tools->setIconSize(QSize(32, 32));
    // Tools appear in the order of menuEntries().
    for (const MenuEntryInfo& info : menuEntries())
        if (info.isTool())
            addEntry(info, tools);
}

} // namespace nuvo
