#pragma once

class QWidget;

namespace nuvo {

class Session;
class WindowRegistry;

// The stocktaking window, opened from the tool button "Inventário".
void registerStocktakingWindows(WindowRegistry& registry, Session& session, QWidget* mainWindow);

} // namespace nuvo
