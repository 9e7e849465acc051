#include "app/window_wiring.h"

#include "catalogue/windows/catalogue_windows.h"
#include "circulation/windows/circulation_windows.h"
#include "circulation/windows/day_panel.h"
#include "core/session.h"
#include "maintenance/windows/backup_dialog.h"
#include "maintenance/windows/maintenance_windows.h"
#include "shell/login.h"
#include "shell/windows/main_window.h"
#include "shell/windows/password_dialog.h"
#include "shell/windows/shell_windows.h"

#include <array>

namespace nuvo {

namespace {

using E = MenuEntry;

constexpr std::array notBuiltYet{
    E::PixControl,    E::Students,          E::Enrolments,  E::Teachers,      E::Staff,
    E::Labels,        E::CollectionListing, E::Statistics,  E::Novelties,     E::ReportGenerator,
    E::StudentImport, E::StatisticsTool,    E::ReportsTool, E::InventoryTool,
};

} // namespace

std::span<const MenuEntry> entriesNotBuiltYet() {
    return notBuiltYet;
}

void wireWindows(MainWindow& main, Session& session) {
    main.setSignIn([&session, &main](const QString& user, const QString& password) {
        Login login(session, [&session, &main](const QString& operatorLogin) {
            PasswordDialog dialog(session, operatorLogin, &main);
            dialog.exec();
        });
        return login.signIn(user, password);
    });
    registerShellWindows(main.registry(), session, &main);
    auto* dayPanel = new DayPanel(session, &main);
    main.setDayPanel(dayPanel);
    QObject::connect(&main, &MainWindow::operatorSignedIn, dayPanel, &DayPanel::refresh);
    registerCirculationWindows(main.registry(), session, &main, dayPanel);
    registerCatalogueWindows(main.registry(), session, &main);
    registerMaintenanceWindows(main.registry(), session, &main);
    main.updateEnabled();
    // The first start of the day copies an embedded library before anyone works on it.
    runDailyBackup(session);
}

} // namespace nuvo
