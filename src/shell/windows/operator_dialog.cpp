/*
 * Edits one operator account in a modal form and saves it in a single transaction. The constructor
 * loads the stored account when a code is given. In first-supervisor mode it hides the fields that
 * do not apply and, for a library just made, offers a starting classification. confirm checks the
 * password rule and the login, then store writes the account, and the dialog is accepted only
 * after a successful save. In first-supervisor mode the save is refused if an operator appeared
 * meanwhile, and it may furnish the new library's starting lists in the same transaction.
 */
#include "shell/windows/operator_dialog.h"

#include "core/guarded.h"
#include "core/session.h"
#include "shell/activity_log.h"
#include "shell/library_profile.h"
#include "shell/new_library.h"
#include "shell/password_rules.h"
#include "ui/text_boxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nuvo {

OperatorDialog::OperatorDialog(Session& session, std::optional<int> cod_user, QWidget* parent,
                               Mode mode)
    : QDialog(parent), m_session(session), m_mode(mode) {
    setObjectName(QStringLiteral("OperatorDialog"));
    const bool first = mode == Mode::FirstSupervisor;
    setWindowTitle(first ? QStringLiteral("Cadastro do Primeiro Supervisor")
                         : QStringLiteral("Inclusão / Alteração de Usuários:"));
    // With a code, the stored account fills the form. If none is found, the defaults stay but the
    // code is still kept.
    if (cod_user) {
        if (auto stored = readOperatorAccount(session.BASE, *cod_user))
            m_account = *stored;
        m_account.cod_user = cod_user;
    }
    // The first supervisor is always a library supervisor; an edited account keeps its own flag.
    m_account.super_biblioteca = m_account.super_biblioteca || first;

    m_name = new QLineEdit(m_account.nome, this);
    m_name->setObjectName(QStringLiteral("name"));
    forceUpperCase(m_name);
    m_login = new QLineEdit(m_account.login, this);
    m_login->setObjectName(QStringLiteral("login"));
    forceUpperCase(m_login);
    m_email = new QLineEdit(m_account.email, this);
    m_email->setObjectName(QStringLiteral("email"));
    // The password boxes start empty, so a password must be typed on every save.
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    m_confirmation = new QLineEdit(this);
    m_confirmation->setObjectName(QStringLiteral("confirm"));
    for (QLineEdit* box : {m_password, m_confirmation}) {
        forceUpperCase(box);
        showAsHashes(box);
    }
    m_changeAtNextLogin = new QCheckBox(QStringLiteral("Alterar a senha no prox. Login"), this);
    m_changeAtNextLogin->setObjectName(QStringLiteral("changeAtNextLogin"));
    m_changeAtNextLogin->setChecked(m_account.alterar_senha);
    m_active = new QCheckBox(QStringLiteral("Ativo"), this);
    m_active->setObjectName(QStringLiteral("status"));
    m_active->setChecked(m_account.ativo);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nome do Usuário:"), m_name);
    form->addRow(QStringLiteral("Nome de Login:"), m_login);
    form->addRow(QStringLiteral("Email:"), m_email);
    form->addRow(QStringLiteral("Senha:"), m_password);
    form->addRow(QStringLiteral("Confirmar:"), m_confirmation);
    form->addRow(m_changeAtNextLogin);
    form->addRow(m_active);
    if (first) {
        // The first supervisor is active and keeps the password chosen here.
        form->setRowVisible(m_email, false);
        form->setRowVisible(m_changeAtNextLogin, false);
        form->setRowVisible(m_active, false);
        // The library check runs through guarded. If it does not set newLibrary, the flag stays
        // false and no classification is offered.
        bool newLibrary = false;
        guarded(session, [&] { newLibrary = isNewLibrary(session.BASE); });
        if (newLibrary) {
            m_classification = new QComboBox(this);
            m_classification->setObjectName(QStringLiteral("classification"));
            // Each choice's classification is stored as the item's int data, which store turns
            // back into a Classification.
            for (const ClassificationChoice& choice : classificationChoices())
                m_classification->addItem(QString::fromUtf8(choice.caption),
                                          int(choice.classification));
            auto* note = new QLabel(
                QStringLiteral("A biblioteca nova já começa com os modelos de etiqueta, os tipos "
                               "de material, idiomas, origens, uma localização, os feriados "
                               "nacionais e as classes principais da classificação escolhida "
                               "abaixo. Tudo pode ser alterado depois nos cadastros."),
                this);
            note->setObjectName(QStringLiteral("newLibraryNote"));
            note->setWordWrap(true);
            form->addRow(note);
            form->addRow(QStringLiteral("Classificação:"), m_classification);
        }
    }

    m_confirm = new QPushButton(QStringLiteral("Confirmar"), this);
    m_confirm->setObjectName(QStringLiteral("confirm"));
    // Not auto-default, so the button does not become the default one when it takes focus.
    m_confirm->setAutoDefault(false);
    connect(m_confirm, &QPushButton::clicked, this, [this] { confirm(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_confirm, 0, Qt::AlignRight);
    m_name->setFocus();
}

// Checks run in order and stop at the first failure, which is shown with focus moved to the field
// at fault. First comes the password rule with its confirmation, then a non-blank login, then a
// login that isReservedLogin refuses. The dialog closes only after store succeeds.
bool OperatorDialog::confirm() {
    const QString failure = passwordRuleFailure(m_password->text(), m_confirmation->text());
    if (!failure.isEmpty()) {
        m_session.prompter().show(failure);
        m_password->setFocus();
        return false;
    }
    if (m_login->text().trimmed().isEmpty()) {
        m_session.prompter().show(QStringLiteral("Informe o Nome de Login!"));
        m_login->setFocus();
        return false;
    }
    if (isReservedLogin(m_login->text())) {
        m_session.prompter().show(
            QStringLiteral("O Nome de Login SUPER é reservado ao suporte técnico!"));
        m_login->setFocus();
        return false;
    }
    if (!store())
        return false;
    accept();
    return true;
}

bool OperatorDialog::refuseLoginInUse() {
    m_session.prompter().show(QStringLiteral("Este Nome de Login já está em uso!"));
    m_login->setFocus();
    return false;
}

bool OperatorDialog::store() {
    // Works on a copy, so m_account changes only after the commit. The login is trimmed; the other
    // texts are kept as typed.
    OperatorAccount account = m_account;
    account.nome = m_name->text();
    account.login = m_login->text().trimmed();
    account.email = m_email->text();
    account.alterar_senha = m_changeAtNextLogin->isChecked();
    account.ativo = m_active->isChecked();
    try {
        Transaction transaction(m_session.BASE);
        // Registering the first supervisor is offered only while the library has no operator:
        // another workstation may have registered one meanwhile.
        if (m_mode == Mode::FirstSupervisor && hasLibraryOperator(m_session.BASE)) {
            m_session.prompter().error(
                QStringLiteral("Já existe um operador da biblioteca cadastrado."));
            return false;
        }
        logLibraryEvent(m_session, 99, QStringLiteral("Alter/Inser ") + m_name->text());
        // A false return means the login is taken, and the function returns before the commit.
        if (!saveOperatorAccount(m_session, account, m_password->text()))
            return refuseLoginInUse();
        // Another workstation may have given the library its lists meanwhile: they stay.
        const bool furnished =
            m_classification &&
            furnishNewLibrary(m_session.BASE,
                              Classification(m_classification->currentData().toInt()));
        transaction.commit();
        // Only after the commit, and only when starting lists were added, the library profile is
        // re-read and taken into the session.
        if (furnished)
            takeSavedProfile(m_session, readLibraryProfile(m_session.BASE));
    } catch (const DatabaseError& e) {
        // A unique violation is reported as a login already in use. Any other database error is
        // shown, and the save fails.
        if (!e.isUniqueViolation()) {
            m_session.prompter().error(e.text(), QStringLiteral("Nuvo"));
            return false;
        }
        return refuseLoginInUse();
    }
    m_account = account;
    return true;
}

} // namespace nuvo
