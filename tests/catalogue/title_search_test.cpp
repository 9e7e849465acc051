/*
 * Tests TitleSearch over a fixed catalogue built in SetUp. run takes a field and the typed text,
 * and returns the matching rows or, after showing the operator a message, nothing. The field tests
 * check every field's matches and order, the refusal test checks each message, and the static
 * helpers supply captions, digit-only fields and the status line. SubstringSearchTest checks four
 * things about searches by part of a title or author name: they return exactly what a plain like
 * comparison returns, every such column has its substring index, the indexes keep up with inserts,
 * updates and deletes, and updateSchema restores a dropped index and can run twice.
 */
#include "catalogue/title_search.h"
#include "common/text_routines.h"
#include "data/dialect.h"
#include "data/schema.h"
#include "data/schema_tables.h"
#include "support/session_fixture.h"

#include <algorithm>

using namespace nuvo;

namespace {

// A small catalogue: five titles of three material types in areas that share a code, with their
// authors, publishers, collections, subjects and copies.
class TitleSearchTest : public test::SessionTest {
protected:
    // Builds the catalogue for each test, returning early when the base fixture skipped or failed,
    // since there is then no database to fill.
    void SetUp() override {
        SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Database& db = session().BASE;
        // REVISTA is the only periodical type, and LIVRO and LIVROS RAROS share a prefix, which
        // the material-type cases depend on.
        db.execute("insert into bib_tipotitulo (CodigoTipoTitulo, Descricao, periodico) values "
                   "(1, 'LIVRO', 0), (2, 'REVISTA', 1), (3, 'LIVROS RAROS', 0)");
        // Areas 1 and 3 share code 800, so a search for 800 must find titles of both; area 4 (981)
        // has no title at all.
        db.execute("insert into bib_area (CodigoArea, CodigoHierarquico, descricao) values "
                   "(1, '800', 'LITERATURA'), (2, '900', 'HISTORIA'), (3, '800', 'LETRAS'), "
                   "(4, '981', 'BRASIL')");
        db.execute("insert into bib_colecao (CodigoColecao, Descricao, DescricaoFiltrada) values "
                   "(1, 'Clássicos Brasileiros', 'CLASSICOS BRASILEIROS'), "
                   "(2, 'História Nacional', 'HISTORIA NACIONAL')");
        // Arguments: key, public number, material type, title, area, Cutter and collection; titles
        // 3 and 5 have no collection.
        addTitle(1, 101, 1, "Memórias Póstumas de Brás Cubas", 1, "A663m", 1);
        addTitle(2, 102, 1, "Dom Casmurro", 3, "A663d", 1);
        addTitle(3, 103, 2, "Revista de História do Brasil", 2, "R454", {});
        addTitle(4, 104, 3, "História Geral do Brasil", 2, "V316h", 2);
        addTitle(5, 105, 1, "Casa-Grande & Senzala", 2, "F862c", {});
        addNamed("bib_autor", "CodigoAutor", "Nome", "NomeAutorFiltrado",
                 {"Machado de Assis", "Francisco Adolfo de Varnhagen", "Gilberto Freyre"});
        addNamed("bib_editora", "CodigoEditora", "Nome", "NomeEditoraFiltrado",
                 {"Garnier", "Global Editora"});
        addNamed(
            "bib_assunto", "CodigoAssunto", "Descricao", "DescricaoFiltrada",
            {"Literatura Brasileira", "Romance", "História do Brasil", "Periódicos de História"});
        db.execute("insert into bib_autortitulo (CodigoTitulo, CodigoAutor) values "
                   "(1, 1), (2, 1), (4, 2), (5, 3)");
        db.execute("insert into bib_editoratitulo (CodigoTitulo, CodigoEditora) values "
                   "(1, 1), (2, 1), (5, 2)");
        db.execute("insert into bib_assuntotitulo (CodigoTitulo, CodigoAssunto) values "
                   "(1, 1), (1, 2), (2, 2), (4, 3), (5, 3)");
        // Title 1 has two copies with the same ISBN, yet the ISBN search lists it once; title 4's
        // copy has no ISBN.
        db.execute("insert into bib_exemplar (CodigoTombo, CodigoTitulo, CodigoExemplar, "
                   "ISSN_ISBN) values (5001, 1, 1, '978-85-01'), (5002, 1, 2, '978-85-01'), "
                   "(5003, 3, 1, '0034-8910'), (5004, 4, 1, null)");
        // The periodical-subject search reaches title 3 only through this copy-level subject,
        // which is why searching romance there finds nothing even though titles 1 and 2 have that
        // subject.
        db.execute("insert into bib_exemplarassunto (CodigoTitulo, CodigoExemplar, "
                   "CodigoAssunto) values (3, 1, 4)");
    }

    void addTitle(int key, int number, int type, const QString& title, int area,
                  const QString& cutter, const QVariant& collection) {
        // Every title gets cor1 clBlack and a TituloFiltrado made by NormalizeText, the same
        // filtered form save writes.
        session().BASE.execute(
            "insert into bib_titulo (CodigoTitulo, NumeroTitulo, CodigoTipoTitulo, Titulo, "
            "TituloFiltrado, CodigoArea, Cutter, CodigoColecao, cor1) values (:k, :n, :type, "
            ":titulo, :filtrado, :area, :cutter, :colecao, 'clBlack')",
            {{"k", key},
             {"n", number},
             {"type", type},
             {"titulo", title},
             {"filtrado", NormalizeText(title)},
             {"area", area},
             {"cutter", cutter},
             {"colecao", collection}});
    }

    // Rows keyed 1, 2, 3... in the order given, each with its search key.
    void addNamed(const QString& table, const QString& key, const QString& name,
                  const QString& filtered, const QStringList& names) {
        for (int i = 0; i < names.size(); ++i)
            session().BASE.execute(QString("insert into %1 (%2, %3, %4) values (:k, :n, :f)")
                                       .arg(table, key, name, filtered),
                                   {{"k", i + 1}, {"n", names[i]}, {"f", NormalizeText(names[i])}});
    }

    // The keys of the titles a search lists, in its order; nullopt when it listed nothing.
    std::optional<QList<int>> found(TitleSearchField field, const QString& text) {
        // Returns nullopt only when run did; an empty list means the search ran and matched
        // nothing.
        const std::optional<QList<TitleRow>> rows = TitleSearch(session()).run(field, text);
        if (!rows)
            return std::nullopt;
        QList<int> keys;
        for (const TitleRow& row : *rows)
            keys << row.CodigoTitulo;
        return keys;
    }
};

// One search and the title keys it must list.
struct SearchCase {
    TitleSearchField field;
    const char* text;
    QList<int> titles;
    // Searches without an order list their titles as the database reads them.
    bool ordered = true;
};

} // namespace

TEST_F(TitleSearchTest, EachFieldFindsItsTitles) {
    using F = TitleSearchField;
    // Title terms match anywhere in the filtered title, and results come in title order. For
    // example, cas finds Casa-Grande and Dom Casmurro (5 before 2), and ás normalises to AS, which
    // all five titles contain. Subject terms joined by + must all belong to one title, with spaces
    // and doubled + ignored. Area 900 finds the three titles of area 2, and 800 finds titles 1 and
    // 2 from areas 1 and 3.
    const QList<SearchCase> cases = {
        {F::TitleNumber, "103", {3}},
        {F::TitleNumber, "999", {}},
        {F::Title, "brasil", {4, 3}},
        {F::Title, "Memórias PÓSTUMAS", {1}},
        {F::Title, "cas", {5, 2}},
        {F::Title, "ás", {5, 2, 4, 1, 3}},
        {F::Title, "grande & senzala", {5}},
        {F::Author, "assis", {2, 1}},
        {F::Author, "Várnhagen", {4}},
        {F::Subject, "romance", {2, 1}},
        {F::Subject, "literatura+romance", {1}},
        {F::Subject, "Brasil + Romance", {1}},
        {F::Subject, "história + romance", {}},
        {F::Subject, "romance++literatura", {1}},
        {F::Subject, "história do brasil", {5, 4}},
        {F::AccessionNumber, "5003", {3}},
        {F::AccessionNumber, "9999", {}},
        {F::Publisher, "garnier", {2, 1}},
        {F::Publisher, "glo", {5}},
        {F::Collection, "clássicos", {2, 1}},
        {F::Collection, "nacional", {4}},
        {F::IssnIsbn, "0034-8910", {3}},
        {F::IssnIsbn, "978-85-01", {1}},
        {F::PeriodicalSubject, "história", {3}},
        {F::PeriodicalSubject, "romance", {}},
        {F::ClassificationArea, "800", {1, 2}, false},
        {F::ClassificationArea, "900", {3, 4, 5}, false},
        {F::ClassificationArea, "981", {}, false},
        {F::MaterialType, "REVISTA", {3}, false},
        {F::MaterialType, "LIVROS", {4}, false},
        {F::MaterialType, "liVro", {1, 2, 5}, false},
        {F::MaterialType, "rev", {3}, false},
    };
    // Unordered cases are sorted first, since their order is whatever the database returns.
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(TitleSearch::caption(c.field).toStdString() + " " + c.text);
        std::optional<QList<int>> keys = found(c.field, QString::fromUtf8(c.text));
        // On a refusal the prompt's text shows why.
        ASSERT_TRUE(keys.has_value()) << prompts().lastText().toStdString();
        if (!c.ordered)
            std::sort(keys->begin(), keys->end());
        EXPECT_EQ(*keys, c.titles);
    }
    // No case showed any prompt.
    EXPECT_TRUE(prompts().shown().isEmpty());
}

TEST_F(TitleSearchTest, RowsCarryWhatTheGridShows) {
    // Title 3 is the periodical: type 2 in area 2, whose code is 900.
    const std::optional<QList<TitleRow>> rows =
        TitleSearch(session()).run(TitleSearchField::TitleNumber, "103");
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 1);
    const TitleRow& row = rows->first();
    EXPECT_EQ(row.Titulo, "Revista de História do Brasil");
    EXPECT_EQ(row.NumeroTitulo.toInt(), 103);
    // The type name and the area code come from the joined rows, not from the title's own code
    // columns.
    EXPECT_EQ(row.materialType, "REVISTA");
    EXPECT_EQ(row.classification, "900");
    EXPECT_EQ(row.Cutter, "R454");
    EXPECT_EQ(row.CodigoTipoTitulo.toInt(), 2);
    EXPECT_TRUE(row.periodico);
    EXPECT_EQ(row.cor1, "clBlack");
}

TEST_F(TitleSearchTest, RefusalsTellTheOperatorAndListNothing) {
    using F = TitleSearchField;
    struct Refusal {
        F field;
        const char* text;
        const char* message;
    };
    // 123 is not an area code at all, unlike 981, which exists with no titles and so just lists
    // nothing. A twenty-digit accession number gets the same message as 12a.
    const QList<Refusal> refusals = {
        {F::ClassificationArea, "123", "Classificação inválida!"},
        {F::MaterialType, "LIVRO",
         "Pesquisa por Livro não poderá ser realizada devido ao grande número de registros!"},
        {F::MaterialType, "Livro",
         "Pesquisa por Livro não poderá ser realizada devido ao grande número de registros!"},
        {F::MaterialType, "livro",
         "Pesquisa por Livro não poderá ser realizada devido ao grande número de registros!"},
        {F::MaterialType, "DVD", "Tipo de Material não Localizado!"},
        {F::TitleNumber, "12a", "ERRO!\rVerifique os parâmetros"},
        {F::AccessionNumber, "99999999999999999999", "ERRO!\rVerifique os parâmetros"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.text);
        // Cleared on each pass so the size check counts only this search's prompt.
        prompts().clearShown();
        EXPECT_FALSE(found(r.field, QString::fromUtf8(r.text)).has_value());
        ASSERT_EQ(prompts().shown().size(), 1);
        EXPECT_EQ(prompts().lastText(), QString::fromUtf8(r.message));
    }

    prompts().clearShown();
    // An empty text is refused with a single warning prompt.
    EXPECT_FALSE(found(F::Title, "").has_value());
    ASSERT_EQ(prompts().shown().size(), 1);
    EXPECT_EQ(prompts().shown().first().text, "Texto para Pesquisa em Branco!");
    EXPECT_EQ(prompts().shown().first().title, "Alerta!");
    EXPECT_EQ(prompts().shown().first().icon, MessageIcon::Warning);
}

TEST_F(TitleSearchTest, FailedStatementIsReportedAsAnError) {
    Database& db = session().BASE;
    // Renaming the table the periodical-subject search reads makes its statement fail; the name is
    // restored right after the search.
    db.execute("alter table bib_exemplarassunto rename to bib_exemplarassunto_fora");
    EXPECT_FALSE(found(TitleSearchField::PeriodicalSubject, "historia").has_value());
    db.execute("alter table bib_exemplarassunto_fora rename to bib_exemplarassunto");
    // A failed statement gets the same message as bad parameters.
    EXPECT_EQ(prompts().lastText(), "ERRO!\rVerifique os parâmetros");
}

TEST(TitleSearchFields, CaptionsDigitsAndStatus) {
    QStringList captions;
    QList<int> digitFields;
    // digitFields records each digit-only field's position in the caption list.
    for (TitleSearchField field : TitleSearch::fields()) {
        captions << TitleSearch::caption(field);
        if (TitleSearch::digitsOnly(field))
            digitFields << captions.size() - 1;
    }
    EXPECT_EQ(captions,
              QStringList({"Número Título", "Título", "Autor", "Assunto", "Registro (Tombo)",
                           "Editora", "Coleção", "ISSN / ISBN", "Assunto - Periódico",
                           "Classificação - Área", "Tipo de Material"}));
    // Only the title number and the accession number take digits only, at positions 0 and 4.
    EXPECT_EQ(digitFields, QList<int>({0, 4}));
    // Zero rows gets its own text instead of a count.
    EXPECT_EQ(TitleSearch::statusText(0), "Nada Encontrado com estes Parâmetros");
    EXPECT_EQ(TitleSearch::statusText(3), "3 Registro(s)");
}

namespace {

// Searches by part of a name against the plain comparison they must agree with.
class SubstringSearchTest : public TitleSearchTest {
protected:
    // The titles the plain "like" finds, without any index, in the search's order.
    QList<int> plainTitles(const QString& term) {
        QList<int> keys;
        // The term is wrapped in % so like tests containment, and the ordering matches the
        // search's, Titulo then Cutter.
        session().BASE.forEach("select CodigoTitulo from bib_titulo where TituloFiltrado like :p "
                               "order by Titulo, Cutter",
                               {{"p", "%" + term + "%"}},
                               [&](const QSqlRecord& r) { keys << r.value(0).toInt(); });
        return keys;
    }
    QList<int> plainAuthorTitles(const QString& term) {
        QList<int> keys;
        // Finds titles linked to any author whose filtered name contains the term.
        session().BASE.forEach(
            "select CodigoTitulo from bib_titulo where CodigoTitulo in (select CodigoTitulo from "
            "bib_autortitulo ta, bib_autor a where a.CodigoAutor = ta.CodigoAutor and "
            "a.NomeAutorFiltrado like :p) order by Titulo, Cutter",
            {{"p", "%" + term + "%"}}, [&](const QSqlRecord& r) { keys << r.value(0).toInt(); });
        return keys;
    }
};

} // namespace

TEST_F(SubstringSearchTest, EverySearchKeyHasItsIndex) {
    Database& db = session().BASE;
    // Each column listed by schemaSubstringColumns must have its index in this backend's dialect.
    for (const SubstringColumn& column : schemaSubstringColumns())
        EXPECT_TRUE(db.dialect().hasSubstringIndex(db, column)) << column.table.toStdString();
}

TEST_F(SubstringSearchTest, SameTitlesAsThePlainComparison) {
    // Short terms, long ones, wildcards and quotes typed in the box, accents and mixed case.
    addTitle(6, 106, 1, "100% Brasil: \"O\" Livro", 1, "C123", {});
    addTitle(7, 107, 1, "A_Z das Águas", 1, "A111", {});
    // Includes one- and two-letter terms, wildcard characters, doubled quotes, padding, and a term
    // that matches nothing.
    const QStringList typed = {"a",         "as",  "bra",   "BRASIL",   "do brasil", "Ó LIVRO",
                               "100%%",     "a%s", "A_Z",   "a__z",     "\"\"O\"\"", "  senzala  ",
                               "das águas", "xyz", "ÁGUAS", "ria do br"};
    for (const QString& text : typed) {
        SCOPED_TRACE(text.toStdString());
        // The plain comparison gets the normalised term, matching what the search compares against
        // TituloFiltrado.
        const QString term = NormalizeText(text);
        EXPECT_EQ(found(TitleSearchField::Title, text), plainTitles(term));
        EXPECT_EQ(found(TitleSearchField::Author, text), plainAuthorTitles(term));
    }
    EXPECT_TRUE(prompts().shown().isEmpty());
}

TEST_F(SubstringSearchTest, IndexesFollowInsertsRenamesAndDeletes) {
    Database& db = session().BASE;
    addTitle(8, 108, 1, "Vidas Secas", 1, "R154v", {});
    db.execute("insert into bib_autor (CodigoAutor, Nome, NomeAutorFiltrado) values "
               "(9, 'Graciliano Ramos', 'GRACILIANO RAMOS')");
    db.execute("insert into bib_autortitulo (CodigoTitulo, CodigoAutor) values (8, 9)");
    // A title and an author inserted just now are found at once.
    EXPECT_EQ(found(TitleSearchField::Title, "secas"), QList<int>({8}));
    EXPECT_EQ(found(TitleSearchField::Author, "graciliano"), QList<int>({8}));

    // Only the filtered columns decide what is found: the old text stops matching and the new text
    // matches.
    db.execute("update bib_titulo set Titulo = 'Angústia', TituloFiltrado = 'ANGUSTIA' where "
               "CodigoTitulo = 8");
    db.execute("update bib_autor set NomeAutorFiltrado = 'G RAMOS' where CodigoAutor = 9");
    EXPECT_EQ(found(TitleSearchField::Title, "secas"), QList<int>());
    EXPECT_EQ(found(TitleSearchField::Title, "angústia"), QList<int>({8}));
    EXPECT_EQ(found(TitleSearchField::Author, "graciliano"), QList<int>());
    EXPECT_EQ(found(TitleSearchField::Author, "g ramos"), QList<int>({8}));

    // A key that changes takes its search key along.
    db.execute("update bib_titulo set CodigoTitulo = 18 where CodigoTitulo = 8");
    // The link row moves too, so the author still points at the renumbered title.
    db.execute("update bib_autortitulo set CodigoTitulo = 18 where CodigoTitulo = 8");
    EXPECT_EQ(found(TitleSearchField::Title, "angustia"), QList<int>({18}));

    // Author key 9 is deleted and then reused for another name, so the old name must not stay
    // findable under it.
    db.execute("delete from bib_titulo where CodigoTitulo = 18");
    db.execute("delete from bib_autor where CodigoAutor = 9");
    addTitle(19, 119, 1, "Caetés", 1, "R154c", {});
    db.execute("insert into bib_autor (CodigoAutor, Nome, NomeAutorFiltrado) values "
               "(9, 'Rachel de Queiroz', 'RACHEL DE QUEIROZ')");
    db.execute("insert into bib_autortitulo (CodigoTitulo, CodigoAutor) values (19, 9)");
    EXPECT_EQ(found(TitleSearchField::Title, "angustia"), QList<int>());
    EXPECT_EQ(found(TitleSearchField::Author, "g ramos"), QList<int>());
    EXPECT_EQ(found(TitleSearchField::Author, "queiroz"), QList<int>({19}));
    EXPECT_EQ(found(TitleSearchField::Title, "caetes"), QList<int>({19}));
}

TEST_F(SubstringSearchTest, LibraryFromBeforeTheIndexesGainsThem) {
    Database& db = session().BASE;
    // What a library looked like before: no substring index on the titles.
    if (db.backend() == Backend::SQLite) {
        // On SQLite the substring index is a trigram table fed by insert, update and delete
        // triggers; other backends have a single index to drop.
        for (const char* trigger : {"insert", "update", "delete"})
            db.exec(QString("drop trigger bib_titulo_titulofiltrado_trigrams_%1").arg(trigger));
        db.exec("drop table bib_titulo_titulofiltrado_trigrams");
    } else {
        db.exec("drop index ix_bib_titulo_titulofiltrado_trgm");
    }
    // The first substring column is the title search key, the one dropped above.
    const SubstringColumn& titles = schemaSubstringColumns().front();
    ASSERT_FALSE(db.dialect().hasSubstringIndex(db, titles));
    addTitle(8, 108, 1, "Vidas Secas", 1, "R154v", {});
    // Without its index the title search still finds the title.
    EXPECT_EQ(found(TitleSearchField::Title, "secas"), QList<int>({8}));

    // Called twice: the second call meets an index already present and must leave it working.
    updateSchema(db);
    updateSchema(db);

    EXPECT_TRUE(db.dialect().hasSubstringIndex(db, titles));
    EXPECT_EQ(found(TitleSearchField::Title, "secas"), QList<int>({8}));
    // Titles stored in SetUp before the index was rebuilt are found too.
    EXPECT_EQ(found(TitleSearchField::Title, "brasil"), QList<int>({4, 3}));
}
