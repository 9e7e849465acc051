/*
 * Saves and restores how the explorer window looked, using an INI file in the same directory as
 * the session's INI file. Two section names are shared by load and save, so the keys they read and
 * write match. flag and number read values with fallbacks. load gives nothing unless a Left
 * position is stored. save writes every field, so a file written by save can be loaded again.
 */
#include "reports/generator/explorer_state.h"

#include "core/session.h"

#include <QFileInfo>

namespace nuvo::generator {

namespace {

// The section names used by both load and save. Changing one makes saved state unreadable.
const QString position = QStringLiteral("Explorer Form Position");
const QString state = QStringLiteral("Explorer Form State");

// "1" and "true" in any letter case read as true, and any other stored text reads as false. For
// example, "yes" gives false. A missing key gives the fallback, because the fallback is passed in
// as "1" or "0".
bool flag(const WorkstationSettings& file, const QString& key, bool fallback) {
    const QString value =
        file.iniValue(state, key, fallback ? QStringLiteral("1") : QStringLiteral("0"));
    return value == QLatin1String("1") ||
           value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Text that is not an integer gives the fallback. For example, "abc" in Width gives 790.
int number(const WorkstationSettings& file, const QString& section, const QString& key,
           int fallback) {
    bool ok = false;
    const int value = file.iniValue(section, key, QString::number(fallback)).toInt(&ok);
    return ok ? value : fallback;
}

// Keys count from one: column index 0 is stored as "ListViewColumn1Width".
QString columnKey(size_t n) {
    return QStringLiteral("ListViewColumn%1Width").arg(n + 1);
}

} // namespace

QString ExplorerState::filePath(const Session& session) {
    return QFileInfo(session.ini.path()).absolutePath() + QStringLiteral("/gerador.ini");
}

std::optional<ExplorerState> ExplorerState::load(const QString& path) {
    const WorkstationSettings file(path);
    // An empty or missing Left means no saved position, even if the file holds other keys.
    if (file.iniValue(position, QStringLiteral("Left"), {}).isEmpty())
        return std::nullopt;
    ExplorerState s;
    // A missing WindowState reads as 0, which is Normal, not the struct's default of Maximized. An
    // out-of-range value such as 5 also gives Normal.
    const int windowState = number(file, position, QStringLiteral("WindowState"), 0);
    s.windowState =
        windowState >= 0 && windowState <= 2 ? WindowState(windowState) : WindowState::Normal;
    s.geometry = QRect(number(file, position, QStringLiteral("Left"), 0),
                       number(file, position, QStringLiteral("Top"), 0),
                       number(file, position, QStringLiteral("Width"), 790),
                       number(file, position, QStringLiteral("Height"), 600));
    s.viewList = flag(file, QStringLiteral("ViewList"), false);
    s.viewToolbar = flag(file, QStringLiteral("ViewToolbar"), true);
    s.viewStatusBar = flag(file, QStringLiteral("ViewStatusBar"), true);
    s.sortMode = number(file, state, QStringLiteral("SortMode"), 1);
    // Each missing or unreadable width keeps the struct's own starting width, for example 250 for
    // the first column.
    for (size_t n = 0; n < s.columnWidths.size(); ++n)
        s.columnWidths[n] = number(file, state, columnKey(n), s.columnWidths[n]);
    s.selectedFolder = number(file, state, QStringLiteral("Selected Folder"), 0);
    s.selectedItem = file.iniValue(state, QStringLiteral("Selected Item"), {});
    return s;
}

void ExplorerState::save(const QString& path) const {
    const WorkstationSettings file(path);
    const auto put = [&](const QString& section, const QString& key, const QString& value) {
        file.setIniValue(section, key, value);
    };
    const auto putFlag = [&](const QString& key, bool value) {
        put(state, key, value ? QStringLiteral("1") : QStringLiteral("0"));
    };
    // The enum is written as 0 to 2, the range load accepts. Left is always written as a number,
    // so a later load finds a position.
    put(position, QStringLiteral("WindowState"), QString::number(int(windowState)));
    put(position, QStringLiteral("Left"), QString::number(geometry.left()));
    put(position, QStringLiteral("Top"), QString::number(geometry.top()));
    put(position, QStringLiteral("Width"), QString::number(geometry.width()));
    put(position, QStringLiteral("Height"), QString::number(geometry.height()));
    putFlag(QStringLiteral("ViewList"), viewList);
    putFlag(QStringLiteral("ViewToolbar"), viewToolbar);
    putFlag(QStringLiteral("ViewStatusBar"), viewStatusBar);
    put(state, QStringLiteral("SortMode"), QString::number(sortMode));
    for (size_t n = 0; n < columnWidths.size(); ++n)
        put(state, columnKey(n), QString::number(columnWidths[n]));
    put(state, QStringLiteral("Selected Folder"), QString::number(selectedFolder));
    put(state, QStringLiteral("Selected Item"), selectedItem);
}

} // namespace nuvo::generator
