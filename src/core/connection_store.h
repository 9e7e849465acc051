#pragma once

#include "data/connection_settings.h"

#include <QSettings>
#include <memory>

namespace nuvo {

// This workstation's connection settings ("Software\Morvane\Nuvo"; a config file on Linux).
// The user name is kept scrambled with a key of the workstation ("chave_conexao"); a PostgreSQL
// password goes to the user's standard PostgreSQL password file instead of the settings.
// Built-in values (the default user's password, the installation's scrambling key) are settings
// too, never compiled in.
class ConnectionStore {
public:
    // Uses the native settings of the organisation "Morvane", application "Nuvo".
    ConnectionStore();
    // Uses the given settings object (tests point it at a file of their own).
    explicit ConnectionStore(std::shared_ptr<QSettings> settings);

    // The server database the settings name when none was typed.
    static constexpr const char* defaultServerDatabase = "DAV2003";

    ConnectionSettings read();
    // Stores the settings as the connection dialog does: empty user becomes "sa", empty server
    // database "DAV2003", empty password the configured default password.
    void write(const ConnectionSettings& settings);
    // The name this workstation goes by on the network ("Nome do computador na Rede:"): the one
    // stored, or the computer's own name while none is.
    QString workstationName() const;
    // True when nothing at all has been stored yet (a new workstation).
    bool isEmpty() const;
    // Everything stored, to put back as it was when a start with new settings fails.
    QVariantMap snapshot() const;
    void restore(const QVariantMap& snapshot);

    // The installation's key of the passwords in the old scrambled form
    // ("chave_embaralhamento"); empty until someone fills it in: it is never made up here.
    QString scrambleKey() const;
    QString value(const QString& key, const QString& fallback = {}) const;
    void setValue(const QString& key, const QString& value);
    QSettings& settings() { return *m_settings; }

    // Where a PostgreSQL password is kept: $PGPASSFILE or ~/.pgpass.
    static QString passwordFilePath();
    static QString readPassword(const ConnectionSettings& settings);
    static bool writePassword(const ConnectionSettings& settings, const QString& password);

private:
    // The stored user in clear.
    QString readUser();
    // The workstation's key of the stored user, created the first time it is needed.
    QString newUserKey();

    std::shared_ptr<QSettings> m_settings;
};

} // namespace nuvo
