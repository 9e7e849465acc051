/*
 * Checks QuickAdd without a window, across all five kinds in kindCases. findOrCreate matches a
 * typed name to an existing entry regardless of case, accents and outer blanks. It asks before
 * creating, gives a new entry the highest key plus one, and stores the name as typed with its
 * normalized search key. addToTitle links the entry to a title with role 1 for authors and 0
 * otherwise, while a responsible party gets no row yet.
 */
#include "catalogue/quick_add.h"
#include "common/text_routines.h"
#include "title_fixture.h"

using namespace nuvo;

namespace {

struct KindCase {
    QuickAddKind kind;
    const char* caption;
    const char* table;
    const char* key;
    const char* name;
    const char* filtered; // "" for places of edition
};

// The columns mirror each list's authority table. Places of edition have no search-key column, so
// their filtered field is "" and storeEntry skips that update.
const QList<KindCase>& kindCases() {
    static const QList<KindCase> cases = {
        {QuickAddKind::Author, "Autor", "bib_autor", "CodigoAutor", "Nome", "NomeAutorFiltrado"},
        {QuickAddKind::ResponsibleParty, "Responsável", "bib_resp", "CodigoResp", "Nome",
         "NomeFiltrado"},
        {QuickAddKind::PlaceOfEdition, "Local Edição", "bib_localedicao", "CodigoLocalEdicao",
         "Descricao", ""},
        {QuickAddKind::Publisher, "Editora", "bib_editora", "CodigoEditora", "Nome",
         "NomeEditoraFiltrado"},
        {QuickAddKind::Subject, "Assunto", "bib_assunto", "CodigoAssunto", "Descricao",
         "DescricaoFiltrada"},
    };
    return cases;
}

class QuickAddTest : public test::TitleTest {
protected:
    // An entry as the authority window stores it: the name and its search key.
    void storeEntry(const KindCase& c, int code, const QString& name) {
        entry(c.table, c.key, c.name, code, name);
        // The update runs only when the first character of filtered is not the terminator, i.e.
        // the kind has a search key.
        if (*c.filtered)
            m_db->exec(QStringLiteral("update %1 set %2 = :f where %3 = :k")
                           .arg(c.table, c.filtered, c.key),
                       {{"f", NormalizeText(name)}, {"k", code}});
    }
    int entries(const KindCase& c) {
        return count(QStringLiteral("select count(*) from %1").arg(c.table));
    }
};

TEST_F(QuickAddTest, ATypedNameFindsItsEntryWhateverItsCaseAndAccents) {
    QuickAdd quickAdd(session());
    for (const KindCase& c : kindCases()) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(QuickAdd::caption(c.kind), QString::fromUtf8(c.caption));
        // Each kind has its own table, so reusing codes 4 and 9 causes no clash between kinds.
        storeEntry(c, 4, "São José dos Campos");
        storeEntry(c, 9, "Brasília");
        for (const char* typed : {"São José dos Campos", "SAO JOSE DOS CAMPOS",
                                  "são josé dos campos", "  Sao Jose dos Campos "}) {
            EXPECT_EQ(quickAdd.findOrCreate(c.kind, QString::fromUtf8(typed)), 4) << typed;
        }
        // Names come back in alphabetical order, Brasília before São José dos Campos.
        EXPECT_EQ(quickAdd.names(c.kind), (QStringList{"Brasília", "São José dos Campos"}));
        EXPECT_EQ(entries(c), 2) << "nothing created";
    }
    EXPECT_TRUE(prompts().shown().isEmpty()) << "an existing name is linked without a question";
}

TEST_F(QuickAddTest, ANewNameIsCreatedOnlyWhenConfirmed) {
    QuickAdd quickAdd(session());
    for (const KindCase& c : kindCases()) {
        SCOPED_TRACE(c.caption);
        // A blank name returns nothing without consuming a queued answer.
        EXPECT_FALSE(quickAdd.findOrCreate(c.kind, "   ")) << "a blank name asks nothing";

        prompts().queueAnswer(false);
        EXPECT_FALSE(quickAdd.findOrCreate(c.kind, "Cecília Meireles"));
        EXPECT_EQ(entries(c), 0);

        prompts().queueAnswer(true);
        EXPECT_EQ(quickAdd.findOrCreate(c.kind, "Cecília Meireles"), 1) << "first key of a list";
        storeEntry(c, 5, "Mário Quintana");
        prompts().queueAnswer(true);
        // With keys 1 and 5 present, the next key is 5 + 1 = 6, not the count plus one.
        EXPECT_EQ(quickAdd.findOrCreate(c.kind, "Carlos Drummond"), 6) << "highest plus one";

        QSqlQuery q = m_db->exec(
            QStringLiteral("select %1 from %2 where %3 = 1").arg(c.name, c.table, c.key));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), "Cecília Meireles") << "the name as typed";
        if (*c.filtered) {
            EXPECT_EQ(m_db->scalar(QStringLiteral("select %1 from %2 where %3 = 1")
                                       .arg(c.filtered, c.table, c.key))
                          .toString(),
                      NormalizeText("Cecília Meireles"));
        }
    }
    for (const auto& shown : prompts().shown()) {
        EXPECT_EQ(shown.text, "Deseja incluir esse novo Registro?");
        EXPECT_EQ(shown.title, "Pergunta");
    }
    // Each kind asks three times (the refusal and the two creations); the blank asks nothing. Five
    // kinds give 15 questions.
    EXPECT_EQ(prompts().shown().size(), 3 * kindCases().size());
}

TEST_F(QuickAddTest, TheEntryIsLinkedToTheTitleAResponsiblePartyWaitsForItsRole) {
    const int title = storedTitle("Romanceiro da Inconfidência");
    QuickAdd quickAdd(session());
    TitleLists lists(session());
    for (const KindCase& c : kindCases()) {
        SCOPED_TRACE(c.caption);
        storeEntry(c, 3, "Cecília Meireles");
        // The unaccented capitals still find code 3.
        const auto linked = quickAdd.addToTitle(c.kind, "CECILIA MEIRELES", title);
        ASSERT_TRUE(linked);
        EXPECT_EQ(linked->code, 3);
        const QList<TitleListRow> rows = lists.rows(QuickAdd::listOf(c.kind), title);
        // A responsible party is found but not yet linked: it has no contador and no row, because
        // it waits for its role.
        if (c.kind == QuickAddKind::ResponsibleParty) {
            EXPECT_FALSE(linked->contador);
            EXPECT_TRUE(rows.isEmpty());
            continue;
        }
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].contador, linked->contador);
        EXPECT_EQ(rows[0].code, 3);
        // Authors are linked with role 1, and the other lists with 0.
        EXPECT_EQ(rows[0].role, c.kind == QuickAddKind::Author ? 1 : 0);
    }

    // Declining a new name adds nothing to the title.
    prompts().queueAnswer(false);
    // The subject list keeps the single row added in the loop.
    EXPECT_FALSE(quickAdd.addToTitle(QuickAddKind::Subject, "POESIA", title));
    EXPECT_EQ(lists.rows(TitleList::Subjects, title).size(), 1);
    prompts().queueAnswer(true);
    const auto created = quickAdd.addToTitle(QuickAddKind::Author, "Ana Maria Machado", title);
    // The created author is linked with a contador, and it is the last author row of the title.
    ASSERT_TRUE(created && created->contador);
    EXPECT_EQ(lists.rows(TitleList::Authors, title).last().name, "Ana Maria Machado");
    EXPECT_EQ(lists.rows(TitleList::Authors, title).last().role, 1);
}

} // namespace
