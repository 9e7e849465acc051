#pragma once

#include <QVariantMap>
#include <functional>
#include <optional>

namespace nuvo {

class Session;

// What the program does between being started and showing the login box: connection settings,
// connection (with one retry through the connection dialog), date format, schema update, purge of
// expired reservations, library profile, and the version check.
class Startup {
public:
    enum class Result { Ready, Quit };

    // `showConnectionDialog` runs the connection dialog modally (it may change the session's
    // connection fields); `statusBar` refreshes the main window's status panels.
    Startup(Session& session, std::function<void()> showConnectionDialog);

    Result run();

    // The connection dialog is shown first even when settings are stored ("nuvo --conexao"), so
    // that a workstation can be pointed at another library.
    void askForConnectionFirst() { m_askFirst = true; }
    // Another workstation of the same name connected to the shared server: told, since the two
    // could not be told apart in the server's sessions and the activity logs.
    void warnAboutTwinWorkstation();

    // The steps on their own, for the main window and for tests.
    bool connect();
    bool dateFormatIsUsable() const;
    // Brings the library's tables up to date. A failure is shown with its reason and ends the
    // start when the library's tables are not there (a new database the login may not build);
    // a library already built opens all the same. False when the start must end.
    bool updateSchema();
    void purgeExpiredReservations();
    void loadLibraryProfile();
    bool checkVersion(); // false: the program must end

    static constexpr const char* installerHostKey = "servidor_atualizacao";

private:
    void readConnectionSettings();
    void showConnectionDialog();

    Session& m_session;
    std::function<void()> m_showConnectionDialog;
    // Settings changed in the dialog during this start are kept only once the start succeeds.
    std::optional<QVariantMap> m_settingsBeforeDialog;
    bool m_askFirst = false;
};

} // namespace nuvo
