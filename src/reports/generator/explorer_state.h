#pragma once

#include <QRect>
#include <QString>
#include <array>
#include <optional>

namespace nuvo {

class Session;

namespace generator {

// How the explorer window last looked: "gerador.ini", beside the workstation's config.ini.
struct ExplorerState {
    enum class WindowState { Normal = 0, Minimized = 1, Maximized = 2 };

    // Section "Explorer Form Position".
    WindowState windowState = WindowState::Maximized;
    QRect geometry; // Left, Top, Width, Height
    // Section "Explorer Form State".
    bool viewList = false;
    bool viewToolbar = true;
    bool viewStatusBar = true;
    int sortMode = 1;
    std::array<int, 4> columnWidths{250, 120, 100, 140};
    int selectedFolder = 0;
    QString selectedItem;

    static QString filePath(const Session& session);
    // Nothing when the file holds no position (no `Left` value).
    static std::optional<ExplorerState> load(const QString& path);
    void save(const QString& path) const;
};

} // namespace generator
} // namespace nuvo
