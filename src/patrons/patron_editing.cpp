/*
 * Gates patron changes on the session's patron_editing flag. When the flag is off,
 * patronEditingAllowed shows the fixed explanation from patronEditingOffText as a warning and
 * returns false; when it is on, it returns true without a message.
 */
#include "patrons/patron_editing.h"

#include "core/session.h"

namespace nuvo {

bool patronEditingAllowed(Session& session) {
    if (session.patron_editing)
        return true;
    session.prompter().show(patronEditingOffText(), QStringLiteral("Alerta"), MessageIcon::Warning);
    return false;
}

QString patronEditingOffText() {
    return QStringLiteral(
        "Os alunos, professores e matrículas desta biblioteca são cadastrados pelo sistema da "
        "escola e aqui só podem ser consultados.\rPara cadastrá-los neste programa, o "
        "supervisor marca \"Cadastro de usuários feito nesta biblioteca\" em Arquivo > "
        "Biblioteca.");
}

} // namespace nuvo
