#include "support/find_by_name.h"
#include "support/session_fixture.h"

#include "common/password_hash.h"
#include "shell/login.h"
#include "shell/windows/first_supervisor.h"
#include "shell/windows/operator_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace nuvo;
using nuvo::test::whenShown;

namespace {

const QString offer = QStringLiteral("Nenhum operador da biblioteca está cadastrado.\rDeseja "
                                     "cadastrar agora o primeiro supervisor?");

} // namespace

class FirstSupervisor : public nuvo::test::SessionTest {
protected:
    int operators() { return m_db->scalar("select count(*) from usuarios").toInt(); }
};

TEST_F(FirstSupervisor, NotOfferedOnceALibraryOperatorExists) {
    // A blocked operator still counts: locking accounts must not reopen the offer.
    m_db->execute("insert into usuarios (nome, login, status, cod_perfil) values "
                  "('X', 'X', 0, 88)");
    EXPECT_FALSE(offerFirstSupervisor(session(), nullptr));
    EXPECT_TRUE(prompts().shown().isEmpty());
}

TEST_F(FirstSupervisor, DeclinedOfferRegistersNobody) {
    // Users of the school's other programs are no library operators.
    m_db->execute("insert into usuarios (nome, login, cod_perfil) values ('S', 'SECRETARIA', 5)");
    prompts().queueAnswer(false);
    EXPECT_FALSE(offerFirstSupervisor(session(), nullptr));
    EXPECT_EQ(prompts().shownTexts(), QStringList{offer});
    EXPECT_EQ(operators(), 1);
}

TEST_F(FirstSupervisor, RegisteredSupervisorSignsIn) {
    prompts().queueAnswer(true);
    whenShown<OperatorDialog>([](OperatorDialog* dialog) {
        EXPECT_FALSE(test::byName<QCheckBox>(dialog, "changeAtNextLogin")->isVisible());
        EXPECT_FALSE(test::byName<QCheckBox>(dialog, "status")->isVisible());
        QTest::keyClicks(test::byName<QLineEdit>(dialog, "name"), "ana bibliotecaria");
        QTest::keyClicks(test::byName<QLineEdit>(dialog, "login"), "ana");
        QTest::keyClicks(test::byName<QLineEdit>(dialog, "password"), "livro2025");
        QTest::keyClicks(test::byName<QLineEdit>(dialog, "confirm"), "livro2024");
        QTest::mouseClick(test::byName<QPushButton>(dialog, "confirm"), Qt::LeftButton);
        // The same rules as every other password.
        EXPECT_EQ(dialog->isVisible(), true);
        test::byName<QLineEdit>(dialog, "confirm")->setText("LIVRO2025");
        QTest::mouseClick(test::byName<QPushButton>(dialog, "confirm"), Qt::LeftButton);
    });
    EXPECT_TRUE(offerFirstSupervisor(session(), nullptr));
    EXPECT_TRUE(prompts().shownTexts().contains("Senhas Diferentes!"));

    QSqlQuery q = m_db->exec("select * from usuarios");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("nome").toString(), "ANA BIBLIOTECARIA");
    EXPECT_EQ(q.value("login").toString(), "ANA");
    EXPECT_EQ(q.value("super_biblioteca").toInt(), 1);
    EXPECT_EQ(q.value("status").toInt(), 1);
    EXPECT_EQ(q.value("cod_perfil").toInt(), 88);
    EXPECT_EQ(q.value("alterar_senha").toInt(), 0);
    EXPECT_TRUE(isPasswordHash(q.value("senha").toString()));
    EXPECT_FALSE(q.next());

    Login login(session(), [](const QString&) { ADD_FAILURE() << "no forced change expected"; });
    EXPECT_TRUE(login.signIn("ANA", "LIVRO2025"));
    EXPECT_TRUE(session().super_user);

    // From now on there is a library operator: no second offer.
    prompts().clearShown();
    EXPECT_FALSE(offerFirstSupervisor(session(), nullptr));
    EXPECT_TRUE(prompts().shown().isEmpty());
}

TEST_F(FirstSupervisor, OperatorRegisteredElsewhereMeanwhileWins) {
    OperatorDialog dialog(session(), std::nullopt, nullptr, OperatorDialog::Mode::FirstSupervisor);
    test::byName<QLineEdit>(&dialog, "name")->setText("INTRUSO");
    test::byName<QLineEdit>(&dialog, "login")->setText("INTRUSO");
    test::byName<QLineEdit>(&dialog, "password")->setText("LIVRO2025");
    test::byName<QLineEdit>(&dialog, "confirm")->setText("LIVRO2025");
    m_db->execute("insert into usuarios (nome, login, cod_perfil) values ('ANA', 'ANA', 88)");
    EXPECT_FALSE(dialog.confirm());
    EXPECT_EQ(prompts().lastText(), "Já existe um operador da biblioteca cadastrado.");
    EXPECT_EQ(operators(), 1);
    EXPECT_EQ(m_db->scalar("select count(*) from BIB_Log").toInt(), 0);
}
