#pragma once

class QWidget;

namespace nuvo {

class Session;
class WindowRegistry;

// The fines and PIX windows the main window's entries open.
void registerFinesWindows(WindowRegistry& registry, Session& session, QWidget* mainWindow);

} // namespace nuvo
