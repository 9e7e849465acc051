/*
 * Checks the offer to register the first supervisor and the operator dialog in its FirstSupervisor
 * mode, against the fixture's database. The offer is expected only while usuarios holds no library
 * operator; a yes opens the operator dialog, whose confirmation writes the supervisor and, for a
 * library just made, its starting lists. Dialogs are driven through whenShown callbacks and QTest
 * clicks, and prompts() records the messages and answers the offer from a queue. A second desk
 * registering first is imitated by inserting a row while the dialog is open.
 */
#include "support/find_by_name.h"
#include "support/session_fixture.h"

#include "common/password_hash.h"
#include "shell/login.h"
#include "shell/new_library.h"
#include "shell/windows/first_supervisor.h"
#include "shell/windows/operator_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace nuvo;
using nuvo::test::whenShown;

namespace {

// Compared whole against shownTexts(), so any change to the wording must be made here too.
const QString offer = QStringLiteral("Nenhum operador da biblioteca está cadastrado.\rDeseja "
                                     "cadastrar agora o primeiro supervisor?");

} // namespace

class FirstSupervisor : public nuvo::test::SessionTest {
protected:
    // Counts every row of usuarios, including users of the school's other programs.
    int operators() { return m_db->scalar("select count(*) from usuarios").toInt(); }
};

// A row with status 0 still counts, so blocking every operator never brings the offer back.
TEST_F(FirstSupervisor, NotOfferedOnceALibraryOperatorExists) {
    // A blocked operator still counts: locking accounts must not reopen the offer.
    m_db->execute("insert into usuarios (nome, login, status, cod_perfil) values "
                  "('X', 'X', 0, 88)");
    EXPECT_FALSE(offerFirstSupervisor(session(), nullptr));
    EXPECT_TRUE(prompts().shown().isEmpty());
}

// This row does not count as a library operator, so the offer still appears, and declining adds
// nothing: the count stays at that one row.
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
        // Neither box is shown in this mode.
        EXPECT_FALSE(test::byName<QCheckBox>(dialog, "changeAtNextLogin")->isVisible());
        EXPECT_FALSE(test::byName<QCheckBox>(dialog, "status")->isVisible());
        QTest::keyClicks(test::byName<QLineEdit>(dialog, "name"), "ana bibliotecaria");
        QTest::keyClicks(test::byName<QLineEdit>(dialog, "login"), "ana");
        QTest::keyClicks(test::byName<QLineEdit>(dialog, "password"), "livro2025");
        // The confirmation differs on purpose, so the first click must be refused with "Senhas
        // Diferentes!" and leave the dialog open.
        QTest::keyClicks(test::byName<QLineEdit>(dialog, "confirm"), "livro2024");
        QTest::mouseClick(test::byName<QPushButton>(dialog, "confirm"), Qt::LeftButton);
        // The same rules as every other password.
        EXPECT_EQ(dialog->isVisible(), true);
        // The second try gives the confirmation in capitals and is accepted; the stored name and
        // login are also capitalised.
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
    // Only a hash reaches senha, never the typed password.
    EXPECT_TRUE(isPasswordHash(q.value("senha").toString()));
    EXPECT_FALSE(q.next());

    // The callback fails the test if sign-in asks for a forced password change.
    Login login(session(), [](const QString&) { ADD_FAILURE() << "no forced change expected"; });
    EXPECT_TRUE(login.signIn("ANA", "LIVRO2025"));
    EXPECT_TRUE(session().super_user);

    // From now on there is a library operator: no second offer.
    prompts().clearShown();
    EXPECT_FALSE(offerFirstSupervisor(session(), nullptr));
    EXPECT_TRUE(prompts().shown().isEmpty());
}

// The dialog is filled first and the competing row inserted just before confirm(), which must then
// refuse, add no operator and write no log row.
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

// A library just made gets its starting lists with its first supervisor, in the classification the
// supervisor chose.
TEST_F(FirstSupervisor, TheFirstSupervisorOfANewLibraryChoosesItsClassification) {
    prompts().queueAnswer(true);
    whenShown<OperatorDialog>([](OperatorDialog* dialog) {
        // On a library just made the classification box is shown with CDD chosen; the test
        // switches it to CDU.
        auto* classification = test::byName<QComboBox>(dialog, "classification");
        EXPECT_TRUE(classification->isVisible());
        EXPECT_EQ(classification->currentText(), "CDD - Classificação Decimal de Dewey");
        classification->setCurrentIndex(
            classification->findText("CDU - Classificação Decimal Universal"));
        test::byName<QLineEdit>(dialog, "name")->setText("ANA");
        test::byName<QLineEdit>(dialog, "login")->setText("ANA");
        test::byName<QLineEdit>(dialog, "password")->setText("LIVRO2025");
        test::byName<QLineEdit>(dialog, "confirm")->setText("LIVRO2025");
        QTest::mouseClick(test::byName<QPushButton>(dialog, "confirm"), Qt::LeftButton);
    });
    EXPECT_TRUE(offerFirstSupervisor(session(), nullptr));
    EXPECT_EQ(operators(), 1);
    EXPECT_EQ(
        m_db->scalar("select count(*) from bib_area where CodigoHierarquicoPai = '-1'").toInt(), 9);
    EXPECT_EQ(m_db->scalar("select count(*) from bib_area where CodigoHierarquico = '800'").toInt(),
              0);
    EXPECT_GT(m_db->scalar("select count(*) from bib_tipotitulo").toInt(), 0);
    EXPECT_GT(m_db->scalar("select count(*) from BIB_TemplateEtiqueta").toInt(), 0);
    // After the lists are added the library no longer counts as new.
    EXPECT_FALSE(isNewLibrary(*m_db));
}

// A library whose lists were started elsewhere (by `nuvo-demo --vazia`, or by hand) keeps them: no
// choice is offered and nothing is added with the supervisor. Refused, the supervisor brings no
// list either.
TEST_F(FirstSupervisor, OnlyALibraryJustMadeGetsTheStartingLists) {
    // One area row is enough for the library not to count as new, so no classification box is
    // built and confirming adds no list.
    m_db->execute("insert into bib_area (CodigoArea, CodigoHierarquico) values (1, '869.0')");
    {
        OperatorDialog dialog(session(), std::nullopt, nullptr,
                              OperatorDialog::Mode::FirstSupervisor);
        EXPECT_EQ(dialog.findChild<QComboBox*>("classification"), nullptr);
        test::byName<QLineEdit>(&dialog, "login")->setText("ANA");
        test::byName<QLineEdit>(&dialog, "password")->setText("LIVRO2025");
        test::byName<QLineEdit>(&dialog, "confirm")->setText("LIVRO2025");
        EXPECT_TRUE(dialog.confirm());
    }
    EXPECT_EQ(m_db->scalar("select count(*) from bib_area").toInt(), 1);
    EXPECT_EQ(m_db->scalar("select count(*) from bib_tipotitulo").toInt(), 0);

    // A new library whose supervisor is refused (another desk registered one) gets no list.
    m_db->execute("delete from bib_area");
    m_db->execute("delete from usuarios");
    OperatorDialog dialog(session(), std::nullopt, nullptr, OperatorDialog::Mode::FirstSupervisor);
    ASSERT_NE(dialog.findChild<QComboBox*>("classification"), nullptr);
    test::byName<QLineEdit>(&dialog, "login")->setText("ANA");
    test::byName<QLineEdit>(&dialog, "password")->setText("LIVRO2025");
    test::byName<QLineEdit>(&dialog, "confirm")->setText("LIVRO2025");
    m_db->execute("insert into usuarios (nome, login, cod_perfil) values ('BIA', 'BIA', 88)");
    EXPECT_FALSE(dialog.confirm());
    EXPECT_TRUE(isNewLibrary(*m_db));
}
