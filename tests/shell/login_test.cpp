/*
 * Tests Login::signIn against the usuarios table. Each attempt builds a fresh Login whose
 * forced-change callback appends the login to m_forced. Wrong passwords increase tentativas and
 * lock the account on the tenth. Unknown, blocked and other-profile users all get one shared
 * message and are not counted. A good sign-in fills the session and resets the counter. Further
 * tests cover the SUPER support login, checked against hashed codes in the connection settings,
 * and old scrambled passwords, which are accepted with the chave_embaralhamento key and then
 * rehashed; alerts are checked through the scripted prompter's list of shown messages.
 */
#include "support/find_by_name.h"
#include "support/session_fixture.h"

#include "common/password_hash.h"
#include "common/text_routines.h"
#include "shell/login.h"
#include "shell/windows/operator_dialog.h"

#include <QCheckBox>
#include <QHostInfo>
#include <QLineEdit>
#include <QRegularExpression>

using namespace nuvo;

namespace {

// One text serves unknown, blocked and other-profile users alike, as the tests assert.
const QString invalidOrBlocked = QStringLiteral(
    "Usuário inválido ou está bloqueado!\rEntre em contato com o responsável pelo controle de "
    "acessos");
// Shown on the attempt that locks the account.
const QString accountLocked =
    QStringLiteral("Conta bloqueada!\rEntre em contato com o responsável pelo controle de "
                   "acessos:\rEncarregado de Proteção de Dados - DPO.");

// Shown when the stored password is in the old form and this station has no scrambling key; it
// names the setting to fill in.
const QString oldFormWithoutKey = QStringLiteral(
    "A senha deste operador está no formato antigo e a chave de embaralhamento não está "
    "configurada.\rPreencha a configuração \"chave_embaralhamento\" desta estação com a chave da "
    "instalação anterior.");
// The key of the installation the passwords in the old form come from.
const QString installationKey = QStringLiteral("k3Y-Da#Instalacao:Ant!9");

// After wrong attempt n the text offers 10 - n tries; for example, the first wrong password shows
// 9.
QString remainingText(int remaining) {
    return QStringLiteral("Senha inválida!\rVocê ainda tem %1 tentativas. Após sua conta será "
                          "bloqueada.")
        .arg(remaining);
}

// Defaults for one operator who can sign in: password hash of LIVRO2024, status 1, profile 88, no
// forced change and no supervisor right. Tests override single fields with designated
// initializers.
struct OperatorRow {
    QString login = QStringLiteral("MARIA");
    QVariant senha = hashPassword(QStringLiteral("LIVRO2024"));
    int status = 1;
    int cod_perfil = 88;
    int alterar_senha = 0;
    int super_biblioteca = 0;
};

} // namespace

class LoginTest : public nuvo::test::SessionTest {
protected:
    // Inserts the row, with nome derived from the login, and returns the generated cod_user by
    // looking the login up again.
    int addOperator(const OperatorRow& row = {}) {
        m_db->execute("insert into usuarios (nome, login, senha, status, cod_perfil, "
                      "alterar_senha, super_biblioteca) values (:nome, :login, :senha, :status, "
                      ":cod_perfil, :alterar_senha, :super)",
                      {{"nome", "NOME DE " + row.login},
                       {"login", row.login},
                       {"senha", row.senha},
                       {"status", row.status},
                       {"cod_perfil", row.cod_perfil},
                       {"alterar_senha", row.alterar_senha},
                       {"super", row.super_biblioteca}});
        return m_db->scalar("select cod_user from usuarios where login=:l", {{"l", row.login}})
            .toInt();
    }

    bool signIn(const QString& user, const QString& password) {
        // A new Login per attempt means nothing carries over between attempts except the database
        // and the session.
        Login login(session(), [this](const QString& forced) { m_forced << forced; });
        return login.signIn(user, password);
    }

    // Reads one column of an operator's row, MARIA by default; the name is pasted into the SQL, so
    // only literal names are passed.
    QVariant column(const QString& name, const QString& login = QStringLiteral("MARIA")) {
        return m_db->scalar("select " + name + " from usuarios where login=:l", {{"l", login}});
    }

    void expectAlert(const QString& text) {
        // If no message was shown, the ASSERT ends only this helper, and the calling test goes on
        // with the failure recorded.
        ASSERT_FALSE(prompts().shown().isEmpty());
        const test::ScriptedPrompter::Shown& shown = prompts().shown().last();
        EXPECT_EQ(shown.text, text);
        EXPECT_EQ(shown.title, "Alerta");
        EXPECT_EQ(shown.icon, MessageIcon::Error);
    }

    // Logins handed to the forced-change callback, in the order it was called.
    QStringList m_forced;
};

TEST_F(LoginTest, WrongPasswordsCountDownThenLockTheAccount) {
    addOperator();
    // Attempts 1 to 9 each show 10 - attempt remaining tries and raise tentativas by one, while
    // the account stays active.
    for (int attempt = 1; attempt <= 9; ++attempt) {
        EXPECT_FALSE(signIn("MARIA", "ERRADA123"));
        expectAlert(remainingText(10 - attempt));
        EXPECT_EQ(column("tentativas").toInt(), attempt);
        EXPECT_EQ(column("status").toInt(), 1);
    }
    // The tenth wrong password locks the account (status 0, counter 10) and shows the lock
    // message, for ten messages in all.
    EXPECT_FALSE(signIn("MARIA", "ERRADA123"));
    expectAlert(accountLocked);
    EXPECT_EQ(column("status").toInt(), 0);
    EXPECT_EQ(column("tentativas").toInt(), 10);
    EXPECT_EQ(prompts().shown().size(), 10);

    // Once blocked, even the right password meets the one message for unknown and blocked users.
    EXPECT_FALSE(signIn("MARIA", "LIVRO2024"));
    expectAlert(invalidOrBlocked);
    // A blocked account is no longer counted, and the session stays signed out.
    EXPECT_EQ(column("tentativas").toInt(), 10);
    EXPECT_EQ(session().logged_in, 0);
    EXPECT_TRUE(session().operator_login.isEmpty());
}

TEST_F(LoginTest, FailedAttemptRecordsWhereAndWhen) {
    addOperator();
    EXPECT_FALSE(signIn("MARIA", "ERRADA123"));
    // A failed attempt still stamps the row with the host name, the IP and data_login.
    EXPECT_EQ(session().pc_name, QHostInfo::localHostName());
    EXPECT_EQ(column("pc").toString(), session().pc_name);
    EXPECT_EQ(column("ip").toString(), session().ip_address);
    static const QRegularExpression ipv4(QStringLiteral("^(\\d{1,3}\\.){3}\\d{1,3}$"));
    // The IP may be empty; when it is present, it has the dotted IPv4 form.
    EXPECT_TRUE(session().ip_address.isEmpty() || ipv4.match(session().ip_address).hasMatch())
        << session().ip_address.toStdString();
    EXPECT_FALSE(column("data_login").isNull());
    // sistema is written only by a successful sign-in.
    EXPECT_TRUE(column("sistema").isNull());
}

TEST_F(LoginTest, GoodSignInFillsTheSessionAndResetsTheCounter) {
    // With the supervisor right, the operator is a super user. ativo is cleared and data_logoff
    // set first, so the test can see a good sign-in reverse both.
    const int code = addOperator({.super_biblioteca = 1});
    m_db->execute("update usuarios set ativo=0, data_logoff=:d",
                  {{"d", QDateTime::currentDateTime()}});
    for (int i = 0; i < 5; ++i)
        signIn("MARIA", "ERRADA123");
    ASSERT_EQ(column("tentativas").toInt(), 5);
    // Five failures leave the counter at 5; clearing the shown list lets the next check see only
    // the good sign-in's messages.
    prompts().clearShown();

    EXPECT_TRUE(signIn("MARIA", "LIVRO2024"));
    EXPECT_TRUE(prompts().shown().isEmpty());
    EXPECT_EQ(session().logged_in, 1);
    EXPECT_EQ(session().operator_login, "MARIA");
    // The profile code reaches the session as text.
    EXPECT_EQ(session().operator_profile, "88");
    EXPECT_EQ(session().operator_code, code);
    EXPECT_TRUE(session().super_user);
    EXPECT_EQ(column("tentativas").toInt(), 0);
    EXPECT_EQ(column("ativo").toInt(), 1);
    EXPECT_EQ(column("sistema").toString(), "B");
    EXPECT_TRUE(column("data_logoff").isNull());
    EXPECT_FALSE(column("data_login").isNull());
    EXPECT_EQ(column("pc").toString(), QHostInfo::localHostName());
}

TEST_F(LoginTest, LoginIsFoundInAnyLetterCaseAccentedLettersIncluded) {
    // The stored login is in capitals with Ç and Ã. The lower-case and mixed-case attempts still
    // find it, which shows the case folding covers accented letters.
    const int code = addOperator({.login = "CONCEIÇÃO"});
    signIn("conceição", "ERRADA123");
    EXPECT_EQ(column("tentativas", "CONCEIÇÃO").toInt(), 1);
    expectAlert(remainingText(9));
    EXPECT_TRUE(signIn("Conceição", "LIVRO2024"));
    EXPECT_EQ(session().operator_code, code);
    EXPECT_EQ(column("tentativas", "CONCEIÇÃO").toInt(), 0);
    EXPECT_EQ(column("ativo", "CONCEIÇÃO").toInt(), 1);
}

TEST_F(LoginTest, OperatorWithoutSupervisorRightIsNoSuperUser) {
    addOperator();
    // super_user is preset to true to show that a good sign-in resets it from the row's
    // super_biblioteca of 0.
    session().super_user = true;
    EXPECT_TRUE(signIn("MARIA", "LIVRO2024"));
    EXPECT_FALSE(session().super_user);
}

TEST_F(LoginTest, UnknownBlockedAndForeignUsersGetOneMessageAndNoCount) {
    addOperator({.login = "BLOQUEADO", .status = 0});
    // Profile 5 is outside the profile this sign-in accepts, so SECRETARIA is treated like an
    // unknown user.
    addOperator({.login = "SECRETARIA", .cod_perfil = 5});
    for (const char* user : {"NINGUEM", "BLOQUEADO", "SECRETARIA"}) {
        prompts().clearShown();
        EXPECT_FALSE(signIn(user, "LIVRO2024")) << user;
        expectAlert(invalidOrBlocked);
        EXPECT_EQ(prompts().shown().size(), 1) << user;
        EXPECT_EQ(session().logged_in, 0);
    }
    EXPECT_EQ(column("tentativas", "BLOQUEADO").toInt(), 0);
    EXPECT_EQ(column("tentativas", "SECRETARIA").toInt(), 0);
    // The other-profile row is neither counted nor stamped.
    EXPECT_TRUE(column("data_login", "SECRETARIA").isNull());
}

TEST_F(LoginTest, PasswordsCompareWithLetterCase) {
    addOperator();
    // Only the letter case differs, and the attempt is refused and counted like any wrong
    // password.
    EXPECT_FALSE(signIn("MARIA", "livro2024"));
    expectAlert(remainingText(9));
}

TEST_F(LoginTest, AccountWithoutPasswordNeverSignsIn) {
    // A null password never matches, not even an empty entry, and the attempt counts as wrong.
    addOperator({.senha = QVariant(QMetaType(QMetaType::QString))});
    EXPECT_FALSE(signIn("MARIA", ""));
    expectAlert(remainingText(9));
}

TEST_F(LoginTest, ReleasedOperatorIsBlockedAgainByOneWrongPassword) {
    const int code = addOperator();
    for (int i = 0; i < 10; ++i)
        signIn("MARIA", "ERRADA123");
    ASSERT_EQ(column("status").toInt(), 0);

    // A supervisor ticks "Ativo" and saves a password; the counter stays where it was.
    session().operator_login = "CHEFE";
    OperatorDialog dialog(session(), code);
    EXPECT_FALSE(test::byName<QCheckBox>(&dialog, "status")->isChecked());
    test::byName<QCheckBox>(&dialog, "status")->setChecked(true);
    test::byName<QLineEdit>(&dialog, "password")->setText("NOVA2024");
    test::byName<QLineEdit>(&dialog, "confirm")->setText("NOVA2024");
    ASSERT_TRUE(dialog.confirm());
    session().operator_login.clear();
    EXPECT_EQ(column("status").toInt(), 1);
    // The counter stays at 10, so the next wrong password, at 11, is past the limit and locks the
    // account at once instead of showing a countdown.
    EXPECT_EQ(column("tentativas").toInt(), 10);

    prompts().clearShown();
    EXPECT_FALSE(signIn("MARIA", "ERRADA123"));
    expectAlert(accountLocked);
    EXPECT_EQ(column("status").toInt(), 0);
    EXPECT_EQ(column("tentativas").toInt(), 11);
}

TEST_F(LoginTest, ForcedChangeOpensTheDialogAndStaysSignedOut) {
    // With alterar_senha set, the right password calls the callback with the login and returns
    // false. There is no message and no data_login stamp.
    addOperator({.alterar_senha = 1});
    EXPECT_FALSE(signIn("MARIA", "LIVRO2024"));
    EXPECT_EQ(m_forced, QStringList{"MARIA"});
    EXPECT_EQ(session().logged_in, 0);
    EXPECT_TRUE(session().operator_login.isEmpty());
    EXPECT_TRUE(prompts().shown().isEmpty());
    EXPECT_TRUE(column("data_login").isNull());

    // A wrong password is counted as for anybody else, and the dialog is not offered.
    EXPECT_FALSE(signIn("MARIA", "ERRADA123"));
    // A wrong password does not call the callback again.
    EXPECT_EQ(m_forced.size(), 1);
    expectAlert(remainingText(9));
}

TEST_F(LoginTest, SupportLoginNeedsConfiguredCodes) {
    // Nothing configured: nobody signs in as SUPER, and nothing is said about it.
    for (const char* code : {"", "ABC123", "SUPER"}) {
        // Without configured codes, SUPER is refused for every entry, the empty one included.
        EXPECT_FALSE(signIn("SUPER", code)) << code;
        EXPECT_EQ(session().logged_in, 0);
    }
    EXPECT_TRUE(prompts().shown().isEmpty());

    // The setting holds code hashes separated by a newline, and each one is accepted on its own.
    session().connection.setValue(Login::superCodesKey,
                                  hashPassword("AB12CD") + "\n" + hashPassword("QWERTY9876"));
    // A code one character off, or one in the wrong letter case, is refused without a message.
    EXPECT_FALSE(signIn("SUPER", "AB12CE"));
    EXPECT_FALSE(signIn("SUPER", "ab12cd"));
    EXPECT_TRUE(prompts().shown().isEmpty());
    EXPECT_EQ(session().logged_in, 0);

    for (const char* code : {"AB12CD", "QWERTY9876"}) {
        session().logged_in = 0;
        session().super_user = false;
        EXPECT_TRUE(signIn("SUPER", code)) << code;
        EXPECT_EQ(session().operator_login, "SUPER");
        // SUPER signs in with profile 6, operator code 0 and the super-user flag, and writes no
        // usuarios row.
        EXPECT_EQ(session().operator_profile, "6");
        EXPECT_EQ(session().operator_code, 0);
        EXPECT_TRUE(session().super_user);
    }
    EXPECT_TRUE(prompts().shown().isEmpty());
    EXPECT_EQ(m_db->scalar("select count(*) from usuarios").toInt(), 0);
}

TEST_F(LoginTest, SupportCodesReadFromAHandWrittenSettingsFile) {
    // An unquoted hash in the settings file reads back as a list, split at its commas.
    const QString path = tempPath("s.ini");
    // The first sync writes pending settings to disk before the line is appended; the second sync
    // reads the hand-written line back.
    session().connection.settings().sync();
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append | QIODevice::Text));
        file.write(QByteArray("[General]\ncodigos_super=") + hashPassword("AB12CD").toLatin1() +
                   "\n");
    }
    session().connection.settings().sync();
    EXPECT_TRUE(signIn("SUPER", "AB12CD"));
}

TEST_F(LoginTest, OldScrambledPasswordIsAcceptedOnceAndRehashed) {
    // With the installation key set, the row starts in the old scrambled form. The first good
    // sign-in replaces it with a hash that verifies, and a second sign-in leaves that hash
    // untouched.
    session().connection.setValue("chave_embaralhamento", installationKey);
    addOperator({.senha = ScrambleText("LIVRO2024", installationKey)});
    EXPECT_TRUE(signIn("MARIA", "LIVRO2024"));
    const QString stored = column("senha").toString();
    EXPECT_TRUE(isPasswordHash(stored));
    EXPECT_TRUE(verifyPassword(stored, "LIVRO2024"));

    session().logged_in = 0;
    EXPECT_TRUE(signIn("MARIA", "LIVRO2024"));
    EXPECT_EQ(column("senha").toString(), stored);
}

// Another desk changes the password between this sign-in reading the old form and writing its
// hash: the new password stays.
TEST_F(LoginTest, RehashNeverReplacesAPasswordChangedAtAnotherDesk) {
    session().connection.setValue("chave_embaralhamento", installationKey);
    addOperator({.senha = ScrambleText("LIVRO2024", installationKey)});
    // A second connection stands for another desk. The hook counts the commands on this session's
    // connection, and just before the second one, the other desk writes a new hash.
    auto other = openOtherWorkstation();
    const QString changed = hashPassword("NOVA2025");
    int commands = 0;
    session().BASE.setBeforeCommand([&] {
        // The first command reads the operator's row; the next one is the rehash.
        if (++commands == 2)
            other->execute("update usuarios set senha = :s", {{"s", changed}});
    });
    EXPECT_TRUE(signIn("MARIA", "LIVRO2024"));
    session().BASE.setBeforeCommand({});
    // At least two commands ran, so the other desk's change really came in between.
    EXPECT_GE(commands, 2);
    // The changed password is what remains, so the rehash did not overwrite a value other than the
    // one it read.
    EXPECT_EQ(column("senha").toString(), changed);
}

TEST_F(LoginTest, OldScrambledPasswordStillCountsWrongAttempts) {
    session().connection.setValue("chave_embaralhamento", installationKey);
    addOperator({.senha = ScrambleText("LIVRO2024", installationKey)});
    // A wrong password against the old form is counted like any other, and the row stays in the
    // old form.
    EXPECT_FALSE(signIn("MARIA", "LIVRO2025"));
    expectAlert(remainingText(9));
    EXPECT_FALSE(isPasswordHash(column("senha").toString()));
}

TEST_F(LoginTest, OldScrambledPasswordWithoutTheKeySaysWhichSettingIsMissing) {
    // A library moved to this program: the passwords are still in the old form and this
    // workstation was set up without the old installation's key.
    storeConnectionSettings(session());
    addOperator({.senha = ScrambleText("LIVRO2024", installationKey)});
    // Twelve attempts, past the ten-attempt lock and alternating wrong and right, each get the
    // missing-key message.
    for (int attempt = 0; attempt < 12; ++attempt) {
        EXPECT_FALSE(signIn("MARIA", attempt % 2 ? "LIVRO2024" : "OUTRA"));
        expectAlert(oldFormWithoutKey);
    }
    // No attempt counted, the account still open, the stored password untouched, and no key
    // made up in its place.
    EXPECT_EQ(column("tentativas").toInt(), 0);
    EXPECT_EQ(column("status").toInt(), 1);
    EXPECT_EQ(column("senha").toString(), ScrambleText("LIVRO2024", installationKey));
    EXPECT_TRUE(session().connection.value("chave_embaralhamento").isEmpty());
    // A session built fresh from the stored settings has no key either.
    EXPECT_TRUE(makeSession()->connection.scrambleKey().isEmpty());

    // Once the key is filled in, the right password signs in and is hashed from then on.
    session().connection.setValue("chave_embaralhamento", installationKey);
    // After the key is set, the right password succeeds and the row is stored as a hash.
    EXPECT_TRUE(signIn("MARIA", "LIVRO2024"));
    EXPECT_TRUE(verifyPassword(column("senha").toString(), "LIVRO2024"));
}

TEST_F(LoginTest, HashedPasswordsNeedNoScramblingKey) {
    addOperator();
    EXPECT_FALSE(signIn("MARIA", "LIVRO2025"));
    expectAlert(remainingText(9));
    // Checking a hashed password never needs the scrambling key, which stays empty through both
    // attempts.
    EXPECT_TRUE(signIn("MARIA", "LIVRO2024"));
    EXPECT_TRUE(session().connection.scrambleKey().isEmpty());
}
