/*
 * Adds the collection listing to the window registry, so that choosing its menu entry opens the
 * listing window over the main window.
 */
#include "reports/listing/windows/listing_windows.h"

#include "reports/listing/windows/collection_listing_window.h"
#include "shell/windows/window_registry.h"

namespace nuvo {

void registerListingWindows(WindowRegistry& registry, Session& session, QWidget* mainWindow) {
    registry.add(MenuEntry::CollectionListing, [&session, mainWindow] {
        report::CollectionListingWindow::open(session, mainWindow);
    });
}

} // namespace nuvo
