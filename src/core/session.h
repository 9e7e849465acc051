#pragma once

#include "core/clock.h"
#include "core/connection_store.h"
#include "core/prompter.h"
#include "core/workstation_settings.h"
#include "data/database.h"

#include <QLocale>
#include <QSqlRecord>
#include <functional>

namespace nuvo {

// What the main window holds for the whole run and every window reads: the connection `BASE`,
// the signed-in operator, the school year, the library profile values, the clock, the settings
// and the prompter. Windows receive it; nothing reaches it through a global.
class Session {
public:
    explicit Session(Prompter& prompter);
    // Tests: settings in a file of their own, the workstation INI at iniPath.
    Session(Prompter& prompter, std::shared_ptr<QSettings> settings, const QString& iniPath);

    Prompter& prompter() const { return m_prompter; }

    Database BASE;
    ConnectionStore connection;
    WorkstationSettings ini;
    Clock clock;
    QLocale locale{QLocale::Portuguese, QLocale::Brazil};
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
    // Signed in with the support code. The support powers (the SQL console, request logging,
    // the label designer) come from this alone, never from the login's text: an operator
    // account that happens to be called "SUPER" is an ordinary operator.
    bool support_operator = false;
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
    // The whole profile row as start-up read it, for every report ("DBBiblioteca"); the profile
    // window brings its columns up to date when it saves them.
    QSqlRecord library_profile;

    QString iniValue(const QString& section, const QString& key,
                     const QString& fallback = {}) const {
        return ini.iniValue(section, key, fallback);
    }
    void setIniValue(const QString& section, const QString& key, const QString& value) const {
        ini.setIniValue(section, key, value);
    }

    // The connection settings as the session fields hold them.
    ConnectionSettings connectionSettings() const;
    void takeConnectionSettings(const ConnectionSettings& settings);

private:
    static void exitProgram(int code);

    Prompter& m_prompter;

    Backend m_backend = Backend::SQLite;
    int m_port = 5432;
};

} // namespace nuvo
