/*
 * Keeps a workstation's database connection settings in QSettings and the server password in a
 * PostgreSQL password file. read and write map ConnectionSettings to fixed keys. The user name is
 * stored scrambled with a random per-workstation key created when first needed. An older entry
 * scrambled with the installation key is re-scrambled when read. Every setValue syncs at once, and
 * passwords are found and replaced by their first four fields: server, port, database and user.
 */
#include "core/connection_store.h"

#include "common/text_routines.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSysInfo>
#include <QTextStream>

namespace nuvo {

namespace {

const char* const scrambleKeyName = "chave_embaralhamento";
const char* const connectionKeyName = "chave_conexao";
const char* const defaultPasswordName = "senha_padrao";
constexpr int connectionKeyLength = 23;

// Backslashes and colons are escaped in the password file.
QString escapePgpass(QString text) {
    text.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    text.replace(QLatin1String(":"), QLatin1String("\\:"));
    return text;
}

QStringList splitPgpassLine(const QString& line) {
    QStringList fields;
    QString current;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // A backslash takes the next character literally. A backslash at the very end of the line
        // is kept as an ordinary character.
        if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            current += line.at(++i);
        } else if (c == QLatin1Char(':') && fields.size() < 4) {
            fields << current;
            current.clear();
        } else {
            current += c;
        }
    }
    fields << current;
    return fields;
}

QStringList passwordKey(const ConnectionSettings& s) {
    return {s.server, QString::number(s.port), s.database, s.user};
}

} // namespace

ConnectionStore::ConnectionStore()
    : m_settings(std::make_shared<QSettings>(QStringLiteral("Morvane"), QStringLiteral("Nuvo"))) {}

ConnectionStore::ConnectionStore(std::shared_ptr<QSettings> settings)
    : m_settings(std::move(settings)) {}

QString ConnectionStore::value(const QString& key, const QString& fallback) const {
    return m_settings->value(key, fallback).toString();
}

void ConnectionStore::setValue(const QString& key, const QString& value) {
    m_settings->setValue(key, value);
    m_settings->sync();
}

QString ConnectionStore::workstationName() const {
    const QString stored = value(QStringLiteral("estacao"));
    return stored.isEmpty() ? QSysInfo::machineHostName() : stored;
}

bool ConnectionStore::isEmpty() const {
    return m_settings->allKeys().isEmpty();
}

QVariantMap ConnectionStore::snapshot() const {
    QVariantMap values;
    for (const QString& key : m_settings->allKeys())
        values.insert(key, m_settings->value(key));
    return values;
}

void ConnectionStore::restore(const QVariantMap& snapshot) {
    // Clearing first removes every key that is absent from the snapshot.
    m_settings->clear();
    for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it)
        m_settings->setValue(it.key(), it.value());
    m_settings->sync();
}

QString ConnectionStore::scrambleKey() const {
    return value(QString::fromLatin1(scrambleKeyName));
}

QString ConnectionStore::readUser() {
    const QString stored = value(QStringLiteral("user"));
    if (stored.isEmpty())
        return {};
    const QString own = value(QString::fromLatin1(connectionKeyName));
    if (!own.isEmpty())
        return ScrambleText(stored, own);
    // Written before the connection had a key of its own (or copied from an older installation):
    // scrambled with the installation's key. Once that key is there, the user moves to a key of
    // its own, so that filling in or correcting the installation's key later leaves the
    // connection alone.
    const QString installationKey = scrambleKey();
    const QString user = ScrambleText(stored, installationKey);
    // With an empty installation key ScrambleText returns the stored text unchanged, and nothing
    // is moved.
    if (!installationKey.isEmpty())
        setValue(QStringLiteral("user"), ScrambleText(user, newUserKey()));
    return user;
}

QString ConnectionStore::newUserKey() {
    QString key = value(QString::fromLatin1(connectionKeyName));
    if (!key.isEmpty())
        return key;
    // The user is scrambled with a random key of this workstation (printable ASCII), never with
    // a made-up installation key: that one must stay empty until someone fills it in, or the
    // passwords still in the old scrambled form could never be read again.
    auto* random = QRandomGenerator::system();
    for (int i = 0; i < connectionKeyLength; ++i)
        key += QChar(char(random->bounded(33, 127)));
    setValue(QString::fromLatin1(connectionKeyName), key);
    return key;
}

ConnectionSettings ConnectionStore::read() {
    ConnectionSettings s;
    s.backend = backendFromName(value(QStringLiteral("tipo_banco")));
    s.database = value(QStringLiteral("database"));
    s.server = value(QStringLiteral("servidor"));
    s.workstation = value(QStringLiteral("estacao"));
    // A missing port reads as 5432, and text that is not a number becomes 0.
    s.port = value(QStringLiteral("porta"), QStringLiteral("5432")).toInt();
    s.user = readUser();
    // Other backends have no password file entry, so their password stays empty.
    if (s.backend == Backend::PostgreSQL)
        s.password = readPassword(s);
    return s;
}

void ConnectionStore::write(const ConnectionSettings& in) {
    ConnectionSettings s = in;
    if (s.user.isEmpty())
        s.user = QStringLiteral("sa");
    // A server has a database of that name by default; for the embedded database it would be a
    // stray file in whatever folder the program was started from.
    if (s.database.isEmpty() && s.backend == Backend::PostgreSQL)
        s.database = QString::fromLatin1(defaultServerDatabase);
    setValue(QStringLiteral("tipo_banco"), backendName(s.backend));
    setValue(QStringLiteral("estacao"), s.workstation);
    setValue(QStringLiteral("servidor"), s.server);
    setValue(QStringLiteral("porta"), QString::number(s.port));
    // newUserKey reuses the stored connection key, so rewriting the settings keeps the user
    // readable; the key is created only on the first write.
    setValue(QStringLiteral("user"), ScrambleText(s.user, newUserKey()));
    // These keys get fixed values on every save, whatever the settings hold.
    setValue(QStringLiteral("tipo_envio"), QStringLiteral("ftp"));
    setValue(QStringLiteral("database"), s.database);
    setValue(QStringLiteral("database2"), QStringLiteral("base2"));
    setValue(QStringLiteral("sede"), QStringLiteral("0"));
    if (s.backend == Backend::PostgreSQL) {
        const QString password =
            s.password.isEmpty() ? value(QString::fromLatin1(defaultPasswordName)) : s.password;
        if (!password.isEmpty())
            writePassword(s, password);
    }
}

QString ConnectionStore::passwordFilePath() {
    const QString configured = qEnvironmentVariable("PGPASSFILE");
    // The PGPASSFILE environment variable overrides ~/.pgpass, as it does for libpq.
    return configured.isEmpty() ? QDir::homePath() + QStringLiteral("/.pgpass") : configured;
}

QString ConnectionStore::readPassword(const ConnectionSettings& settings) {
    QFile file(passwordFilePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QStringList wanted = passwordKey(settings);
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList fields = splitPgpassLine(in.readLine());
        // Lines without exactly five fields, such as blank lines, are skipped.
        if (fields.size() != 5)
            continue;
        bool match = true;
        for (int i = 0; i < 4; ++i)
            match = match && (fields[i] == QLatin1String("*") || fields[i] == wanted[i]);
        if (match)
            return fields[4];
    }
    return {};
}

bool ConnectionStore::writePassword(const ConnectionSettings& settings, const QString& password) {
    const QString path = passwordFilePath();
    QStringList lines;
    const QStringList wanted = passwordKey(settings);
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&existing);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            // Every line whose first four fields equal these settings is dropped, so the new line
            // replaces it rather than sitting behind an older match. Wildcard lines stay.
            if (splitPgpassLine(line).mid(0, 4) != wanted)
                lines << line;
        }
    }
    QStringList fields;
    for (const QString& f : wanted)
        fields << escapePgpass(f);
    fields << escapePgpass(password);
    lines << fields.join(QLatin1Char(':'));

    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    // Owner-only permissions are set because libpq ignores a password file that others can read on
    // Unix.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.commit();
}

} // namespace nuvo
