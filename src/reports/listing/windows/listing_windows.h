#pragma once

class QWidget;

namespace nuvo {

class Session;
class WindowRegistry;

// "Relatórios" > "Listagem do Acervo".
void registerListingWindows(WindowRegistry& registry, Session& session, QWidget* mainWindow);

} // namespace nuvo
