/*
 * Opens the general statistics and the novelties in the preview from the menu. Each report is read
 * and laid out inside guarded, with the busy indicator shown, and the preview opens only when that
 * produced a layout. registerStatisticsWindows binds the menu entries to these steps.
 */
#include "reports/statistics/windows/statistics_windows.h"

#include "core/guarded.h"
#include "core/session.h"
#include "reports/preview/report_preview_window.h"
#include "reports/statistics/library_statistics.h"
#include "reports/statistics/novelties.h"
#include "shell/windows/window_registry.h"

namespace nuvo {

namespace report {

namespace {

LayoutOptions layoutOptions(const Session& session) {
    LayoutOptions options;
    options.now = session.clock.now();
    options.locale = session.locale;
    return options;
}

// When build throws, the assignment never happens, so laidOut stays empty and preview shows
// nothing. The busy indicator covers only reading and layout and ends before the preview opens.
template <typename Build> std::optional<LaidOutReport> built(Session& session, Build build) {
    std::optional<LaidOutReport> laidOut;
    guarded(session, [&] {
        BusyScope busy(session.prompter());
        laidOut = build();
    });
    return laidOut;
}

void preview(Session& session, std::optional<LaidOutReport> laidOut, QWidget* parent) {
    if (laidOut)
        showPreview(session.prompter(), std::move(*laidOut), parent);
}

} // namespace

std::optional<LaidOutReport> statisticsReport(Session& session) {
    return built(session, [&] {
        // The clock is read here for the periods and again in layoutOptions, so the two instants
        // may differ slightly.
        return LibraryStatistics::layout(LibraryStatistics::read(session.BASE, session.clock.now()),
                                         session.library_profile, layoutOptions(session));
    });
}

std::optional<LaidOutReport> noveltiesReport(Session& session) {
    return built(session, [&] {
        return Novelties::layout(Novelties::read(session.BASE), session.library_profile,
                                 layoutOptions(session));
    });
}

} // namespace report

void registerStatisticsWindows(WindowRegistry& registry, Session& session, QWidget* mainWindow) {
    // The callbacks hold session by reference, so the session must outlive the registry that keeps
    // them.
    const auto statistics = [&session, mainWindow] {
        report::preview(session, report::statisticsReport(session), mainWindow);
    };
    // The menu entry and the tool button run the same callback.
    registry.add(MenuEntry::Statistics, statistics);
    registry.add(MenuEntry::StatisticsTool, statistics);
    registry.add(MenuEntry::Novelties, [&session, mainWindow] {
        report::preview(session, report::noveltiesReport(session), mainWindow);
    });
}

} // namespace nuvo
