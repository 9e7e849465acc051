#include "catalogue/windows/authority_window.h"
#include "common/text_routines.h"
#include "support/find_by_name.h"
#include "support/session_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace nuvo;
using nuvo::test::byName;

namespace {

// A box of the edit page and what is typed into it ("1"/"0" ticks or clears a check box), and
// what the table then holds.
struct Typed {
    const char* column;
    const char* text;
    const char* stored;
};

struct Member {
    Authority authority;
    const char* table;
    const char* key;
    const char* nameColumn;
    const char* filtered; // "" when the list keeps no search-ready copy
    Typed name;
    QList<Typed> extras;
    // Per search field, in the selector's order, a text that finds the entry ("#" is its key).
    QStringList searches;
};

const QList<Member>& members() {
    static const QList<Member> all = {
        {Authority::Authors,
         "bib_autor",
         "CodigoAutor",
         "Nome",
         "NomeAutorFiltrado",
         {"Nome", "Cecília Meireles", "Cecília Meireles"},
         {},
         {"#", "cecilia mei"}},
        {Authority::ResponsibleParties,
         "bib_resp",
         "CodigoResp",
         "Nome",
         "NomeFiltrado",
         {"Nome", "Ênio Silveira", "Ênio Silveira"},
         {},
         {"#", "enio"}},
        {Authority::Publishers,
         "bib_editora",
         "CodigoEditora",
         "Nome",
         "NomeEditoraFiltrado",
         {"Nome", "Ática", "Ática"},
         {{"Endereco", "rua barão de iguape, 110", "RUA BARÃO DE IGUAPE, 110"},
          {"cidade", "são paulo", "SÃO PAULO"},
          {"uf", "spx", "SP"},
          {"CEP", "01507-900", "01507-900"},
          {"bairro", "liberdade", "LIBERDADE"},
          {"email", "contato@atica.com.br", "contato@atica.com.br"},
          {"contato", "Joana", "Joana"},
          {"fone1", "(11) 3990-2100", "(11) 3990-2100"},
          {"fone2", "", nullptr},
          {"Observacao", "Pedidos pelo\nrepresentante", "Pedidos pelo\nrepresentante"}},
         {"#", "atica", "joana"}},
        {Authority::Subjects,
         "bib_assunto",
         "CodigoAssunto",
         "Descricao",
         "DescricaoFiltrada",
         {"Descricao", "poesia brasileira", "POESIA BRASILEIRA"},
         {},
         {"#", "POESIA"}},
        {Authority::Collections,
         "bib_colecao",
         "CodigoColecao",
         "Descricao",
         "DescricaoFiltrada",
         {"Descricao", "Série Vaga-Lume", "Série Vaga-Lume"},
         {},
         {"#", "vaga lume"}},
        {Authority::PlacesOfEdition,
         "bib_localedicao",
         "CodigoLocalEdicao",
         "Descricao",
         "",
         {"Descricao", "Belo Horizonte", "Belo Horizonte"},
         {},
         {"#", "o Hori"}},
        {Authority::Languages,
         "bib_idioma",
         "CodigoIdioma",
         "Descricao",
         "",
         {"Descricao", "Português", "Português"},
         {},
         {}},
        {Authority::AuthorRoles,
         "bib_tipoautor",
         "CodigoTipoAutor",
         "Descricao",
         "",
         {"Descricao", "Ilustrador", "Ilustrador"},
         {{"DescricaoReduzida", "il.", "il."}},
         {}},
        {Authority::ResponsibilityRoles,
         "bib_tiporesp",
         "CodigoTipoResp",
         "Descricao",
         "",
         {"Descricao", "Organizador", "Organizador"},
         {{"DescricaoReduzida", "org.", "org."}},
         {}},
        {Authority::CopyOrigins,
         "bib_origem",
         "CodigoOrigem",
         "Descricao",
         "",
         {"Descricao", "Doação", "Doação"},
         {},
         {}},
        {Authority::CopyLocations,
         "bib_localizacao",
         "CodigoLocalizacao",
         "Descricao",
         "",
         {"Descricao", "Estante infantil", "Estante infantil"},
         {{"Sigla", "INF", "INF"}, {"AplicaMulta", "1", "1"}},
         {}},
        {Authority::MaterialTypes,
         "bib_tipotitulo",
         "CodigoTipoTitulo",
         "Descricao",
         "",
         {"Descricao", "Revista", "Revista"},
         {{"Reduzido", "REV", "REV"}, {"periodico", "1", "1"}},
         {}},
    };
    return all;
}

} // namespace

class AuthorityWindowTest : public test::SessionTest {
protected:
    std::unique_ptr<AuthorityWindow> openList(Authority authority) {
        return std::make_unique<AuthorityWindow>(session(), authority);
    }

    // Typed into a box of the edit page, key by key, as the operator types.
    static void type(QWidget* window, const Typed& typed) {
        QWidget* box = window->findChild<QWidget*>(QString::fromLatin1(typed.column));
        ASSERT_NE(box, nullptr) << typed.column;
        if (auto* mark = qobject_cast<QCheckBox*>(box)) {
            mark->setChecked(QLatin1String(typed.text) == QLatin1String("1"));
        } else if (auto* notes = qobject_cast<QPlainTextEdit*>(box)) {
            notes->setPlainText(QString::fromUtf8(typed.text));
        } else if (auto* line = qobject_cast<QLineEdit*>(box)) {
            line->clear();
            typeInto(line, QString::fromUtf8(typed.text));
        }
    }

    // Key by key; a letter the test keyboard lacks (accented ones) arrives as typed text does.
    static void typeInto(QLineEdit* box, const QString& text) {
        for (const QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(box, char(c.unicode()));
            else
                box->insert(QString(c));
        }
    }

    static int pageOf(QWidget* window) {
        return byName<QStackedWidget>(window, "pages")->currentIndex();
    }
    static QTableView* grid(QWidget* window) { return byName<QTableView>(window, "grid"); }
    static QString status(QWidget* window) {
        return byName<QStatusBar>(window, "status")->currentMessage();
    }
    static QList<int> keysShown(QWidget* window) {
        QList<int> keys;
        QAbstractItemModel* model = grid(window)->model();
        for (int r = 0; r < model->rowCount(); ++r)
            keys << model->index(r, 0).data().toInt();
        return keys;
    }
    // Runs a search the way the operator does: field, text, Enter.
    static void searchFor(QWidget* window, int field, const QString& text) {
        byName<QComboBox>(window, "searchField")->setCurrentIndex(field);
        byName<QComboBox>(window, "searchField")->activated(field);
        auto* box = byName<QLineEdit>(window, "searchBox");
        box->clear();
        typeInto(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    QVariant stored(const Member& m, const char* column, int key) {
        return m_db->scalar(QString("select %1 from %2 where %3 = :k")
                                .arg(QString::fromLatin1(column), QString::fromLatin1(m.table),
                                     QString::fromLatin1(m.key)),
                            {{"k", key}});
    }
};

// Each list, through its own window: a new entry gets the next key and its search-ready copy, an
// edit rewrites both, every search field finds it, the code confirmed last in the opening is what
// it hands back, and a delete asked for and answered removes it.
TEST_F(AuthorityWindowTest, EveryListInsertsEditsFindsHandsBackAndDeletes) {
    for (const Member& m : members()) {
        SCOPED_TRACE(m.table);
        m_db->execute(QString("insert into %1 (%2, %3) values (7, 'EXISTENTE')")
                          .arg(QString::fromLatin1(m.table), QString::fromLatin1(m.key),
                               QString::fromLatin1(m.nameColumn)));
        const AuthorityList& list = authorityList(m.authority);
        auto w = openList(m.authority);
        EXPECT_EQ(w->windowTitle(), list.records.caption);
        // The long lists show nothing until a search; the others show what they hold.
        EXPECT_EQ(grid(w.get())->model()->rowCount(), list.listedAtOpen ? 1 : 0);

        w->insert();
        EXPECT_EQ(pageOf(w.get()), 1);
        type(w.get(), m.name);
        for (const Typed& extra : m.extras)
            type(w.get(), extra);
        w->confirm();
        ASSERT_EQ(pageOf(w.get()), 0) << prompts().lastText().toStdString();
        // Gaps are not filled: the highest key plus one.
        const int key = 8;
        EXPECT_EQ(stored(m, m.nameColumn, key).toString(), QString::fromUtf8(m.name.stored));
        if (*m.filtered) {
            EXPECT_EQ(stored(m, m.filtered, key).toString(),
                      NormalizeText(QString::fromUtf8(m.name.text)));
        }
        for (const Typed& extra : m.extras) {
            const QVariant value = stored(m, extra.column, key);
            if (extra.stored) {
                EXPECT_EQ(value.toString(), QString::fromUtf8(extra.stored)) << extra.column;
            } else {
                EXPECT_TRUE(value.isNull()) << extra.column;
            }
        }
        EXPECT_EQ(w->confirmedCode(), list.handsBack ? std::optional(key) : std::nullopt);

        // Searches, each field in turn, find the new entry.
        for (int field = 0; field < m.searches.size(); ++field) {
            QString text = m.searches.at(field);
            text.replace("#", QString::number(key));
            searchFor(w.get(), field, text);
            EXPECT_EQ(keysShown(w.get()), QList<int>{key}) << text.toStdString();
            EXPECT_EQ(status(w.get()), "1 Registro(s)");
        }
        if (m.searches.isEmpty()) {
            EXPECT_TRUE(list.listedAtOpen) << "a list that starts empty needs a search";
            EXPECT_EQ(w->findChild<QWidget*>("searchPanel"), nullptr);
            EXPECT_EQ(keysShown(w.get()), (QList<int>{7, key}));
        }

        // Edit: the name and its search-ready copy are rewritten.
        const int row = int(keysShown(w.get()).indexOf(key));
        grid(w.get())->setCurrentIndex(grid(w.get())->model()->index(row, 0));
        w->edit();
        EXPECT_EQ(byName<QLineEdit>(w.get(), "key")->text(), QString::number(key));
        type(w.get(), {m.name.column, "Outro nome", nullptr});
        w->confirm();
        EXPECT_EQ(pageOf(w.get()), 0);
        const QString renamed =
            m.authority == Authority::Subjects ? QString("OUTRO NOME") : QString("Outro nome");
        EXPECT_EQ(stored(m, m.nameColumn, key).toString(), renamed);
        if (*m.filtered) {
            EXPECT_EQ(stored(m, m.filtered, key).toString(), "OUTRO NOME");
        }

        EXPECT_EQ(w->confirmedCode(), list.handsBack ? std::optional(key) : std::nullopt);
        w->reject();

        // Delete, once the operator says yes.
        auto again = openList(m.authority);
        if (!list.listedAtOpen)
            searchFor(again.get(), 0, QString::number(key));
        const int at = int(keysShown(again.get()).indexOf(key));
        grid(again.get())->setCurrentIndex(grid(again.get())->model()->index(at, 0));
        prompts().queueAnswer(false);
        again->remove();
        EXPECT_EQ(m_db->scalar(QString("select count(*) from %1").arg(m.table)).toInt(), 2);
        prompts().queueAnswer(true);
        again->remove();
        EXPECT_EQ(m_db->scalar(QString("select count(*) from %1").arg(m.table)).toInt(), 1);
        EXPECT_FALSE(keysShown(again.get()).contains(key));
    }
    // Nothing was shown but the delete questions.
    for (const auto& shown : prompts().shown())
        EXPECT_EQ(shown.text + "|" + shown.title, "Deseja realmente Excluir?|Pergunta");
}

// A pick hands back the entry confirmed in that opening only: closed without a confirmation it
// hands back nothing, also after an earlier opening confirmed one.
TEST_F(AuthorityWindowTest, APickHandsBackOnlyWhatWasConfirmedInIt) {
    test::whenShown<AuthorityWindow>([](AuthorityWindow* shown) { shown->reject(); });
    EXPECT_EQ(AuthorityWindow::pick(session(), Authority::Publishers, nullptr), std::nullopt);

    test::whenShown<AuthorityWindow>([](AuthorityWindow* shown) {
        shown->insert();
        type(shown, {"Nome", "Companhia das Letras", nullptr});
        shown->confirm();
        shown->reject();
    });
    EXPECT_EQ(AuthorityWindow::pick(session(), Authority::Publishers, nullptr), 1);

    test::whenShown<AuthorityWindow>([](AuthorityWindow* shown) { shown->reject(); });
    EXPECT_EQ(AuthorityWindow::pick(session(), Authority::Publishers, nullptr), std::nullopt);
}

// "Continuar Inserindo" keeps the edit page open on a fresh entry after each confirmation; it is
// offered only while inserting.
TEST_F(AuthorityWindowTest, ContinueInsertingStaysOnTheEditPageWithAFreshEntry) {
    auto w = openList(Authority::Languages);
    w->insert();
    auto* keep = byName<QCheckBox>(w.get(), "keepInserting");
    EXPECT_FALSE(keep->isHidden());
    keep->setChecked(true);
    type(w.get(), {"Descricao", "Inglês", nullptr});
    w->confirm();
    EXPECT_EQ(pageOf(w.get()), 1);
    EXPECT_TRUE(byName<QLineEdit>(w.get(), "Descricao")->text().isEmpty());
    EXPECT_TRUE(byName<QLineEdit>(w.get(), "key")->text().isEmpty());
    type(w.get(), {"Descricao", "Espanhol", nullptr});
    w->confirm();
    EXPECT_EQ(pageOf(w.get()), 1);
    w->cancel();
    EXPECT_EQ(pageOf(w.get()), 0);
    EXPECT_EQ(keysShown(w.get()), (QList<int>{1, 2}));
    EXPECT_EQ(w->confirmedCode(), 2);

    grid(w.get())->setCurrentIndex(grid(w.get())->model()->index(0, 0));
    w->edit();
    EXPECT_TRUE(keep->isHidden());
    w->confirm();
    EXPECT_EQ(pageOf(w.get()), 0);
    // An entry confirmed unchanged is still the one confirmed last.
    EXPECT_EQ(w->confirmedCode(), 1);
}

// The function keys press the tool bar's buttons, each only while its button is enabled; Esc and
// the close box do nothing while an entry is open.
TEST_F(AuthorityWindowTest, KeysFollowTheToolBarAndAnOpenEntryKeepsTheWindowOpen) {
    m_db->execute("insert into bib_origem (CodigoOrigem, Descricao) values (1, 'Compra')");
    auto w = openList(Authority::CopyOrigins);
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), key);
    };
    const auto enabled = [&] {
        QStringList names;
        for (const char* name : {"insert", "edit", "delete", "confirm", "cancel", "exit"})
            if (byName<QToolButton>(w.get(), name)->isEnabled())
                names << name;
        return names;
    };
    EXPECT_EQ(enabled(), QStringList({"insert", "edit", "delete", "exit"}));
    EXPECT_EQ(byName<QToolButton>(w.get(), "insert")->toolTip(), "Incluir Novo Registro (F5)");
    EXPECT_EQ(byName<QToolButton>(w.get(), "exit")->toolTip(), "Sair (Esc)");

    press(Qt::Key_F4);
    EXPECT_EQ(pageOf(w.get()), 1);
    EXPECT_EQ(enabled(), QStringList({"confirm", "cancel"}));
    EXPECT_EQ(byName<QLineEdit>(w.get(), "Descricao")->text(), "Compra");
    press(Qt::Key_F5); // disabled while editing
    press(Qt::Key_Escape);
    w->close();
    EXPECT_TRUE(w->isVisible());
    press(Qt::Key_F12);
    EXPECT_EQ(pageOf(w.get()), 0);

    press(Qt::Key_F5);
    EXPECT_EQ(pageOf(w.get()), 1);
    type(w.get(), {"Descricao", "Permuta", nullptr});
    press(Qt::Key_F9);
    EXPECT_EQ(pageOf(w.get()), 0);
    EXPECT_EQ(m_db->scalar("select Descricao from bib_origem where CodigoOrigem = 2").toString(),
              "Permuta");

    prompts().queueAnswer(true);
    press(Qt::Key_F7);
    EXPECT_EQ(m_db->scalar("select count(*) from bib_origem").toInt(), 1);
    press(Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

// An empty search is refused; while the code is the search field only digits reach the box.
TEST_F(AuthorityWindowTest, SearchesRefuseEmptyTextAndCodesAreDigits) {
    m_db->execute("insert into bib_autor (CodigoAutor, Nome, NomeAutorFiltrado) values "
                  "(12, 'José de Alencar', 'JOSE DE ALENCAR')");
    auto w = openList(Authority::Authors);
    auto* box = byName<QLineEdit>(w.get(), "searchBox");
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(prompts().shown().size(), 1);
    EXPECT_EQ(prompts().shown().at(0).text, "Campo para Pesquisa em Branco!");
    EXPECT_EQ(prompts().shown().at(0).title, "Alerta!");
    EXPECT_EQ(prompts().shown().at(0).icon, MessageIcon::Warning);

    searchFor(w.get(), 0, "1x2");
    EXPECT_EQ(box->text(), "12");
    EXPECT_EQ(keysShown(w.get()), QList<int>{12});
    searchFor(w.get(), 1, "Machado");
    EXPECT_TRUE(keysShown(w.get()).isEmpty());
    EXPECT_EQ(status(w.get()), "Nada Encontrado com estes Parâmetros");
    // Letters reach the box again once the name is the search field.
    EXPECT_EQ(box->text(), "Machado");
}

// The search field chosen last is kept in the workstation settings: the author, responsible
// party, publisher, collection and place-of-edition lists share one setting, subjects have their
// own.
TEST_F(AuthorityWindowTest, TheChosenSearchFieldIsRememberedAndShared) {
    const auto fieldShown = [&](Authority authority) {
        auto w = openList(authority);
        return byName<QComboBox>(w.get(), "searchField")->currentIndex();
    };
    EXPECT_EQ(fieldShown(Authority::Authors), 0);
    {
        auto w = openList(Authority::Publishers);
        searchFor(w.get(), 2, "joana");
    }
    EXPECT_EQ(session().iniValue("bib", "autor"), "2");
    // Any choice but the first opens on the second field.
    EXPECT_EQ(fieldShown(Authority::Authors), 1);
    EXPECT_EQ(fieldShown(Authority::PlacesOfEdition), 1);
    EXPECT_EQ(fieldShown(Authority::Subjects), 0);
    {
        auto w = openList(Authority::Subjects);
        searchFor(w.get(), 1, "POESIA");
    }
    EXPECT_EQ(session().iniValue("bib", "assunto"), "1");
}

// A delete is refused while titles, copies or stocktakings use the entry, saying how many;
// nothing is lost. A location may be used by a stocktaking only, a material type by an additional
// material's copy only.
TEST_F(AuthorityWindowTest, AnEntryInUseIsNotDeletedAndTheMessageSaysHowManyUseIt) {
    m_db->execute("insert into bib_localizacao (CodigoLocalizacao, Descricao, Sigla) values "
                  "(3, 'Acervo geral', 'GER'), (4, 'Sala de leitura', 'SL')");
    m_db->execute("insert into bib_tipotitulo (CodigoTipoTitulo, Descricao) values (7, 'Mapa')");
    m_db->execute("insert into bib_titulo (CodigoTitulo, Titulo) values (1, 'Iracema')");
    for (int tombo : {10, 11})
        m_db->execute("insert into bib_exemplar (CodigoTombo, CodigoTitulo, CodigoExemplar, "
                      "CodigoLocalizacao) values (:t, 1, :t, 3)",
                      {{"t", tombo}});
    m_db->execute("update bib_exemplar set madic = 1, madic_tipo = 7 where CodigoTombo = 11");
    m_db->execute("insert into BIB_Inventario (Descricao, CodigoLocalizacao) values "
                  "('Sala de leitura 2024', 4)");
    const struct {
        Authority list;
        const char* table;
        int key;
        QString refusal;
    } cases[] = {
        {Authority::CopyLocations, "bib_localizacao", 3,
         "Não é possível excluir \"Acervo geral\": está em uso em 2 exemplar(es) e "
         "inventário(s)."},
        {Authority::CopyLocations, "bib_localizacao", 4,
         "Não é possível excluir \"Sala de leitura\": está em uso em 1 exemplar(es) e "
         "inventário(s)."},
        {Authority::MaterialTypes, "bib_tipotitulo", 7,
         "Não é possível excluir \"Mapa\": está em uso em 1 título(s) e exemplar(es)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal.toStdString());
        auto w = openList(c.list);
        const int row = int(keysShown(w.get()).indexOf(c.key));
        ASSERT_GE(row, 0);
        grid(w.get())->setCurrentIndex(grid(w.get())->model()->index(row, 0));
        const QString entries = QString("select count(*) from %1").arg(c.table);
        const int before = m_db->scalar(entries).toInt();
        prompts().queueAnswer(true);
        w->remove();
        EXPECT_EQ(prompts().lastText(), c.refusal);
        EXPECT_EQ(m_db->scalar(entries).toInt(), before);
        EXPECT_TRUE(keysShown(w.get()).contains(c.key));
    }
}

// A new entry whose name is already stored (in any letter case, accents aside) is stored only
// once the operator says so; an edit is not asked about.
TEST_F(AuthorityWindowTest, ANewEntryRepeatingAStoredNameAsksFirst) {
    m_db->execute("insert into bib_autor (CodigoAutor, Nome, NomeAutorFiltrado) values "
                  "(1, 'MACHADO DE ASSIS', 'MACHADO DE ASSIS')");
    auto w = openList(Authority::Authors);
    w->insert();
    type(w.get(), {"Nome", "Machado de Assís", nullptr});
    prompts().queueAnswer(false);
    w->confirm();
    EXPECT_EQ(prompts().lastText(),
              "Já existe \"Machado de Assís\" cadastrado.\rDeseja incluir outro com o mesmo nome?");
    EXPECT_EQ(pageOf(w.get()), 1);
    EXPECT_EQ(m_db->scalar("select count(*) from bib_autor").toInt(), 1);
    prompts().queueAnswer(true);
    w->confirm();
    EXPECT_EQ(pageOf(w.get()), 0);
    EXPECT_EQ(m_db->scalar("select count(*) from bib_autor").toInt(), 2);

    searchFor(w.get(), 0, "2");
    w->edit();
    w->confirm(); // unchanged: nothing asked
    EXPECT_EQ(pageOf(w.get()), 0);
    EXPECT_EQ(prompts().shown().size(), 2);
}

// A confirmation the database refuses is explained and leaves the entry open to be put right or
// cancelled.
TEST_F(AuthorityWindowTest, AConfirmationTheDatabaseRefusesLeavesTheEntryOpen) {
    auto w = openList(Authority::CopyOrigins);
    w->insert();
    type(w.get(), {"Descricao", "Doação", nullptr});
    m_db->execute("alter table bib_origem rename to bib_origem_fora");
    w->confirm();
    m_db->execute("alter table bib_origem_fora rename to bib_origem");
    EXPECT_TRUE(prompts().lastText().startsWith("Erro no comando SQL:\r"))
        << prompts().lastText().toStdString();
    EXPECT_EQ(pageOf(w.get()), 1);
    EXPECT_EQ(w->confirmedCode(), std::nullopt);
    w->cancel();
    EXPECT_EQ(pageOf(w.get()), 0);
}
