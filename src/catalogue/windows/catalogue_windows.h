#pragma once

class QWidget;

namespace nuvo {

class Session;
class WindowRegistry;

// The catalogue windows the main window's entries open: the twelve authority lists (the menu
// and the "Autor" and "Editora" tool buttons), the title window and the classification areas.
void registerCatalogueWindows(WindowRegistry& registry, Session& session, QWidget* mainWindow);

} // namespace nuvo
