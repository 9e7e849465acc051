// Creates the embedded demo library: on a new workstation (--if-unconfigured) it also points the
// workstation at it; with --database it only fills a new file, for screenshots and benchmarks;
// with --dbname it fills a database of a PostgreSQL server, so that a shared set-up can be tried
// with data. With --vazia it makes a new, empty library instead, with the lists a school starts
// from: for scripts, and for a server prepared before the desks connect.

#include "common/text_routines.h"
#include "core/command_line_help.h"
#include "core/connection_store.h"
#include "core/server_command_line.h"
#include "data/database.h"
#include "data/dialect.h"
#include "data/schema.h"
#include "demo/demo_library.h"
#include "shell/new_library.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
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

// What the tool puts in a library: the demo school, or the starting lists of a new one.
struct Contents {
    bool demo = true;
    nuvo::Classification classification = nuvo::Classification::CDD;

    QString name() const {
        return demo ? QStringLiteral("Biblioteca de demonstração")
                    : QStringLiteral("Biblioteca nova, vazia,");
    }
    // Ends the sentence that says where the library was made: how to sign in to it.
    QString signInHint() const {
        if (!demo)
            return QStringLiteral(". Ao abrir o programa, cadastre o primeiro supervisor.");
        return QStringLiteral(" (login %1, senha %2).")
            .arg(QString::fromLatin1(nuvo::demoSupervisorLogin),
                 QString::fromLatin1(nuvo::demoSupervisorPassword));
    }
    // Fills a database whose schema is up to date; false when it already holds a library.
    bool fill(nuvo::Database& db) const {
        if (!demo)
            return nuvo::furnishNewLibrary(db, classification);
        nuvo::fillDemoLibrary(db, QDate::currentDate());
        return true;
    }
    QString failure(const QString& error) const {
        return demo
                   ? QStringLiteral("Erro ao preencher a biblioteca de demonstração: %1").arg(error)
                   : QStringLiteral("Erro ao criar a biblioteca nova: %1").arg(error);
    }
};

// Creates the schema and the contents in a new SQLite file.
bool createLibraryFile(const QString& path, const Contents& contents) {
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
        contents.fill(db);
    } catch (const nuvo::DatabaseError& e) {
        err() << contents.failure(e.text()) << Qt::endl;
        db.close();
        QFile::remove(path);
        return false;
    }
    return true;
}

int fillNewFile(const QString& path, const Contents& contents) {
    if (QFileInfo::exists(path)) {
        err() << QStringLiteral("O arquivo %1 já existe; escolha um arquivo novo.").arg(path)
              << Qt::endl;
        return 1;
    }
    if (!createLibraryFile(path, contents))
        return 1;
    out() << QStringLiteral("%1 criada em %2").arg(contents.name(), path)
          << (contents.demo ? QStringLiteral(".") : contents.signInHint()) << Qt::endl;
    return 0;
}

// A server database takes the demo only while it holds no library of its own yet: its operators
// would otherwise meet a school they do not know. A new library's lists go only into a database
// whose catalogue nobody has started.
int fillServerDatabase(const nuvo::ConnectionSettings& settings, const Contents& contents) {
    nuvo::Database db(QStringLiteral("nuvo_demo"));
    QString error;
    if (!db.open(settings, &error)) {
        err() << QStringLiteral("Não foi possível conectar à base de dados %1 em %2: %3")
                     .arg(settings.database, settings.server, error)
              << Qt::endl;
        return 1;
    }
    const QString taken = QStringLiteral("A base de dados %1 já tem uma biblioteca; escolha uma "
                                         "base vazia.")
                              .arg(settings.database);
    try {
        if (contents.demo && db.dialect().tableExists(db, QStringLiteral("usuarios")) &&
            db.scalar(QStringLiteral("select count(*) from usuarios")).toInt() > 0) {
            err() << taken << Qt::endl;
            return 1;
        }
        nuvo::updateSchema(db);
        if (!contents.fill(db)) {
            err() << taken << Qt::endl;
            return 1;
        }
    } catch (const nuvo::DatabaseError& e) {
        err() << contents.failure(e.text()) << Qt::endl;
        return 1;
    }
    out() << QStringLiteral("%1 criada na base de dados %2 em %3")
                 .arg(contents.name(), settings.database, settings.server)
          << contents.signInHint() << Qt::endl;
    return 0;
}

int configureWorkstation(const Contents& contents) {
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
    if (!existed && !createLibraryFile(path, contents))
        return 1;

    nuvo::ConnectionSettings settings;
    settings.backend = nuvo::Backend::SQLite;
    settings.server = QStringLiteral("localhost");
    settings.workstation = store.workstationName();
    settings.database = path;
    store.write(settings);
    if (existed)
        out() << QStringLiteral("Estação configurada para a biblioteca existente em %1.").arg(path);
    else
        out() << QStringLiteral("%1 criada em %2").arg(contents.name(), path)
              << contents.signInHint();
    out() << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nuvo-demo"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Cria a biblioteca de demonstração do Nuvo, ou uma biblioteca nova, vazia (--vazia)."));
    nuvo::CommandLineHelp help(parser);
    const QCommandLineOption ifUnconfigured(
        QStringLiteral("if-unconfigured"),
        QStringLiteral("Numa estação sem configuração, cria a biblioteca e configura a estação."));
    const QCommandLineOption database(
        QStringLiteral("database"),
        QStringLiteral("Cria a biblioteca no arquivo SQLite <arquivo>, sem mexer na configuração."),
        QStringLiteral("arquivo"));
    const QCommandLineOption empty(
        QStringLiteral("vazia"),
        QStringLiteral("Em vez da demonstração, cria uma biblioteca nova, vazia, com as listas "
                       "iniciais (tipos de material, idiomas, classificação, origens, "
                       "localização, feriados nacionais e modelos de etiqueta)."));
    const QCommandLineOption classification(
        QStringLiteral("classificacao"),
        QStringLiteral("Com --vazia, a classificação da árvore inicial: cdd (padrão) ou cdu."),
        QStringLiteral("cdd|cdu"), QStringLiteral("cdd"));
    parser.addOption(ifUnconfigured);
    parser.addOption(database);
    parser.addOption(empty);
    parser.addOption(classification);
    const nuvo::ServerCommandLine server(parser);
    help.process(app);

    Contents contents;
    contents.demo = !parser.isSet(empty);
    if (const auto chosen = nuvo::classificationNamed(parser.value(classification))) {
        contents.classification = *chosen;
    } else {
        err() << QStringLiteral("Classificação desconhecida: %1 (use cdd ou cdu).")
                     .arg(parser.value(classification))
              << Qt::endl;
        return 1;
    }
    if (server.isSet())
        return fillServerDatabase(server.settings(nuvo::ConnectionStore().workstationName()),
                                  contents);
    if (parser.isSet(database))
        return fillNewFile(parser.value(database), contents);
    if (parser.isSet(ifUnconfigured))
        return configureWorkstation(contents);
    parser.showHelp(1);
}
