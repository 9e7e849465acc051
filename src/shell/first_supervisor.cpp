/*
 * Offers to register the first supervisor through the user dialog, but only when no library
 * operator exists, and reports whether one was registered.
 */
#include "shell/first_supervisor.h"

#include "shell/guarded.h"
#include "shell/operator_accounts.h"
#include "shell/tcad_user_inc.h"

namespace nuvo {

bool offerFirstSupervisor(Session& session, QWidget* parent) {
    // Stays false when an operator already exists, the question is declined, the dialog is not
    // accepted, or the work inside guarded fails.
    bool registered = false;
    guarded(session, [&] {
        if (hasLibraryOperator(session.BASE))
            return;
        if (!session.messages.ask(QStringLiteral("Nenhum operador da biblioteca está cadastrado.\r"
                                                 "Deseja cadastrar agora o primeiro supervisor?")))
            return;
        Tcad_user_inc dialog(session, std::nullopt, parent, Tcad_user_inc::Mode::FirstSupervisor);
        registered = dialog.exec() == QDialog::Accepted;
    });
    return registered;
}

} // namespace nuvo
