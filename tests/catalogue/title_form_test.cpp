#include "catalogue/windows/area_tree_window.h"
#include "catalogue/windows/authority_window.h"
#include "catalogue/windows/title_form.h"
#include "list_button.h"
#include "support/find_by_name.h"
#include "title_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace nuvo;
using nuvo::test::byName;

// The title fixture's lists, and a second type, a second language and a collection.
class TitleFormTest : public test::TitleTest {
protected:
    void SetUp() override {
        TitleTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_db->execute("insert into bib_tipotitulo (CodigoTipoTitulo, Descricao) values "
                      "(2, 'REVISTA')");
        m_db->execute("insert into bib_idioma (CodigoIdioma, Descricao) values (2, 'Inglês')");
        m_db->execute("insert into bib_colecao (CodigoColecao, Descricao, DescricaoFiltrada) "
                      "values (4, 'Vaga-Lume', 'VAGA LUME')");
    }
};

// What the boxes show is what the form hands back, codes and colours included; a colour stored by
// another program keeps its text.
TEST_F(TitleFormTest, ATitleShownIsTheTitleReadBack) {
    TitleForm form(session());
    TitleRecord t;
    t.CodigoTitulo = 7;
    t.NumeroTitulo = 70;
    t.CodigoTipoTitulo = 2;
    t.Titulo = "Nova Escola";
    t.TituloOriginal = "Nova Escola";
    t.CodigoArea = 1;
    t.Cutter = "N935";
    t.CodigoColecao = 4;
    t.CodigoIdiomaAtual = 1;
    t.CodigoIdiomaOrigem = 2;
    t.Volume = "3";
    t.NumeroEdicao = "2";
    t.AnoEdicao = "2024";
    t.DescricaoFisica = "68 p. il.";
    t.Notas = "Mensal";
    t.Observacao = "Doação";
    t.cor1 = "#ff0000";
    t.cor2 = "clOlive";
    form.showTitle(t, false);
    EXPECT_FALSE(byName<QComboBox>(&form, "CodigoTipoTitulo")->isEnabled());
    EXPECT_EQ(byName<QComboBox>(&form, "CodigoArea")->currentText(), "869.0");
    EXPECT_EQ(byName<QComboBox>(&form, "cor1")->currentText(), "Vermelho");
    EXPECT_EQ(form.title(), t);

    // A new title: black until a colour is picked, nothing else chosen.
    form.showTitle({}, true);
    EXPECT_TRUE(byName<QComboBox>(&form, "CodigoTipoTitulo")->isEnabled());
    const TitleRecord blank = form.title();
    EXPECT_EQ(blank.cor1, "#000000");
    EXPECT_TRUE(blank.CodigoArea.isNull() && blank.CodigoTipoTitulo.isNull());
}

// Leaving the title box copies it into the original title only while inserting; the paste button
// does it at any time.
TEST_F(TitleFormTest, TheOriginalTitleFollowsTheTitleWhileInserting) {
    TitleForm form(session());
    form.show();
    auto* titulo = byName<QLineEdit>(&form, "Titulo");
    auto* original = byName<QLineEdit>(&form, "TituloOriginal");
    form.showTitle({}, true);
    titulo->setText("Capitães da Areia");
    emit titulo->editingFinished();
    EXPECT_EQ(original->text(), "Capitães da Areia");

    TitleRecord stored;
    stored.CodigoTitulo = 1;
    stored.Titulo = "Jubiabá";
    form.showTitle(stored, false);
    titulo->setText("Jubiabá (2a ed.)");
    emit titulo->editingFinished();
    EXPECT_TRUE(original->text().isEmpty());
    byName<QToolButton>(&form, "pasteTitle")->click();
    EXPECT_EQ(original->text(), "Jubiabá (2a ed.)");
}

// A list opened from its button hands back the entry confirmed in it, and the drop-down lists it.
TEST_F(TitleFormTest, AListOpenedFromItsButtonFillsTheDropDown) {
    TitleForm form(session());
    form.showTitle({}, true);
    test::whenShown<AuthorityWindow>([](AuthorityWindow* list) {
        list->insert();
        auto* name = byName<QLineEdit>(list, "Descricao");
        name->setText("Espanhol");
        list->confirm();
        list->reject();
    });
    byName<QToolButton>(&form, "openSourceLanguages")->click();
    EXPECT_EQ(byName<QComboBox>(&form, "CodigoIdiomaOrigem")->currentText(), "Espanhol");
    EXPECT_EQ(form.title().CodigoIdiomaOrigem.toInt(), 3);
    EXPECT_TRUE(form.title().CodigoIdiomaAtual.isNull());
}

// A code the drop-downs did not hold when they were read (an entry added at another desk since)
// is shown by its name, a code no list holds by its number; what the operator did not touch comes
// back as it was read, and what the operator chooses is taken.
TEST_F(TitleFormTest, CodesTheListsLackAndUntouchedFieldsComeBackAsRead) {
    TitleForm form(session());
    m_db->execute("insert into bib_colecao (CodigoColecao, Descricao, DescricaoFiltrada) "
                  "values (5, 'Para Gostar de Ler', 'PARA GOSTAR DE LER')");
    TitleRecord stored = describedTitle("A Ilha Perdida");
    stored.CodigoTitulo = 1;
    stored.NumeroTitulo = 1;
    stored.CodigoColecao = 5;
    stored.CodigoIdiomaOrigem = 9; // no such language
    stored.Cutter = "D758i ";      // blanks the box would trim
    form.showTitle(stored, false);
    auto* collection = byName<QComboBox>(&form, "CodigoColecao");
    auto* source = byName<QComboBox>(&form, "CodigoIdiomaOrigem");
    EXPECT_EQ(collection->currentText(), "Para Gostar de Ler");
    EXPECT_EQ(source->currentText(), "código 9 (não listado)");
    EXPECT_FALSE(form.changed());
    EXPECT_EQ(form.title(), stored);

    byName<QLineEdit>(&form, "Volume")->setText("3");
    TitleRecord edited = stored;
    edited.Volume = "3";
    EXPECT_TRUE(form.changed());
    EXPECT_EQ(form.title(), edited);

    source->setCurrentIndex(source->findText("Inglês"));
    EXPECT_EQ(form.title().CodigoIdiomaOrigem.toInt(), 2);
}

// The area button opens the areas on the title's own area; closed untouched, the title keeps it.
TEST_F(TitleFormTest, TheAreaButtonOpensOnTheTitlesArea) {
    m_db->execute("insert into bib_area (CodigoArea, CodigoHierarquico) values (2, '800')");
    TitleForm form(session());
    TitleRecord stored = describedTitle("Vidas Secas");
    stored.CodigoTitulo = 1;
    form.showTitle(stored, false);
    QString selected;
    test::whenShown<AreaTreeWindow>([&selected](AreaTreeWindow* areas) {
        const QTreeWidgetItem* item = byName<QTreeWidget>(areas, "tree")->currentItem();
        selected = item ? item->text(0) : QString();
        areas->close();
    });
    byName<QToolButton>(&form, "openAreas")->click();
    EXPECT_EQ(selected, "869.0");
    EXPECT_EQ(byName<QComboBox>(&form, "CodigoArea")->currentText(), "869.0");
    EXPECT_EQ(form.title().CodigoArea.toInt(), 1);
}

// Every list a title needs opens from the button beside its drop-down, shows the list, and the
// entry added there is chosen; the material type, chosen only while a title is being inserted,
// is added only then.
TEST_F(TitleFormTest, EveryListATitleNeedsIsFilledFromTheForm) {
    const test::ListButtonCase lists[] = {
        {"openMaterialTypes", "Cadastro de Tipos de Material", "CodigoTipoTitulo", "Mapa"},
        {"openCollections", "Cadastro de Coleções", "CodigoColecao", "Para Gostar de Ler"},
        {"openCurrentLanguages", "Cadastro de Idiomas", "CodigoIdiomaAtual", "Espanhol"},
        {"openSourceLanguages", "Cadastro de Idiomas", "CodigoIdiomaOrigem", "Francês"},
    };
    TitleForm form(session());
    form.showTitle({}, true);
    for (const auto& list : lists) {
        SCOPED_TRACE(list.button);
        EXPECT_EQ(test::addThroughListButton(&form, list), QString::fromUtf8(list.caption));
        EXPECT_EQ(byName<QComboBox>(&form, list.lookup)->currentText(),
                  QString::fromUtf8(list.name));
    }
    const TitleRecord chosen = form.title();
    EXPECT_EQ(chosen.CodigoTipoTitulo.toInt(), 3);
    EXPECT_EQ(chosen.CodigoColecao.toInt(), 5);
    EXPECT_EQ(chosen.CodigoIdiomaAtual.toInt(), 3);
    EXPECT_EQ(chosen.CodigoIdiomaOrigem.toInt(), 4);

    TitleRecord stored = describedTitle("Vidas Secas");
    stored.CodigoTitulo = 1;
    form.showTitle(stored, false);
    EXPECT_FALSE(byName<QToolButton>(&form, "openMaterialTypes")->isEnabled());
    EXPECT_TRUE(byName<QToolButton>(&form, "openCollections")->isEnabled());
}
