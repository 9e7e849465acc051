#pragma once

#include <functional>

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

    // The steps on their own, for the main window and for tests.
    bool connect();
    bool dateFormatIsUsable() const;
    void updateSchema();
    void purgeExpiredReservations();
    void loadLibraryProfile();
    bool checkVersion(); // false: the program must end

    static constexpr const char* installerHostKey = "servidor_atualizacao";

private:
    void readConnectionSettings();

    Session& m_session;
    std::function<void()> m_showConnectionDialog;
};

} // namespace nuvo
