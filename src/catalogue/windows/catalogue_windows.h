#pragma once

#include <memory>

class QWidget;

namespace nuvo {

class LastConfirmedCodes;
class Session;
class WindowRegistry;

// The catalogue windows the main window's entries open: the twelve authority lists (the menu
// and the "Autor" and "Editora" tool buttons) and the classification areas. Returns the codes
// confirmed last in the lists, kept for the run, which the title window hands on to the title it
// describes.
std::shared_ptr<LastConfirmedCodes> registerCatalogueWindows(WindowRegistry& registry,
                                                             Session& session, QWidget* mainWindow);

} // namespace nuvo
