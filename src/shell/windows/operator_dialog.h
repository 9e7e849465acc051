#pragma once

#include "shell/operator_accounts.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace nuvo {

class Session;

// "Inclusão / Alteração de Usuários:": adds or edits one library operator. A password is asked on
// every save. The same dialog registers the first supervisor of a library without operators; when
// the library was just made, the supervisor also chooses the classification its tree starts from,
// and the library gets its starting lists with the supervisor.
class OperatorDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Account, FirstSupervisor };

    // `cod_user` empty: a new operator.
    OperatorDialog(Session& session, std::optional<int> cod_user, QWidget* parent = nullptr,
                   Mode mode = Mode::Account);

    // "Confirmar": true when the operator was stored (the dialog is then accepted).
    bool confirm();

    // `cod_user` of the operator once stored.
    std::optional<int> storedOperator() const { return m_account.cod_user; }

private:
    bool store();
    // Says the login is taken and puts the cursor on it; always false.
    bool refuseLoginInUse();

    Session& m_session;
    Mode m_mode;
    OperatorAccount m_account;
    QLineEdit* m_name;
    QLineEdit* m_login;
    QLineEdit* m_email;
    QLineEdit* m_password;
    QLineEdit* m_confirmation;
    QCheckBox* m_changeAtNextLogin;
    QCheckBox* m_active;
    // The starting classification of a library just made; none otherwise.
    QComboBox* m_classification = nullptr;
    QPushButton* m_confirm;
};

} // namespace nuvo
