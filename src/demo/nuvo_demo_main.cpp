// Creates the embedded demo library: on a new workstation (--if-unconfigured) it also points the
// workstation at it; with --database it only fills a new file, for screenshots and benchmarks;
// with --dbname it fills a database of a PostgreSQL server, so that a shared set-up can be tried
// with data.

#include "common/text_routines.h"
#include "core/connection_store.h"
#include "core/server_command_line.h"
#include "data/database.h"
#include "data/dialect.h"
#include "data/schema.h"
#include "demo/demo_library.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QTextStream>

namespace {

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

// Creates the schema and the demo data in a new SQLite file.
bool createDemoFile(const QString& path) {
    nuvo::ConnectionSettings settings;
    settings.backend = nuvo::Backend::SQLite;
    settings.database = path;
    settings.createIfMissing = true;
    nuvo::Database db(QStringLiteral("nuvo_demo"));
    QString error;
    if (!db.open(settings, &error)) {
        err() << QStringLiteral("Não foi possível criar o banco de dados %1: %2").arg(path, error)
              << Qt::endl;
        return false;
    }
    try {
        nuvo::updateSchema(db);
        nuvo::fillDemoLibrary(db, QDate::currentDate());
    } catch (const nuvo::DatabaseError& e) {
        err() << QStringLiteral("Erro ao preencher a biblioteca de demonstração: %1").arg(e.text())
              << Qt::endl;
        db.close();
        QFile::remove(path);
        return false;
    }
    return true;
}

int fillNewFile(const QString& path) {
    if (QFileInfo::exists(path)) {
        err() << QStringLiteral("O arquivo %1 já existe; escolha um arquivo novo.").arg(path)
              << Qt::endl;
        return 1;
    }
    if (!createDemoFile(path))
        return 1;
    out() << QStringLiteral("Biblioteca de demonstração criada em %1.").arg(path) << Qt::endl;
    return 0;
}

// A server database takes the demo only while it holds no library of its own yet: its operators
// would otherwise meet a school they do not know.
int fillServerDatabase(const nuvo::ConnectionSettings& settings) {
    nuvo::Database db(QStringLiteral("nuvo_demo"));
    QString error;
    if (!db.open(settings, &error)) {
        err() << QStringLiteral("Não foi possível conectar à base de dados %1 em %2: %3")
                     .arg(settings.database, settings.server, error)
              << Qt::endl;
        return 1;
    }
    try {
        if (db.dialect().tableExists(db, QStringLiteral("usuarios")) &&
            db.scalar(QStringLiteral("select count(*) from usuarios")).toInt() > 0) {
            err() << QStringLiteral("A base de dados %1 já tem uma biblioteca; escolha uma base "
                                    "vazia.")
                         .arg(settings.database)
                  << Qt::endl;
            return 1;
        }
        nuvo::updateSchema(db);
        nuvo::fillDemoLibrary(db, QDate::currentDate());
    } catch (const nuvo::DatabaseError& e) {
        err() << QStringLiteral("Erro ao preencher a biblioteca de demonstração: %1").arg(e.text())
              << Qt::endl;
        return 1;
    }
    out() << QStringLiteral("Biblioteca de demonstração criada na base de dados %1 em %2 (login "
                            "%3, senha %4).")
                 .arg(settings.database, settings.server,
                      QString::fromLatin1(nuvo::demoSupervisorLogin),
                      QString::fromLatin1(nuvo::demoSupervisorPassword))
          << Qt::endl;
    return 0;
}

int configureWorkstation() {
    nuvo::ConnectionStore store;
    if (!store.isEmpty())
        return 0;
    const QString folder = nuvo::LocalAppDataFolder() + QStringLiteral("/nuvo");
    if (!QDir().mkpath(folder)) {
        err() << QStringLiteral("Não foi possível criar a pasta %1.").arg(folder) << Qt::endl;
        return 1;
    }
    const QString path = folder + QStringLiteral("/biblioteca.db");
    const bool existed = QFileInfo::exists(path);
    if (!existed && !createDemoFile(path))
        return 1;

    nuvo::ConnectionSettings settings;
    settings.backend = nuvo::Backend::SQLite;
    settings.server = QStringLiteral("localhost");
    settings.workstation = QSysInfo::machineHostName();
    settings.database = path;
    store.write(settings);
    if (existed)
        out() << QStringLiteral("Estação configurada para a biblioteca existente em %1.").arg(path);
    else
        out() << QStringLiteral("Biblioteca de demonstração criada em %1 (login %2, senha %3).")
                     .arg(path, QString::fromLatin1(nuvo::demoSupervisorLogin),
                          QString::fromLatin1(nuvo::demoSupervisorPassword));
    out() << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nuvo-demo"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Cria a biblioteca de demonstração do Nuvo."));
    parser.addHelpOption();
    const QCommandLineOption ifUnconfigured(
        QStringLiteral("if-unconfigured"),
        QStringLiteral("Numa estação sem configuração, cria a biblioteca e configura a estação."));
    const QCommandLineOption database(
        QStringLiteral("database"),
        QStringLiteral("Cria a biblioteca no arquivo SQLite <arquivo>, sem mexer na configuração."),
        QStringLiteral("arquivo"));
    parser.addOption(ifUnconfigured);
    parser.addOption(database);
    const nuvo::ServerCommandLine server(parser);
    parser.process(app);

    if (server.isSet())
        return fillServerDatabase(server.settings(QSysInfo::machineHostName()));
    if (parser.isSet(database))
        return fillNewFile(parser.value(database));
    if (parser.isSet(ifUnconfigured))
        return configureWorkstation();
    parser.showHelp(1);
}
