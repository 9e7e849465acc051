#include "catalogue/last_confirmed_codes.h"
#include "catalogue/windows/title_window.h"
#include "support/find_by_name.h"
#include "title_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace nuvo;
using nuvo::test::byName;

class TitleWindowTest : public test::TitleTest {
protected:
    void SetUp() override {
        TitleTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_window = std::make_unique<TitleWindow>(session(), m_codes);
    }
    void TearDown() override {
        m_window.reset();
        TitleTest::TearDown();
    }

    TitleWindow& window() { return *m_window; }
    int page() { return byName<QStackedWidget>(m_window.get(), "pages")->currentIndex(); }
    QString status() { return byName<QStatusBar>(m_window.get(), "status")->currentMessage(); }
    QTableView* titles() { return byName<QTableView>(m_window.get(), "titles"); }
    void choose(const char* box, const QString& text) {
        auto* lookup = byName<QComboBox>(m_window.get(), box);
        lookup->setCurrentIndex(lookup->findText(text));
    }
    void searchFor(int field, const QString& text) {
        byName<QComboBox>(m_window.get(), "searchField")->setCurrentIndex(field);
        byName<QComboBox>(m_window.get(), "searchField")->activated(field);
        auto* box = byName<QLineEdit>(m_window.get(), "searchBox");
        box->clear();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    LastConfirmedCodes m_codes;
    std::unique_ptr<TitleWindow> m_window;
};

// A title catalogued from the window: checked, numbered, listed, found, edited and deleted.
TEST_F(TitleWindowTest, ATitleIsCataloguedFoundEditedAndDeleted) {
    EXPECT_EQ(window().windowTitle(), "Cadastro Títulos");
    EXPECT_EQ(byName<QToolButton>(&window(), "confirm")->toolTip(),
              "Confirmar dados do Título (F9)");
    window().insert();
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(status(), "Inserindo...");
    byName<QLineEdit>(&window(), "Titulo")->setText("Grande Sertão: Veredas");
    window().confirm();
    EXPECT_EQ(prompts().lastText(), "Tipo do Título não Definido!");
    EXPECT_EQ(page(), 1);
    choose("CodigoTipoTitulo", "Livro");
    choose("CodigoArea", "869.0");
    choose("CodigoIdiomaAtual", "Português");
    choose("CodigoIdiomaOrigem", "Português");
    window().close();
    EXPECT_EQ(page(), 1) << "an open title keeps the window open";
    window().confirm();
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(m_db->scalar("select NumeroTitulo from bib_titulo where CodigoTitulo = 1").toInt(),
              1);
    ASSERT_EQ(titles()->model()->rowCount(), 1);
    EXPECT_EQ(titles()->model()->index(0, 1).data().toString(), "Grande Sertão: Veredas");
    EXPECT_EQ(titles()->model()->index(0, 3).data().toString(), "869.0");

    searchFor(1, "sertao");
    EXPECT_EQ(status(), "1 Registro(s)");
    window().edit();
    EXPECT_EQ(status(), "Editando....");
    EXPECT_FALSE(byName<QComboBox>(&window(), "CodigoTipoTitulo")->isEnabled());
    byName<QLineEdit>(&window(), "Cutter")->setText("R742g");
    window().confirm();
    EXPECT_EQ(m_db->scalar("select Cutter from bib_titulo where CodigoTitulo = 1").toString(),
              "R742g");
    ASSERT_EQ(titles()->model()->rowCount(), 1);
    EXPECT_EQ(titles()->model()->index(0, 4).data().toString(), "R742g");

    prompts().queueAnswer(true);
    window().remove();
    EXPECT_EQ(m_db->scalar("select count(*) from bib_titulo").toInt(), 0);
    EXPECT_EQ(titles()->model()->rowCount(), 0);
}

// The copies of the title under the cursor are listed below it; a reserved copy shows the
// reserved status, and a search by accession number lists only that copy.
TEST_F(TitleWindowTest, TheCurrentTitlesCopiesAreListed) {
    m_db->execute("insert into bib_titulo (CodigoTitulo, NumeroTitulo, Titulo, TituloFiltrado, "
                  "CodigoTipoTitulo, CodigoArea) values (1, 1, 'Sagarana', 'SAGARANA', 1, 1), "
                  "(2, 2, 'Tutaméia', 'TUTAMEIA', 1, 1)");
    m_db->execute("insert into bib_localizacao (CodigoLocalizacao, Descricao) values (1, 'Geral')");
    for (const auto& [tombo, title, number] :
         {std::tuple{10, 1, 1}, {11, 1, 2}, {12, 1, 3}, {20, 2, 1}})
        m_db->execute("insert into bib_exemplar (CodigoTombo, CodigoTitulo, CodigoExemplar, "
                      "CodigoLocalizacao) values (:t, :k, :n, 1)",
                      {{"t", tombo}, {"k", title}, {"n", number}});
    m_db->execute("insert into bib_reserva (CodigoReserva, DataReserva, CodigoTipoUsuario, "
                  "CodigoUsuario, CodigoTombo, CodigoTitulo) values (1, :d, 1, 5, 11, 1)",
                  {{"d", QDate(2026, 12, 1)}});
    auto* copies = byName<QTableView>(&window(), "copies");
    searchFor(1, "sagarana");
    ASSERT_EQ(copies->model()->rowCount(), 3);
    EXPECT_EQ(copies->model()->index(1, 5).data().toInt(), 11);
    EXPECT_EQ(copies->model()->index(1, 0).data(Qt::UserRole).toInt(), 3);
    EXPECT_EQ(copies->model()->index(0, 0).data(Qt::UserRole).toInt(), 1);
    EXPECT_EQ(copies->model()->index(0, 6).data().toString(), "Geral");
    searchFor(4, "12");
    ASSERT_EQ(copies->model()->rowCount(), 1);
    EXPECT_EQ(copies->model()->index(0, 5).data().toInt(), 12);
    searchFor(1, "nada disso");
    EXPECT_EQ(copies->model()->rowCount(), 0);
}

// The number and accession searches take digits only, and the search field chosen is what the
// next opening of the window starts with.
TEST_F(TitleWindowTest, TheSearchFieldIsRememberedAndNumbersAreDigits) {
    searchFor(4, "12ab");
    EXPECT_EQ(byName<QLineEdit>(&window(), "searchBox")->text(), "12");
    EXPECT_EQ(status(), "Nada Encontrado com estes Parâmetros");
    m_window.reset();
    EXPECT_EQ(session().iniValue("bib", "titulo_pesquisa"), "4");
    TitleWindow again(session(), m_codes);
    EXPECT_EQ(byName<QComboBox>(&again, "searchField")->currentText(), "Registro (Tombo)");
}
