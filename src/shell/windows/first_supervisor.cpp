/*
 * Inside guarded, offers to register the first supervisor only while the session's database has no
 * library operator, and returns whether the operator dialog was accepted.
 */
#include "shell/windows/first_supervisor.h"

#include "core/guarded.h"
#include "shell/operator_accounts.h"
#include "shell/windows/operator_dialog.h"

namespace nuvo {

bool offerFirstSupervisor(Session& session, QWidget* parent) {
    bool registered = false;
    guarded(session, [&] {
        if (hasLibraryOperator(session.BASE))
            return;
        if (!session.prompter().ask(
                QStringLiteral("Nenhum operador da biblioteca está cadastrado.\r"
                               "Deseja cadastrar agora o primeiro supervisor?")))
            return;
        // No existing operator is passed; the dialog runs in its first-supervisor mode.
        OperatorDialog dialog(session, std::nullopt, parent, OperatorDialog::Mode::FirstSupervisor);
        registered = dialog.exec() == QDialog::Accepted;
    });
    return registered;
}

} // namespace nuvo
