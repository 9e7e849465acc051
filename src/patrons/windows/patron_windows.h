#pragma once

class QWidget;

namespace nuvo {

class Session;
class WindowRegistry;

// The patron windows the main window's "Usuários" entries open: students, enrolments, teachers
// and staff.
void registerPatronWindows(WindowRegistry& registry, Session& session, QWidget* mainWindow);

} // namespace nuvo
