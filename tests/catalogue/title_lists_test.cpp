/*
 * Tests TitleLists directly against the database: adding, changing and removing rows of each title
 * list, a copy's subjects, the step reserveCopy returns for a copy, and how TitleRecords::save
 * checks and numbers a new title. For each list, ListCase gives the authority table with its key
 * and name columns, the role rows get, the page caption and the message for a row without an
 * entry, and the list tests loop over every case. Refusals are checked through the texts the
 * fixture's prompts recorded, so each refusal must show exactly the expected message.
 */
#include "catalogue/title_lists.h"
#include "common/text_routines.h"
#include "title_fixture.h"

using namespace nuvo;

namespace {

// One list of a title and two entries of its authority list.
struct ListCase {
    TitleList list;
    const char* authority;
    const char* key;
    const char* name;
    int role;             // 0 for lists without roles
    const char* roleName; // the role's description and short form as the grid shows them
    const char* roleShort;
    const char* page;
    const char* missing; // the message of a row without an entry; "" when none is shown
};

const QList<ListCase>& listCases() {
    // Built once; the roles 2 and 1 and their names are the ones the authors and responsible
    // parties lists read back.
    static const QList<ListCase> cases = {
        {TitleList::Authors, "bib_autor", "CodigoAutor", "Nome", 2, "Organizador", "Org.",
         "Autoria", "Selecione um Autor válido ou Cancele a insersão dele!"},
        {TitleList::ResponsibleParties, "bib_resp", "CodigoResp", "Nome", 1, "Ilustrador", "Il.",
         "Resp.", ""},
        {TitleList::PlacesOfEdition, "bib_localedicao", "CodigoLocalEdicao", "Descricao", 0, "", "",
         "Local Edição", "Selecione um Local válido ou Cancele a insersão!"},
        {TitleList::Publishers, "bib_editora", "CodigoEditora", "Nome", 0, "", "", "Editora",
         "Selecione uma Editora Válida ou Cancele a insersão!"},
        {TitleList::Subjects, "bib_assunto", "CodigoAssunto", "Descricao", 0, "", "", "Assunto",
         "Selecione um Assunto válido ou Cancele a insersão dele!"},
    };
    return cases;
}

class TitleListsTest : public test::TitleTest {
protected:
    // Two entries, 7 and 8, in the case's authority list.
    void addEntries(const ListCase& c) {
        // The tests below add entry 8 before entry 7, so the order of the rows can be told apart
        // from code order.
        entry(c.authority, c.key, c.name, 7, QStringLiteral("SÃO PAULO"));
        entry(c.authority, c.key, c.name, 8, QStringLiteral("RIO DE JANEIRO"));
    }
    static TitleListRow row(const ListCase& c, int code) {
        TitleListRow r;
        r.code = code;
        r.role = c.role;
        // The et al. flag starts set only for lists that have a role.
        r.etal = c.role != 0;
        return r;
    }
};

TEST_F(TitleListsTest, EachListAddsChangesAndRemovesRowsInTheirOrder) {
    const int title = storedTitle("Romanceiro da Inconfidência");
    const int other = storedTitle("Ou Isto ou Aquilo");
    TitleLists lists(session());
    for (const ListCase& c : listCases()) {
        SCOPED_TRACE(TitleLists::pageCaption(c.list).toStdString());
        EXPECT_EQ(TitleLists::pageCaption(c.list), QString::fromUtf8(c.page));
        addEntries(c);
        // Each add returns the new row's contador when the row is stored.
        const auto first = lists.add(c.list, title, row(c, 8));
        const auto second = lists.add(c.list, title, row(c, 7));
        ASSERT_TRUE(first && second);
        // A row for another title shows that the lists of different titles stay apart.
        ASSERT_TRUE(lists.add(c.list, other, row(c, 7)));

        // In the order they were added, whatever their names, with what the grid shows.
        QList<TitleListRow> rows = lists.rows(c.list, title);
        ASSERT_EQ(rows.size(), 2);
        // Rows come back in the order they were added, entry 8 first, although code order would
        // put 7 first.
        EXPECT_EQ(rows[0].contador, *first);
        EXPECT_EQ(rows[0].name, "RIO DE JANEIRO");
        EXPECT_EQ(rows[1].name, "SÃO PAULO");
        EXPECT_EQ(rows[0].role, c.role);
        EXPECT_EQ(rows[0].roleName, QString::fromUtf8(c.roleName));
        EXPECT_EQ(rows[0].roleShort, QString::fromUtf8(c.roleShort));
        EXPECT_EQ(rows[0].etal, c.role != 0);

        // Pointing the first row at entry 7 and clearing et al. must keep its contador and its
        // place.
        TitleListRow changed = rows[0];
        changed.code = 7;
        changed.etal = false;
        EXPECT_TRUE(lists.change(c.list, changed));
        rows = lists.rows(c.list, title);
        EXPECT_EQ(rows[0].name, "SÃO PAULO");
        EXPECT_FALSE(rows[0].etal);
        EXPECT_EQ(rows[0].contador, *first) << "a changed row keeps its place";

        // Removal is by contador, and a second removal of the same row fails.
        EXPECT_TRUE(lists.remove(c.list, *second));
        EXPECT_FALSE(lists.remove(c.list, *second)) << "already gone";
        // Changed here after another desk deleted it: the operator is told.
        TitleListRow deleted = rows[1];
        deleted.code = 8;
        EXPECT_FALSE(lists.change(c.list, deleted));
        EXPECT_EQ(prompts().shownTexts(),
                  QStringList{"Esta linha foi excluída em outra estação.\rCancele a alteração "
                              "para ver a lista como está gravada."});
        // Cleared so that the next list starts with no recorded prompts.
        prompts().clearShown();
        EXPECT_EQ(lists.rows(c.list, title).size(), 1);
        EXPECT_EQ(lists.rows(c.list, other).size(), 1) << "another title's list is untouched";
    }
}

TEST_F(TitleListsTest, ARowWithoutAnEntryIsRefusedWithItsListsMessage) {
    const int title = storedTitle("Romanceiro da Inconfidência");
    TitleLists lists(session());
    for (const ListCase& c : listCases()) {
        SCOPED_TRACE(TitleLists::pageCaption(c.list).toStdString());
        addEntries(c);
        prompts().clearShown();
        // No entry chosen, and an entry that another desk removed meanwhile.
        m_db->exec(QStringLiteral("delete from %1 where %2 = 8").arg(c.authority, c.key));
        // Both codes are refused, and each refusal shows the list's message once, which is why two
        // copies of it are expected.
        for (const int code : {0, 8}) {
            EXPECT_FALSE(lists.add(c.list, title, row(c, code)));
        }
        const QStringList expected =
            *c.missing ? QStringList(2, QString::fromUtf8(c.missing)) : QStringList();
        if (c.list == TitleList::ResponsibleParties)
            // Stored without a check: an empty row has nothing to store, a gone entry is named.
            EXPECT_TRUE(prompts().shownTexts().isEmpty());
        else
            EXPECT_EQ(prompts().shownTexts(), expected);

        // Entry 7 still exists, so this row is stored and then used to try a change that clears
        // its entry.
        const auto kept = lists.add(c.list, title, row(c, 7));
        ASSERT_TRUE(kept);
        TitleListRow emptied = lists.rows(c.list, title).first();
        emptied.code = 0;
        // Clearing the entry of a stored row is refused, and the stored code stays 7.
        EXPECT_FALSE(lists.change(c.list, emptied));
        EXPECT_EQ(lists.rows(c.list, title).first().code, 7) << "the stored row is kept";
        EXPECT_EQ(lists.rows(c.list, title).size(), 1);
    }
}

TEST_F(TitleListsTest, AnAuthorNeedsARoleAResponsibilityDoesNot) {
    const int title = storedTitle("Romanceiro da Inconfidência");
    entry("bib_autor", "CodigoAutor", "Nome", 1, "Cecília Meireles");
    entry("bib_resp", "CodigoResp", "Nome", 1, "Ênio Silveira");
    TitleLists lists(session());

    // Role 0 and role 9 are both refused, each with the author role message.
    for (const int role : {0, 9}) {
        TitleListRow author;
        author.code = 1;
        author.role = role;
        EXPECT_FALSE(lists.add(TitleList::Authors, title, author));
    }
    EXPECT_EQ(prompts().shownTexts(),
              QStringList(2, "Selecione um Tipo de Autor válido ou Cancele a insersão dele!"));

    TitleListRow party;
    party.code = 1;
    // A responsible party with no role is stored: its role column is null and reads back as 0 with
    // an empty name.
    ASSERT_TRUE(lists.add(TitleList::ResponsibleParties, title, party));
    const TitleListRow stored = lists.rows(TitleList::ResponsibleParties, title).first();
    EXPECT_EQ(stored.role, 0);
    EXPECT_EQ(stored.roleName, "");
    EXPECT_EQ(count("select count(*) from bib_resptitulo where CodigoTipoResp is null"), 1);
    // The refused authors left nothing in bib_autortitulo.
    EXPECT_EQ(count("select count(*) from bib_autortitulo"), 0);
}

TEST_F(TitleListsTest, ACopysSubjectsAreItsOwnAndNeverRepeated) {
    const int title = storedTitle("Revista Nova Escola");
    // Two copies of the same title, 1 and 2, with tombos 100 and 101.
    m_db->exec("insert into bib_exemplar (CodigoTombo, CodigoTitulo, CodigoExemplar) "
               "values (100, :t, 1)",
               {{"t", title}});
    m_db->exec("insert into bib_exemplar (CodigoTombo, CodigoTitulo, CodigoExemplar) "
               "values (101, :t, 2)",
               {{"t", title}});
    entry("bib_assunto", "CodigoAssunto", "Descricao", 1, "ALFABETIZAÇÃO");
    entry("bib_assunto", "CodigoAssunto", "Descricao", 2, "AVALIAÇÃO");
    TitleLists lists(session());

    const QString repeated = "Este assunto já está neste exemplar.";
    const QString noSubject = "Selecione um Assunto válido ou Cancele a insersão dele!";
    // Subject 1 on copy 1 is the only row before the refusals.
    EXPECT_TRUE(lists.addCopySubject(title, 1, 1));
    // Each refusal says why.
    const struct {
        const char* what;
        int exemplar;
        int subject;
        QString reason;
    } refusals[] = {
        {"the same subject twice", 1, 1, repeated},
        {"no such copy", 3, 1, "O exemplar destes assuntos foi excluído em outra estação."},
        {"no such subject", 1, 5, noSubject},
        {"no subject chosen", 1, 0, noSubject},
    };
    // Each case is refused and shows only its own reason.
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.what);
        prompts().clearShown();
        EXPECT_FALSE(lists.addCopySubject(title, r.exemplar, r.subject));
        EXPECT_EQ(prompts().shownTexts(), QStringList{r.reason});
    }
    EXPECT_EQ(lists.copySubjects(title, 1).size(), 1);
    EXPECT_TRUE(lists.addCopySubject(title, 2, 2));

    // Copy 1's subject 1 becomes subject 2, so copy 1 is left with AVALIAÇÃO alone.
    EXPECT_TRUE(lists.changeCopySubject(title, 1, 1, 2));
    const QList<CopySubjectRow> rows = lists.copySubjects(title, 1);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].CodigoAssunto, 2);
    EXPECT_EQ(rows[0].Descricao, "AVALIAÇÃO");
    // Copy 1 now holds subjects 1 and 2, so changing 1 into 2 would repeat a subject.
    EXPECT_TRUE(lists.addCopySubject(title, 1, 1));
    prompts().clearShown();
    EXPECT_FALSE(lists.changeCopySubject(title, 1, 1, 2)) << "would repeat a subject";
    EXPECT_EQ(prompts().shownTexts(), QStringList{repeated});
    prompts().clearShown();
    // Copy 2 has subject 2 but no row with subject 1, so the change finds nothing and reports the
    // row as deleted elsewhere.
    EXPECT_FALSE(lists.changeCopySubject(title, 2, 1, 2)) << "a row deleted meanwhile";
    EXPECT_EQ(prompts().shownTexts(),
              QStringList{"Esta linha foi excluída em outra estação.\rCancele a alteração para "
                          "ver a lista como está gravada."});

    // Removes subject 2 from copy 1 only.
    EXPECT_TRUE(lists.removeCopySubject(title, 1, 2));
    EXPECT_EQ(lists.copySubjects(title, 1).size(), 1);
    EXPECT_EQ(lists.copySubjects(title, 2).size(), 1) << "the other copy keeps its subject";
}

TEST_F(TitleListsTest, ReservingACopyDependsOnItsStatusAndQueue) {
    const int title = storedTitle("Romanceiro da Inconfidência");
    struct Case {
        int status;
        bool reserved;
        ReserveStep step;
    };
    // Each case pairs a copy status code, and whether a reservation exists, with the step
    // reserveCopy must return.
    const QList<Case> cases = {
        {1, false, ReserveStep::Lend},
        {1, true, ReserveStep::OpenReservationWindow},
        {2, false, ReserveStep::OpenReservationWindow},
        {6, false, ReserveStep::Nothing},
    };
    TitleLists lists(session());
    int tombo = 200;
    for (const Case& c : cases) {
        // Each case gets a new tombo from 201 onward, also used as the copy number, so no two
        // cases share a copy.
        ++tombo;
        m_db->exec("insert into bib_exemplar (CodigoTombo, CodigoTitulo, CodigoExemplar, "
                   "CodigoSituacaoExemplar) values (:tombo, :t, :tombo, :s)",
                   {{"tombo", tombo}, {"t", title}, {"s", c.status}});
        if (c.reserved)
            m_db->exec("insert into bib_reserva (CodigoReserva, DataReserva, CodigoTipoUsuario, "
                       "CodigoUsuario, CodigoTombo) values (1, getdate(), 1, 5, :tombo)",
                       {{"tombo", tombo}});
        prompts().clearShown();
        EXPECT_EQ(lists.reserveCopy(tombo), c.step) << c.status << c.reserved;
        // Only the Lend step shows a prompt, and the test checks both its text and its title.
        if (c.step == ReserveStep::Lend) {
            ASSERT_EQ(prompts().shown().size(), 1);
            EXPECT_EQ(prompts().shown()[0].text, "Exemplar Disponível Para Empréstimo!");
            EXPECT_EQ(prompts().shown()[0].title, "- DISPONÍVEL -");
        } else {
            EXPECT_TRUE(prompts().shown().isEmpty());
        }
    }
    // A tombo with no copy gives Nothing.
    EXPECT_EQ(lists.reserveCopy(999), ReserveStep::Nothing);
}

// The step the lists, the copies and the cover take before a title being inserted has a key.
TEST_F(TitleListsTest, ANewTitleIsCheckedThenNumbered) {
    struct Missing {
        void (*blank)(TitleRecord&);
        TitleBox box;
        const char* message;
    };
    // Each case blanks one required field; saving must refuse with that field's message, name the
    // box to focus and leave the record new.
    const QList<Missing> checks = {
        {[](TitleRecord& t) { t.CodigoTipoTitulo = QVariant(); }, TitleBox::MaterialType,
         "Tipo do Título não Definido!"},
        {[](TitleRecord& t) { t.Titulo = "  "; }, TitleBox::Title, "Título em Branco!"},
        {[](TitleRecord& t) { t.CodigoArea = QVariant(); }, TitleBox::Area,
         "Classificação (Área) nao Definido!"},
        {[](TitleRecord& t) { t.CodigoIdiomaAtual = QVariant(); }, TitleBox::CurrentLanguage,
         "Idioma atual não selecionado!"},
        {[](TitleRecord& t) { t.CodigoIdiomaOrigem = QVariant(); }, TitleBox::SourceLanguage,
         "Idioma original não selecionado!"},
    };
    TitleRecords titles(session());
    for (const Missing& m : checks) {
        TitleRecord values = describedTitle("Viagem");
        m.blank(values);
        prompts().clearShown();
        const std::optional<TitleRefusal> refusal = titles.save(values, std::nullopt);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(prompts().lastText(), QString::fromUtf8(m.message));
        EXPECT_EQ(refusal->box, m.box);
        EXPECT_TRUE(values.isNew());
    }
    // None of the refused saves reached bib_titulo.
    EXPECT_EQ(count("select count(*) from bib_titulo"), 0);

    TitleRecord first = describedTitle("Viagem à Lua");
    // On success, save returns no refusal and writes the new key and number into the record.
    ASSERT_EQ(titles.save(first, std::nullopt), std::nullopt);
    EXPECT_EQ(first.CodigoTitulo.toInt(), 1) << "the first title of an empty catalogue";
    EXPECT_EQ(first.NumeroTitulo.toInt(), 1);
    TitleRecord numbered = describedTitle("Vaga Música");
    // A number given beforehand is kept, and the next title without one gets 41, following that
    // 40.
    numbered.NumeroTitulo = 40;
    ASSERT_EQ(titles.save(numbered, std::nullopt), std::nullopt);
    EXPECT_EQ(numbered.CodigoTitulo.toInt(), 2);
    EXPECT_EQ(numbered.NumeroTitulo.toInt(), 40) << "a number already given is kept";
    TitleRecord next = describedTitle("Mar Absoluto");
    ASSERT_EQ(titles.save(next, std::nullopt), std::nullopt);
    EXPECT_EQ(next.CodigoTitulo.toInt(), 3);
    EXPECT_EQ(next.NumeroTitulo.toInt(), 41);
    // The filtered title column holds NormalizeText of the title.
    EXPECT_EQ(
        m_db->scalar("select TituloFiltrado from bib_titulo where CodigoTitulo = 1").toString(),
        NormalizeText("Viagem à Lua"));
}

} // namespace
