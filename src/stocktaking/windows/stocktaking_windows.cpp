/*
 * Registers the inventory tool entry, so that choosing it opens the stocktaking window over the
 * main window.
 */
#include "stocktaking/windows/stocktaking_windows.h"

#include "shell/windows/window_registry.h"
#include "stocktaking/windows/stocktaking_window.h"

namespace nuvo {

void registerStocktakingWindows(WindowRegistry& registry, Session& session, QWidget* mainWindow) {
    // The session is captured by reference, so it must outlive the registered entry.
    registry.add(MenuEntry::InventoryTool,
                 [&session, mainWindow] { StocktakingWindow::open(session, mainWindow); });
}

} // namespace nuvo
