/*
 * Tests operator account management: the password-change dialog, the dialog that creates or edits
 * an operator, and the supervisor's list window that creates, edits and deletes accounts. The
 * fixture pins the session clock and signs in a chief operator, so stored timestamps and the audit
 * log's user column can be compared exactly. Accounts are inserted directly with a hashed known
 * password and the change-at-next-login flag set. Dialogs are driven through their named widgets
 * or confirm(), and messages are read back from the scripted prompter. Dialogs opened by the code
 * under test are handled in whenShown callbacks registered before the call that opens them.
 */
#include "support/find_by_name.h"
#include "support/session_fixture.h"

#include "common/password_hash.h"
#include "data/dialect.h"
#include "shell/windows/operator_dialog.h"
#include "shell/windows/operator_list_dialog.h"
#include "shell/windows/password_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace nuvo;
using nuvo::test::whenShown;

class OperatorAccounts : public nuvo::test::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // With the clock pinned, written timestamps equal m_now, and the audit log records the
        // session login as its user.
        session().clock.pin(m_now);
        session().operator_login = "CHEFE";
    }

    // Inserts an operator with a known old password, profile 88 unless another is given, a
    // failed-attempt count and alterar_senha set to 1, then returns the generated cod_user looked
    // up by login.
    int addOperator(const QString& login, int perfil = 88, int tentativas = 0) {
        m_db->execute("insert into usuarios (nome, login, senha, cod_perfil, tentativas, "
                      "alterar_senha) values (:n, :l, :s, :p, :t, 1)",
                      {{"n", "NOME " + login},
                       {"l", login},
                       {"s", hashPassword("VELHA123")},
                       {"p", perfil},
                       {"t", tentativas}});
        return m_db->scalar("select cod_user from usuarios where login=:l", {{"l", login}}).toInt();
    }

    // The column name is spliced into the SQL, so only literal column names are passed.
    QVariant column(const QString& name, const QString& login) {
        return m_db->scalar("select " + name + " from usuarios where login=:l", {{"l", login}});
    }

    int logRows() { return m_db->scalar("select count(*) from BIB_Log").toInt(); }

    // Key clicks go through the boxes' input handling, so upper-casing and length limits apply as
    // they would for a person typing.
    static void fill(OperatorDialog* dialog, const QString& name, const QString& login,
                     const QString& password) {
        QTest::keyClicks(test::byName<QLineEdit>(dialog, "name"), name);
        QTest::keyClicks(test::byName<QLineEdit>(dialog, "login"), login);
        QTest::keyClicks(test::byName<QLineEdit>(dialog, "password"), password);
        QTest::keyClicks(test::byName<QLineEdit>(dialog, "confirm"), password);
    }

    const QDateTime m_now{QDate(2025, 3, 14), QTime(15, 30, 45)};
};

TEST_F(OperatorAccounts, ChangePasswordRefusedForTheSupportLogin) {
    // For the support operator the dialog never opens; a single error message is shown instead.
    session().operator_login = "SUPER";
    session().support_operator = true;
    PasswordDialog::openForOperator(session(), nullptr);
    ASSERT_EQ(prompts().shown().size(), 1);
    const test::ScriptedPrompter::Shown& shown = prompts().shown().first();
    EXPECT_EQ(shown.text, "Senha deste usuário não pode ser alterada");
    EXPECT_EQ(shown.title, "ERRO");
    EXPECT_EQ(shown.icon, MessageIcon::Error);
}

TEST_F(OperatorAccounts, ChangePasswordOpensOnTheSignedInOperator) {
    addOperator("MARIA");
    session().operator_login = "MARIA";
    QString shownLogin;
    // The callback reads the login box, checks it is read-only and rejects the dialog so the test
    // carries on.
    whenShown<PasswordDialog>([&](PasswordDialog* dialog) {
        shownLogin = test::byName<QLineEdit>(dialog, "login")->text();
        EXPECT_TRUE(test::byName<QLineEdit>(dialog, "login")->isReadOnly());
        dialog->reject();
    });
    PasswordDialog::openForOperator(session(), nullptr);
    EXPECT_EQ(shownLogin, "MARIA");
}

TEST_F(OperatorAccounts, ChangePasswordAppliesTheRulesAndKeepsTheOldOne) {
    addOperator("MARIA");
    PasswordDialog dialog(session(), "MARIA");
    // Lower case typed comes out upper case. Five characters fall short of the eight-character
    // minimum, so confirm shows the message and returns focus to the password box; the old hash,
    // the flag and the running program are all left as they were.
    QTest::keyClicks(test::byName<QLineEdit>(&dialog, "password"), "abc12");
    QTest::keyClicks(test::byName<QLineEdit>(&dialog, "repeatPassword"), "abc12");
    EXPECT_EQ(test::byName<QLineEdit>(&dialog, "password")->text(), "ABC12");
    QTest::mouseClick(test::byName<QPushButton>(&dialog, "confirm"), Qt::LeftButton);
    EXPECT_EQ(prompts().lastText(), "Senha inválida!\rDeve ter no mínimo 08 caracteres");
    EXPECT_EQ(dialog.focusWidget(), test::byName<QLineEdit>(&dialog, "password"));
    EXPECT_TRUE(verifyPassword(column("senha", "MARIA").toString(), "VELHA123"));
    EXPECT_EQ(column("alterar_senha", "MARIA").toInt(), 1);
    EXPECT_FALSE(terminatedWith());
}

TEST_F(OperatorAccounts, ChangePasswordBoxesHoldTwentyCharacters) {
    PasswordDialog dialog(session(), "MARIA");
    // Twenty-three characters are typed and only the first twenty are kept, and the repeat box has
    // the same limit.
    QTest::keyClicks(test::byName<QLineEdit>(&dialog, "password"), "ABCDEFGHIJ1234567890XYZ");
    EXPECT_EQ(test::byName<QLineEdit>(&dialog, "password")->text(), "ABCDEFGHIJ1234567890");
    EXPECT_EQ(test::byName<QLineEdit>(&dialog, "password")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(test::byName<QLineEdit>(&dialog, "repeatPassword")->maxLength(), 20);
}

TEST_F(OperatorAccounts, SuccessfulChangeStoresAHashAndEndsTheProgram) {
    addOperator("MARIA");
    PasswordDialog dialog(session(), "MARIA");
    // A valid change stores a hash of the upper-cased password, clears alterar_senha and stamps
    // data with the full pinned time. It tells the operator the program will end, terminates with
    // code 0 and accepts the dialog.
    QTest::keyClicks(test::byName<QLineEdit>(&dialog, "password"), "nova2025");
    QTest::keyClicks(test::byName<QLineEdit>(&dialog, "repeatPassword"), "nova2025");
    QTest::mouseClick(test::byName<QPushButton>(&dialog, "confirm"), Qt::LeftButton);

    const QString stored = column("senha", "MARIA").toString();
    EXPECT_TRUE(isPasswordHash(stored));
    EXPECT_TRUE(verifyPassword(stored, "NOVA2025"));
    EXPECT_EQ(column("alterar_senha", "MARIA").toInt(), 0);
    EXPECT_EQ(asDateTime(column("data", "MARIA")), m_now);
    EXPECT_EQ(prompts().lastText(),
              "Senha atualizada com sucesso!\rO sistema será finalizado para fazer novo login, "
              "com a nova senha...");
    EXPECT_EQ(terminatedWith(), 0);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(OperatorAccounts, NewOperatorIsStoredHashedAndLogged) {
    OperatorDialog dialog(session(), std::nullopt);
    EXPECT_EQ(dialog.windowTitle(), "Inclusão / Alteração de Usuários:");
    // Name and login are upper-cased while the e-mail is kept as typed; the account gets profile
    // 88, status 1 and super_biblioteca 0.
    fill(&dialog, "joao da silva", "jsilva", "livro2025");
    QTest::keyClicks(test::byName<QLineEdit>(&dialog, "email"), "joao@escola.br");
    test::byName<QCheckBox>(&dialog, "changeAtNextLogin")->setChecked(true);
    QTest::mouseClick(test::byName<QPushButton>(&dialog, "confirm"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    QSqlQuery q = m_db->exec("select * from usuarios where login='JSILVA'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("nome").toString(), "JOAO DA SILVA");
    EXPECT_EQ(q.value("email").toString(), "joao@escola.br");
    EXPECT_EQ(q.value("cod_perfil").toInt(), 88);
    EXPECT_EQ(q.value("status").toInt(), 1);
    EXPECT_EQ(q.value("alterar_senha").toInt(), 1);
    EXPECT_EQ(q.value("super_biblioteca").toInt(), 0);
    // A new account stores only the pinned day at midnight, unlike the full timestamp the password
    // change writes.
    EXPECT_EQ(asDateTime(q.value("data")), QDateTime(m_now.date(), QTime(0, 0)));
    EXPECT_TRUE(verifyPassword(q.value("senha").toString(), "LIVRO2025"));
    EXPECT_EQ(dialog.storedOperator(), q.value("cod_user").toInt());

    // Exactly one log row is written: event 99, the pinned time, the signed-in operator and the
    // new name.
    QSqlQuery log = m_db->exec("select evento, data, usuario, descricao from BIB_Log");
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.value(0).toInt(), 99);
    EXPECT_EQ(asDateTime(log.value(1)), m_now);
    EXPECT_EQ(log.value(2).toString(), "CHEFE");
    EXPECT_EQ(log.value(3).toString(), "Alter/Inser JOAO DA SILVA");
    EXPECT_FALSE(log.next());
}

TEST_F(OperatorAccounts, EditingAsksForAPasswordAndKeepsTheCounter) {
    const int code = addOperator("MARIA", 88, 4);
    // Editing fills the boxes from the row, including the checked flag.
    OperatorDialog dialog(session(), code);
    EXPECT_EQ(test::byName<QLineEdit>(&dialog, "login")->text(), "MARIA");
    EXPECT_EQ(test::byName<QLineEdit>(&dialog, "name")->text(), "NOME MARIA");
    EXPECT_TRUE(test::byName<QCheckBox>(&dialog, "changeAtNextLogin")->isChecked());
    test::byName<QLineEdit>(&dialog, "name")->setText("MARIA DAS DORES");

    // Confirming with no password is refused, focus goes to the password box, and neither the row
    // nor the log changes.
    EXPECT_FALSE(dialog.confirm());
    EXPECT_EQ(prompts().lastText(), "Senha inválida!");
    EXPECT_EQ(dialog.focusWidget(), test::byName<QLineEdit>(&dialog, "password"));
    EXPECT_EQ(column("nome", "MARIA").toString(), "NOME MARIA");
    EXPECT_EQ(logRows(), 0);

    test::byName<QLineEdit>(&dialog, "password")->setText("OUTRA2025");
    test::byName<QLineEdit>(&dialog, "confirm")->setText("OUTRA2025");
    test::byName<QCheckBox>(&dialog, "changeAtNextLogin")->setChecked(false);
    // With a password the edit saves the new name, clears the flag and replaces the hash, keeps
    // the failed-attempt counter at 4 and logs event 99 under the new name.
    ASSERT_TRUE(dialog.confirm());
    EXPECT_EQ(column("nome", "MARIA").toString(), "MARIA DAS DORES");
    EXPECT_EQ(column("alterar_senha", "MARIA").toInt(), 0);
    EXPECT_EQ(column("tentativas", "MARIA").toInt(), 4);
    EXPECT_TRUE(verifyPassword(column("senha", "MARIA").toString(), "OUTRA2025"));
    EXPECT_EQ(m_db->scalar("select descricao from BIB_Log where evento=99").toString(),
              "Alter/Inser MARIA DAS DORES");
}

TEST_F(OperatorAccounts, LoginInUseIsRefusedWithoutWritingAnything) {
    addOperator("SECRETARIA", 5);
    OperatorDialog dialog(session(), std::nullopt);
    fill(&dialog, "OUTRA PESSOA", "SECRETARIA", "LIVRO2025");
    // A login held by another account is refused with focus on the login box, and that account,
    // including its profile 5, is untouched.
    EXPECT_FALSE(dialog.confirm());
    EXPECT_EQ(prompts().lastText(), "Este Nome de Login já está em uso!");
    EXPECT_EQ(dialog.focusWidget(), test::byName<QLineEdit>(&dialog, "login"));
    EXPECT_EQ(logRows(), 0);
    EXPECT_EQ(column("nome", "SECRETARIA").toString(), "NOME SECRETARIA");
    EXPECT_EQ(column("cod_perfil", "SECRETARIA").toInt(), 5);
}

TEST_F(OperatorAccounts, LoginInUseInAnotherLetterCaseIsRefused) {
    const int joao = addOperator("JOÃO");
    const int maria = addOperator("MARIA");
    const struct {
        const char* name;
        std::optional<int> editing;
        const char* login;
    } cases[] = {
        {"new operator", std::nullopt, "joão"},
        {"another operator renamed", maria, "João"},
    };
    // Both a new operator and another account being edited are refused a login that differs from
    // an existing one only in letter case, accents included.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts().clearShown();
        OperatorDialog dialog(session(), c.editing);
        fill(&dialog, "OUTRA PESSOA", "", "LIVRO2025");
        // setText skips the typing path that upper-cases input, so the login keeps the case given
        // in the table.
        test::byName<QLineEdit>(&dialog, "login")->setText(c.login);
        EXPECT_FALSE(dialog.confirm());
        EXPECT_EQ(prompts().lastText(), "Este Nome de Login já está em uso!");
        EXPECT_EQ(logRows(), 0);
        EXPECT_EQ(m_db->scalar("select count(*) from usuarios").toInt(), 2);
        EXPECT_EQ(column("nome", "MARIA").toString(), "NOME MARIA");
    }
    // The operator keeps the login while editing the rest.
    OperatorDialog dialog(session(), joao);
    // The account that owns the login may keep it in another case, and it is stored exactly as
    // given, lower case included.
    test::byName<QLineEdit>(&dialog, "login")->setText("joão");
    test::byName<QLineEdit>(&dialog, "password")->setText("OUTRA2025");
    test::byName<QLineEdit>(&dialog, "confirm")->setText("OUTRA2025");
    ASSERT_TRUE(dialog.confirm());
    EXPECT_EQ(
        m_db->scalar("select login from usuarios where cod_user=:c", {{"c", joao}}).toString(),
        "joão");
}

TEST_F(OperatorAccounts, LoginIsRequired) {
    OperatorDialog dialog(session(), std::nullopt);
    fill(&dialog, "SEM LOGIN", "", "LIVRO2025");
    // An empty login is refused before anything is written.
    EXPECT_FALSE(dialog.confirm());
    EXPECT_EQ(prompts().lastText(), "Informe o Nome de Login!");
    EXPECT_EQ(m_db->scalar("select count(*) from usuarios").toInt(), 0);
    EXPECT_EQ(logRows(), 0);
}

// The support login is reserved in any letter case, for a new operator and a renamed one.
TEST_F(OperatorAccounts, TheSupportLoginIsRefusedAsAnOperatorsLogin) {
    const int maria = addOperator("MARIA");
    const struct {
        std::optional<int> editing;
        const char* login;
    } cases[] = {{std::nullopt, "SUPER"}, {std::nullopt, " super "}, {maria, "Super"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.login);
        OperatorDialog dialog(session(), c.editing);
        fill(&dialog, "SUPORTE FALSO", "", "LIVRO2025");
        test::byName<QLineEdit>(&dialog, "login")->setText(c.login);
        EXPECT_FALSE(dialog.confirm());
        EXPECT_EQ(prompts().lastText(), "O Nome de Login SUPER é reservado ao suporte técnico!");
        EXPECT_EQ(dialog.focusWidget(), test::byName<QLineEdit>(&dialog, "login"));
    }
    // Only the first account remains and no log row was written.
    EXPECT_EQ(m_db->scalar("select count(*) from usuarios").toInt(), 1);
    EXPECT_EQ(column("nome", "MARIA").toString(), "NOME MARIA");
    EXPECT_EQ(logRows(), 0);
}

TEST_F(OperatorAccounts, AccountsWindowIsForSupervisorsOnly) {
    // Without super_user the list window refuses with one message; with it the window opens and no
    // second message appears.
    session().super_user = false;
    OperatorListDialog::openForSupervisor(session(), nullptr);
    EXPECT_EQ(prompts().shownTexts(), QStringList{"Somente o Supervisor tem esse acesso"});

    session().super_user = true;
    bool opened = false;
    whenShown<OperatorListDialog>([&](OperatorListDialog* window) {
        opened = true;
        window->reject();
    });
    OperatorListDialog::openForSupervisor(session(), nullptr);
    EXPECT_TRUE(opened);
    EXPECT_EQ(prompts().shown().size(), 1);
}

TEST_F(OperatorAccounts, GridListsLibraryOperatorsByLogin) {
    addOperator("ZECA");
    addOperator("SECRETARIA", 5);
    addOperator("ANA");
    m_db->execute("update usuarios set data=:d, data_login=:l, tentativas=3 where login='ANA'",
                  {{"d", QDate(2025, 1, 2)}, {"l", QDateTime(QDate(2025, 2, 3), QTime(8, 9, 10))}});
    // Accounts are sorted by login and the profile-5 account is not listed. Dates show as
    // day/month/year, login times include seconds, and the grid cannot be edited.
    OperatorListDialog window(session());
    EXPECT_EQ(window.windowTitle(), "Cadastro de Usuários:");
    QStringList headers;
    // The headers are read in column order so the full list and its order are checked.
    for (int c = 0; c < test::byName<QStandardItemModel>(&window, "operators")->columnCount(); ++c)
        headers << test::byName<QStandardItemModel>(&window, "operators")
                       ->headerData(c, Qt::Horizontal)
                       .toString();
    EXPECT_EQ(headers, (QStringList{"Nome:", "Login:", "E-mail:", "status", "Data:", "data_login",
                                    "data_logoff", "tentativas", "ip", "pc", "super_biblioteca"}));
    ASSERT_EQ(test::byName<QStandardItemModel>(&window, "operators")->rowCount(), 2);
    EXPECT_EQ(test::byName<QStandardItemModel>(&window, "operators")->index(0, 1).data().toString(),
              "ANA");
    EXPECT_EQ(test::byName<QStandardItemModel>(&window, "operators")->index(1, 1).data().toString(),
              "ZECA");
    EXPECT_EQ(test::byName<QStandardItemModel>(&window, "operators")->index(0, 4).data().toString(),
              "02/01/2025");
    EXPECT_EQ(test::byName<QStandardItemModel>(&window, "operators")->index(0, 5).data().toString(),
              "03/02/2025 08:09:10");
    EXPECT_EQ(test::byName<QStandardItemModel>(&window, "operators")->index(0, 7).data().toString(),
              "3");
    EXPECT_EQ(test::byName<QTableView>(&window, "grid")->editTriggers(),
              QAbstractItemView::NoEditTriggers);
}

TEST_F(OperatorAccounts, DeleteAsksFirst) {
    addOperator("ANA");
    const int zeca = addOperator("ZECA");
    OperatorListDialog window(session());
    // The selected account is the one Excluir acts on.
    window.selectOperator(zeca);

    // A no answer to the confirmation leaves both rows in place.
    prompts().queueAnswer(false);
    window.findChild<QAction*>("Excluir")->trigger();
    ASSERT_EQ(prompts().shown().size(), 1);
    EXPECT_EQ(prompts().shown().last().text, "Deseja realmente Excluir?");
    EXPECT_EQ(prompts().shown().last().title, "Alerta");
    EXPECT_EQ(test::byName<QStandardItemModel>(&window, "operators")->rowCount(), 2);

    prompts().queueAnswer(true);
    // A yes answer deletes the account, and the grid reloads to the remaining row.
    window.deleteOperator();
    EXPECT_EQ(m_db->scalar("select count(*) from usuarios where login='ZECA'").toInt(), 0);
    ASSERT_EQ(test::byName<QStandardItemModel>(&window, "operators")->rowCount(), 1);
    EXPECT_EQ(test::byName<QStandardItemModel>(&window, "operators")->index(0, 1).data().toString(),
              "ANA");
}

TEST_F(OperatorAccounts, NewAndEditRefreshTheGrid) {
    const int ana = addOperator("ANA");
    OperatorListDialog window(session());

    // New opens the dialog; once it is confirmed the grid reloads and makes the new account
    // current.
    whenShown<OperatorDialog>([](OperatorDialog* dialog) {
        fill(dialog, "BRUNO", "BRUNO", "LIVRO2025");
        QTest::mouseClick(test::byName<QPushButton>(dialog, "confirm"), Qt::LeftButton);
    });
    window.findChild<QAction*>("Novo")->trigger();
    ASSERT_EQ(test::byName<QStandardItemModel>(&window, "operators")->rowCount(), 2);
    EXPECT_EQ(test::byName<QTableView>(&window, "grid")
                  ->currentIndex()
                  .siblingAtColumn(1)
                  .data()
                  .toString(),
              "BRUNO");

    window.selectOperator(ana);
    QString editedLogin;
    // Edit opens the dialog on the selected account. After confirm the grid reloads, keeps the
    // same account current and shows the new name, and each save logs event 99, so there are two
    // log rows.
    whenShown<OperatorDialog>([&](OperatorDialog* dialog) {
        editedLogin = test::byName<QLineEdit>(dialog, "login")->text();
        test::byName<QLineEdit>(dialog, "name")->setText("ANA MARIA");
        test::byName<QLineEdit>(dialog, "password")->setText("LIVRO2026");
        test::byName<QLineEdit>(dialog, "confirm")->setText("LIVRO2026");
        dialog->confirm();
    });
    window.findChild<QAction*>("Editar")->trigger();
    EXPECT_EQ(editedLogin, "ANA");
    EXPECT_EQ(test::byName<QTableView>(&window, "grid")
                  ->currentIndex()
                  .siblingAtColumn(0)
                  .data()
                  .toString(),
              "ANA MARIA");
    EXPECT_EQ(window.currentOperator(), ana);
    EXPECT_EQ(m_db->scalar("select count(*) from BIB_Log where evento=99").toInt(), 2);
}
