/*
 * Shows the change-password window for one login and stores the new password through
 * changeOperatorPassword. The constructor builds a read-only login box and two upper-cased, masked
 * password boxes limited to maxPasswordLength. openForOperator refuses the support login before it
 * builds a dialog. confirm checks both boxes with passwordRuleFailure and stores the password
 * inside guarded. On success it accepts the dialog and ends the session with terminate(0).
 */
#include "shell/windows/password_dialog.h"

#include "core/guarded.h"
#include "shell/operator_accounts.h"
#include "shell/password_rules.h"
#include "ui/text_boxes.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nuvo {

PasswordDialog::PasswordDialog(Session& session, const QString& login, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("PasswordDialog"));
    setWindowTitle(QStringLiteral(":) Alterar Senha"));

    // The login cannot be edited, so confirm always changes the password of the login the dialog
    // was built with.
    m_login = new QLineEdit(login, this);
    m_login->setObjectName(QStringLiteral("login"));
    m_login->setReadOnly(true);

    auto* group = new QGroupBox(QStringLiteral("Senha "), this);
    auto* note = new QLabel(QStringLiteral("A senha deve ter no mínimo 08 caracteres"), group);
    note->setStyleSheet(QStringLiteral("color: red"));
    m_password = new QLineEdit(group);
    m_password->setObjectName(QStringLiteral("password"));
    m_repeat = new QLineEdit(group);
    m_repeat->setObjectName(QStringLiteral("repeatPassword"));
    // Both boxes get the same casing, masking and length limit, so the same keys typed in each
    // produce equal texts for passwordRuleFailure.
    for (QLineEdit* box : {m_password, m_repeat}) {
        forceUpperCase(box);
        showAsHashes(box);
        box->setMaxLength(maxPasswordLength);
    }
    auto* groupLayout = new QFormLayout(group);
    groupLayout->addRow(note);
    groupLayout->addRow(QStringLiteral("Senha:"), m_password);
    groupLayout->addRow(QStringLiteral("Repetir Senha:"), m_repeat);

    m_confirm = new QPushButton(QStringLiteral("Confirmar"), this);
    m_confirm->setObjectName(QStringLiteral("confirm"));
    // With auto-default off, Enter in a password box does not press Confirmar by itself.
    m_confirm->setAutoDefault(false);
    connect(m_confirm, &QPushButton::clicked, this, [this] { confirm(); });

    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Nome de Login:"), m_login);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(group);
    layout->addWidget(m_confirm, 0, Qt::AlignRight);
    m_password->setFocus();
}

void PasswordDialog::openForOperator(Session& session, QWidget* parent) {
    if (session.support_operator) {
        session.prompter().error(QStringLiteral("Senha deste usuário não pode ser alterada"),
                                 QStringLiteral("ERRO"));
        return;
    }
    PasswordDialog dialog(session, session.operator_login, parent);
    dialog.exec();
}

bool PasswordDialog::confirm() {
    // An empty result means both boxes pass the rules. Otherwise the result is the message to
    // show, and focus goes back to the first box.
    const QString failure = passwordRuleFailure(m_password->text(), m_repeat->text());
    if (!failure.isEmpty()) {
        m_session.prompter().show(failure);
        m_password->setFocus();
        return false;
    }
    bool changed = false;
    // When guarded reports failure, confirm returns false with no message of its own and the
    // dialog stays open. changed keeps its false value unless the call inside completes.
    if (!guarded(m_session, [&] {
            changed = changeOperatorPassword(m_session, m_login->text(), m_password->text());
        }))
        return false;
    if (!changed) {
        // The operator's row was removed meanwhile.
        m_session.prompter().error(
            QStringLiteral("Usuário inválido ou está bloqueado!\rEntre em "
                           "contato com o responsável pelo controle de acessos"));
        return false;
    }
    m_session.prompter().show(
        QStringLiteral("Senha atualizada com sucesso!\rO sistema será "
                       "finalizado para fazer novo login, com a nova senha..."));
    // The success message has already been shown, then the dialog is accepted, and only then is
    // the session terminated with code 0.
    accept();
    m_session.terminate(0);
    return true;
}

} // namespace nuvo
