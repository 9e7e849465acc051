// Moves this workstation's embedded library into an empty database of a shared PostgreSQL
// server, then points the workstation at the server. The embedded file stays as it is.

#include "core/command_line_help.h"
#include "core/connection_store.h"
#include "core/prompter.h"
#include "core/server_command_line.h"
#include "shell/library_move.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

// Every option, the server ones included, is added to the parser before help.process runs, so the
// parse and the help text cover them all.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nuvo-move-library"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Copia a biblioteca local (arquivo SQLite) para uma base de dados vazia "
                       "de um servidor PostgreSQL e passa esta estação para o servidor. O "
                       "arquivo fica como está, como cópia de segurança. A senha vem de "
                       "PGPASSWORD, do arquivo de senhas do PostgreSQL ou é digitada."));
    nuvo::CommandLineHelp help(parser);
    const QCommandLineOption file(
        QStringLiteral("file"),
        QStringLiteral("Arquivo da biblioteca local (por padrão, o que esta estação usa)."),
        QStringLiteral("arquivo"));
    const QCommandLineOption keepSettings(
        QStringLiteral("keep-settings"),
        QStringLiteral("Só copia: a estação continua com a configuração que tem."));
    parser.addOption(file);
    parser.addOption(keepSettings);
    nuvo::ServerCommandLine serverOptions(parser);
    help.process(app);
    // A usage error ends with code 2, a failed move with 1, and success with 0.
    if (!serverOptions.isSet()) {
        err << QStringLiteral("Informe a base de dados do servidor com --dbname.") << Qt::endl;
        return 2;
    }

    nuvo::ConnectionStore store;
    const nuvo::ConnectionSettings stored = store.read();
    nuvo::ConnectionSettings embedded;
    embedded.backend = nuvo::Backend::SQLite;
    // The source file is chosen in this order: --file first, then the stored settings when they
    // name a non-empty SQLite file. A workstation already on a server must give --file.
    if (parser.isSet(file)) {
        embedded.database = parser.value(file);
    } else if (stored.backend == nuvo::Backend::SQLite && !stored.database.isEmpty()) {
        embedded.database = stored.database;
    } else {
        err << QStringLiteral("Esta estação não usa uma biblioteca local; informe o arquivo com "
                              "--file.")
            << Qt::endl;
        return 2;
    }
    // The server connection carries this workstation's stored name.
    const nuvo::ConnectionSettings server = serverOptions.settings(store.workstationName());

    const nuvo::LibraryMoveResult result = nuvo::moveLibrary(embedded, server);
    // On failure only the message is printed, and the stored settings are left untouched.
    if (!result.moved) {
        err << nuvo::Prompter::displayText(result.message) << Qt::endl;
        return 1;
    }
    // Prints one line per copied table with the rows the target now holds, e.g. "bib_titulo: 120
    // linhas".
    for (const nuvo::MovedTable& table : result.tables)
        out << QStringLiteral("%1: %2 linhas").arg(table.table).arg(table.targetRows) << Qt::endl;
    out << QStringLiteral("Biblioteca movida para a base de dados \"%1\" em %2; o arquivo %3 "
                          "ficou como estava.")
               .arg(server.database, server.server, embedded.database)
        << Qt::endl;
    // The workstation is switched only after a successful move and only without --keep-settings.
    // The embedded file is neither removed nor changed here.
    if (!parser.isSet(keepSettings)) {
        nuvo::pointWorkstationAtServer(store, server);
        out << QStringLiteral("Esta estação passa a trabalhar no servidor.") << Qt::endl;
    }
    return 0;
}
