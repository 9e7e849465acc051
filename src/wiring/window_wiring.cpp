/*
 * Fills in the main window's callbacks. The sign-in callback builds a Login for each attempt and
 * gives it a function that runs the password-change dialog modally for a given login, then returns
 * cxButton2Click's result. Each menu path is given an opener that shows its window. Every lambda
 * captures the main window and the session by reference, so both must outlive any use of these
 * callbacks.
 */
#include "wiring/window_wiring.h"

#include "circulation/tbib_emp.h"
#include "circulation/tconfig_mini_impressora.h"
#include "circulation/tferiados.h"
#include "circulation/treserva.h"
#include "shell/login.h"
#include "shell/session.h"
#include "shell/tcad_user.h"
#include "shell/tcad_user_senha.h"
#include "shell/tf_biblioteca.h"
#include "shell/tmain.h"

namespace nuvo {

void wireWindows(Tmain& main, Session& session) {
    main.setSignIn([&session, &main](const QString& user, const QString& password) {
        // exec blocks, so the change dialog finishes before Login goes on with the sign-in.
        Login login(session, [&session, &main](const QString& operatorLogin) {
            Tcad_user_senha dialog(session, operatorLogin, &main);
            dialog.exec();
        });
        return login.cxButton2Click(user, password);
    });
    main.setOpener(QStringLiteral("Arquivo/Biblioteca"),
                   [&session, &main] { Tf_biblioteca::open(session, &main); });
    main.setOpener(QStringLiteral("Arquivo/Feriados"),
                   [&session, &main] { Tferiados::open(session, &main); });
    main.setOpener(QStringLiteral("Arquivo/Alterar minha senha"),
                   [&session, &main] { Tcad_user_senha::openForOperator(session, &main); });
    main.setOpener(QStringLiteral("Arquivo/Operadores/Usuários"),
                   [&session, &main] { Tcad_user::openForSupervisor(session, &main); });
    // The desk's opener takes the main window by reference, unlike the others, which take a
    // pointer as parent.
    main.setOpener(QStringLiteral("tool/Empréstimo"),
                   [&session, &main] { Tbib_emp::open(session, main); });
    main.setOpener(QStringLiteral("Utilitários/Reservas"),
                   [&session, &main] { Treserva::open(session, &main); });
    main.setOpener(QStringLiteral("Utilitários/Configuração Mini Impressora"),
                   [&session, &main] { TConfigMiniImpressora::open(session, &main); });
}

} // namespace nuvo
