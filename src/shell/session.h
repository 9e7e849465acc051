#pragma once

#include "common/clock.h"
#include "data/database.h"
#include "shell/connection_store.h"
#include "shell/workstation_ini.h"
#include "ui/file_dialogs.h"
#include "ui/messages.h"

#include <QLocale>
#include <QUrl>
#include <functional>

namespace nuvo {

// What the main window holds for the whole run and every window reads: the connection `BASE`,
// the signed-in operator, the school year, the library profile values, the single-instance
// guards, the clock and the settings. Windows receive it; nothing reaches it through a global.
class Session {
public:
    Session();
    // Tests: settings in a file of their own, the workstation INI at iniPath.
    Session(std::shared_ptr<QSettings> settings, const QString& iniPath);

    Database BASE;
    ConnectionStore connection;
    WorkstationIni ini;
    Clock clock;
    Messages messages;
    FileDialogs fileDialogs;
    QLocale locale{QLocale::Portuguese, QLocale::Brazil};
    // Opens an address in the default browser; tests replace it.
    std::function<bool(const QUrl&)> openUrl = &Session::openInBrowser;
    // Ends the program at once (fatal errors); tests replace it.
    std::function<void(int)> terminate = &Session::exitProgram;

    // Connection settings in use.
    QString server;
    QString workstation;
    QString db_password;
    QString db_user;
    QString database;

    // The operator.
    QString operator_login;
    QString operator_profile;
    int operator_code = 0;
    int logged_in = 0;
    bool super_user = false;
    QString pc_name;
    QString ip_address;

    // The library.
    QString school_year;
    QString library_name;
    QString institution_name;
    QString receipt_footer;
    bool fine_receipt = false;
    bool patron_editing = false;
    bool soft_limits = false;
    bool short_receipt = false;

    // Single-instance guards.
    bool catalogue_open = false;
    bool loan_desk_open = false;
    bool sql_console_open = false;

    QString ler_ini(const QString& section, const QString& key,
                    const QString& fallback = {}) const {
        return ini.ler_ini(section, key, fallback);
    }
    void grava_ini(const QString& section, const QString& key, const QString& value) const {
        ini.grava_ini(section, key, value);
    }

    // The connection settings as the session fields hold them.
    ConnectionSettings connectionSettings() const;
    void takeConnectionSettings(const ConnectionSettings& settings);

private:
    static bool openInBrowser(const QUrl& url);
    static void exitProgram(int code);

    Backend m_backend = Backend::SQLite;
    int m_port = 5432;
};

} // namespace nuvo
