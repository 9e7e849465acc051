/*
 * Builds the ConnectionSettings the bench tools use, either from command-line options or from the
 * test-suite environment variables, and creates or drops the database those settings name.
 * connectionFrom checks the backend, port and database name, and on bad input throws
 * std::invalid_argument through refuse. createDatabase and dropDatabase branch on the backend. For
 * SQLite they only check for or delete files. For PostgreSQL they send create or drop statements
 * over a separate connection to the server's `postgres` database. addConnectionOptions must
 * register the options on the parser before connectionFrom reads them.
 */
#include "bench_connection.h"

#include "data/database.h"

#include <QCommandLineParser>
#include <QFile>
#include <QRegularExpression>
#include <stdexcept>

namespace nuvo::bench {

namespace {

// These keys are shared by addConnectionOptions and connectionFrom, so both functions always name
// the same options.
const QString backendOption = QStringLiteral("backend");
const QString fileOption = QStringLiteral("file");
const QString hostOption = QStringLiteral("host");
const QString portOption = QStringLiteral("port");
const QString userOption = QStringLiteral("user");
const QString databaseOption = QStringLiteral("database");

[[noreturn]] void refuse(const QString& message) {
    throw std::invalid_argument(message.toStdString());
}

// A PostgreSQL database name goes into `create database` as it is: only plain names.
void requirePlainName(const QString& name) {
    // The first character must be a lower-case letter or _, followed by at most 62 more lower-case
    // letters, digits or _, so 63 characters at most: "nuvo_bench" passes, while "Nuvo", "1db" and
    // "a-b" are refused. Only names like these are spliced into SQL unquoted.
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    if (!plain.match(name).hasMatch())
        refuse(QStringLiteral("Nome de banco de dados inválido: \"%1\" (use letras minúsculas, "
                              "dígitos e _).")
                   .arg(name));
}

// Copies host, port and user unchanged and swaps only the database, so an admin connection reaches
// the same server as the target.
ConnectionSettings serverDatabase(const ConnectionSettings& settings, const QString& database) {
    ConnectionSettings s = settings;
    s.database = database;
    return s;
}

void runOnServer(const ConnectionSettings& settings, const QString& sql) {
    // The statement runs from the `postgres` database because PostgreSQL cannot drop the database
    // a session is connected to.
    Database admin(QStringLiteral("nuvo_bench_admin"));
    QString error;
    if (!admin.open(serverDatabase(settings, QStringLiteral("postgres")), &error))
        throw std::runtime_error(
            QStringLiteral("Sem acesso ao servidor PostgreSQL: %1").arg(error).toStdString());
    admin.exec(sql);
}

// An unset variable and an empty one both give the fallback.
QString env(const char* name, const char* fallback) {
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? QString::fromLatin1(fallback) : QString::fromLocal8Bit(value);
}

} // namespace

void addConnectionOptions(QCommandLineParser& parser) {
    // Backend, host, port and user have defaults; file and database have none, so connectionFrom
    // can tell when they are missing.
    parser.addOption({backendOption, QStringLiteral("sqlite ou postgres (padrão: sqlite)."),
                      QStringLiteral("tipo"), QStringLiteral("sqlite")});
    parser.addOption(
        {fileOption, QStringLiteral("Arquivo SQLite da biblioteca."), QStringLiteral("arquivo")});
    parser.addOption({hostOption, QStringLiteral("Servidor PostgreSQL (padrão: 127.0.0.1)."),
                      QStringLiteral("servidor"), QStringLiteral("127.0.0.1")});
    parser.addOption({portOption, QStringLiteral("Porta do PostgreSQL (padrão: 5432)."),
                      QStringLiteral("porta"), QStringLiteral("5432")});
    parser.addOption({userOption, QStringLiteral("Usuário do PostgreSQL (padrão: postgres)."),
                      QStringLiteral("usuario"), QStringLiteral("postgres")});
    parser.addOption(
        {databaseOption, QStringLiteral("Banco de dados PostgreSQL."), QStringLiteral("nome")});
}

ConnectionSettings connectionFrom(const QCommandLineParser& parser) {
    ConnectionSettings s;
    // Both backends get the same workstation name, as testServer does.
    s.workstation = QStringLiteral("BANCADA");
    const QString backend = parser.value(backendOption);
    if (backend == QLatin1String("sqlite")) {
        s.backend = Backend::SQLite;
        // For SQLite the database field holds the file path, and port and user keep their
        // defaults.
        s.server = QStringLiteral("localhost");
        s.database = parser.value(fileOption);
        if (s.database.isEmpty())
            refuse(QStringLiteral("Informe o arquivo SQLite com --file."));
        return s;
    }
    // The match is exact, so "SQLite" or "pg" are refused.
    if (backend != QLatin1String("postgres"))
        refuse(QStringLiteral("Tipo de banco desconhecido: \"%1\" (sqlite ou postgres).")
                   .arg(backend));
    s.backend = Backend::PostgreSQL;
    s.server = parser.value(hostOption);
    bool isNumber = false;
    // "abc" fails the conversion, and "0" or "70000" fail the range check.
    s.port = parser.value(portOption).toInt(&isNumber);
    if (!isNumber || s.port <= 0 || s.port > 65535)
        refuse(QStringLiteral("Porta inválida: \"%1\".").arg(parser.value(portOption)));
    s.user = parser.value(userOption);
    s.database = parser.value(databaseOption);
    if (s.database.isEmpty())
        refuse(QStringLiteral("Informe o banco de dados PostgreSQL com --database."));
    // The name is checked here so a bad one fails before any connection is opened.
    requirePlainName(s.database);
    return s;
}

// For SQLite nothing is created; an existing file is refused, or removed when replace is set. For
// PostgreSQL the drop comes first, so replace works even when the database already exists.
void createDatabase(const ConnectionSettings& settings, bool replace) {
    if (settings.backend == Backend::SQLite) {
        if (QFile::exists(settings.database)) {
            if (!replace)
                throw std::runtime_error(
                    QStringLiteral("O arquivo %1 já existe; use --replace para substituí-lo.")
                        .arg(settings.database)
                        .toStdString());
            dropDatabase(settings);
        }
        return;
    }
    // This check is repeated because settings may come from testServer rather than connectionFrom.
    requirePlainName(settings.database);
    if (replace)
        dropDatabase(settings);
    // template0 is needed because the encoding and collation given here may differ from
    // template1's.
    runOnServer(settings, QStringLiteral("create database %1 template template0 encoding 'UTF8' "
                                         "lc_collate 'C.UTF-8' lc_ctype 'C.UTF-8'")
                              .arg(settings.database));
}

void dropDatabase(const ConnectionSettings& settings) {
    if (settings.backend == Backend::SQLite) {
        // Removes the file and SQLite's side files; any of them may be absent, and a failed remove
        // is ignored.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(settings.database + QString::fromLatin1(suffix));
        return;
    }
    requirePlainName(settings.database);
    // "if exists" makes dropping a missing database harmless, and "with (force)" ends other
    // sessions still connected to it.
    runOnServer(settings,
                QStringLiteral("drop database if exists %1 with (force)").arg(settings.database));
}

bool testServerConfigured() {
    // Only the port decides whether a server is configured; host and user fall back to defaults.
    return !qEnvironmentVariableIsEmpty("NUVO_TEST_PG_PORT");
}

ConnectionSettings testServer(const QString& database) {
    ConnectionSettings s;
    s.backend = Backend::PostgreSQL;
    s.server = env("NUVO_TEST_PG_HOST", "127.0.0.1");
    // An unset port gives 5432.
    s.port = env("NUVO_TEST_PG_PORT", "5432").toInt();
    s.user = env("NUVO_TEST_PG_USER", "postgres");
    s.database = database;
    s.workstation = QStringLiteral("BANCADA");
    return s;
}

} // namespace nuvo::bench
