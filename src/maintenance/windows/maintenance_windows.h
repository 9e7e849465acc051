#pragma once

class QWidget;

namespace nuvo {

class Session;
class WindowRegistry;

// The maintenance windows of "Utilitários": the support console ("SQL Plus"), the merging of
// duplicate entries ("Ajuste Tabelas") and the library's copies ("Cópia de Segurança").
void registerMaintenanceWindows(WindowRegistry& registry, Session& session, QWidget* mainWindow);

} // namespace nuvo
