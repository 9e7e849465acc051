#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace nuvo {

class Session;

// ":) Alterar Senha": the signed-in operator (or one forced to at sign-in) chooses a new password.
// A successful change ends the program, so the operator signs in again with it.
class PasswordDialog : public QDialog {
    Q_OBJECT
public:
    PasswordDialog(Session& session, const QString& login, QWidget* parent = nullptr);

    // "Arquivo" > "Alterar minha senha": refuses the support login, otherwise runs the dialog.
    static void openForOperator(Session& session, QWidget* parent);

    // "Confirmar": true when the new password was stored.
    bool confirm();

    static constexpr int maxPasswordLength = 20;

private:
    Session& m_session;
    QLineEdit* m_login;
    QLineEdit* m_password;
    QLineEdit* m_repeat;
    QPushButton* m_confirm;
};

} // namespace nuvo
