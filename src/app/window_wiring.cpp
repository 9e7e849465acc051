/*
 * Completes the main window once a connection is made. It installs the sign-in callback, registers
 * each subsystem's windows in the main window's registry, and creates the day panel, refreshed on
 * each sign-in. It then updates what is enabled and runs the daily backup. The lambdas keep
 * references to the session and the main window, so both must outlive every window registered
 * here.
 */
#include "app/window_wiring.h"

#include "catalogue/windows/catalogue_windows.h"
#include "circulation/windows/circulation_windows.h"
#include "circulation/windows/day_panel.h"
#include "core/session.h"
#include "fines/windows/fines_window.h"
#include "fines/windows/fines_windows.h"
#include "fines/windows/pix_charge_window.h"
#include "maintenance/windows/backup_dialog.h"
#include "maintenance/windows/maintenance_windows.h"
#include "patrons/windows/patron_windows.h"
#include "reports/generator/windows/generator_designer.h"
#include "reports/generator/windows/report_generator_windows.h"
#include "reports/labels/windows/label_designer.h"
#include "reports/labels/windows/label_windows.h"
#include "reports/listing/windows/listing_windows.h"
#include "reports/statistics/windows/statistics_windows.h"
#include "shell/login.h"
#include "shell/windows/main_window.h"
#include "shell/windows/password_dialog.h"
#include "shell/windows/shell_windows.h"
#include "stocktaking/windows/stocktaking_windows.h"

namespace nuvo {

void wireWindows(MainWindow& main, Session& session) {
    main.setSignIn([&session, &main](const QString& user, const QString& password) {
        // A new Login for each attempt; the password dialog is the callback it is given, opened
        // modally over the main window with the operator's login.
        Login login(session, [&session, &main](const QString& operatorLogin) {
            PasswordDialog dialog(session, operatorLogin, &main);
            dialog.exec();
        });
        return login.signIn(user, password);
    });
    registerShellWindows(main.registry(), session, &main);
    // Parented to the main window, which deletes it.
    auto* dayPanel = new DayPanel(session, &main);
    main.setDayPanel(dayPanel);
    QObject::connect(&main, &MainWindow::operatorSignedIn, dayPanel, &DayPanel::refresh);
    // The desk's fines window charges by PIX in the charge window.
    registerCirculationWindows(main.registry(), session, &main, dayPanel,
                               [&session](QWidget* parent, int kind, const QString& code) {
                                   // Circulation opens the fines window through this callback.
                                   // Each PIX charge requested there opens the charge window under
                                   // the same parent, which is captured by value.
                                   FinesWindow::open(
                                       session, parent, kind, code,
                                       [&session, parent](const PixChargeRequest& request) {
                                           PixChargeWindow::open(session, parent, request);
                                       });
                               });
    registerCatalogueWindows(main.registry(), session, &main);
    registerPatronWindows(main.registry(), session, &main);
    registerFinesWindows(main.registry(), session, &main);
    registerMaintenanceWindows(main.registry(), session, &main);
    // The label and report-generator registrations also receive the designer built for this
    // session.
    registerLabelWindows(main.registry(), session, &main, labelDesigner(session));
    registerListingWindows(main.registry(), session, &main);
    registerStatisticsWindows(main.registry(), session, &main);
    registerReportGeneratorWindows(main.registry(), session, &main,
                                   generator::reportDesigner(session));
    registerStocktakingWindows(main.registry(), session, &main);
    main.updateEnabled();
    // The first start of the day copies an embedded library before anyone works on it.
    runDailyBackup(session);
}

} // namespace nuvo
