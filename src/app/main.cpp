/*
 * Starts the application. It sets up the error-reporting application object, the Brazilian
 * Portuguese locale, Qt's own translations and the command line, then lets Startup open the
 * database, falling back to the connection dialog when it asks for one. Only once a connection is
 * made are the windows wired and the main window shown. The event loop then runs until the
 * application quits. A quit startup or a database error ends the process with 1.
 */
#include "app/window_wiring.h"
#include "core/command_line_help.h"
#include "core/session.h"
#include "shell/startup.h"
#include "shell/windows/connection_dialog.h"
#include "shell/windows/first_supervisor.h"
#include "shell/windows/main_window.h"
#include "ui/dialog_prompter.h"
#include "ui/guarded_application.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

int main(int argc, char** argv) {
    // The prompter outlives the application object that shows the errors through it.
    nuvo::DialogPrompter prompter;
    nuvo::GuardedApplication app(argc, argv);
    app.setPrompter(&prompter);
    QApplication::setApplicationName(QStringLiteral("Nuvo - Biblioteca"));
    QApplication::setOrganizationName(QStringLiteral("Morvane"));
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brazil);
    // Installed by address: it stays alive because it lives in main until the event loop ends.
    QTranslator qtTranslation;
    if (qtTranslation.load(brazil, QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslation);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Nuvo - Biblioteca: acervo, empréstimos, usuários e relatórios da biblioteca da escola."));
    nuvo::CommandLineHelp help(parser);
    const QCommandLineOption connectionFirst(
        QStringLiteral("conexao"),
        QStringLiteral("Abre primeiro a configuração da conexão com a base de dados (\"Config do "
                       "Banco de Dados:\"), mesmo com uma configuração gravada."));
    parser.addOption(connectionFirst);
    help.process(app);

    nuvo::Session session(prompter);
    nuvo::MainWindow window(session);
    // The callback Startup is given to ask for a connection: a modal dialog parented to the main
    // window, which is not yet shown.
    nuvo::Startup startup(session, [&] {
        nuvo::ConnectionDialog dialog(session, &window);
        dialog.exec();
    });
    // Back to the connection dialog, whatever is stored.
    if (parser.isSet(connectionFirst))
        startup.askForConnectionFirst();
    try {
        if (startup.run() == nuvo::Startup::Result::Quit)
            return 1;
    } catch (const nuvo::DatabaseError& e) {
        session.prompter().error(e.text(), QStringLiteral("Nuvo"));
        return 1;
    }
    window.refreshStatusBar();
    window.startKeepAlive();
    nuvo::wireWindows(window, session);
    window.show();
    // A new library has nobody who can sign in yet: offer to register its first supervisor.
    QTimer::singleShot(0, &window, [&] { nuvo::offerFirstSupervisor(session, &window); });
    return QApplication::exec();
}
