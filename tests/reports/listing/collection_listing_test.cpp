/*
 * Tests the collection listing: titles stored through the catalogue fixture are read back by
 * CollectionListing::readTitles under a filter, turned into ABNT references, and laid out into a
 * PDF whose text and word positions are checked. referenceCases pairs stored titles with the exact
 * reference text each must give, and the filter tests compare both the codes readTitles returns
 * and their order.
 */
#include "listing/catalogue_fixture.h"
#include "reports/engine/output.h"
#include "reports/listing/collection_listing.h"
#include "support/pdf_reader.h"

#include <QTextDocument>

namespace nuvo::test {
namespace {

using report::CollectionListing;
using report::ListingFilter;
using report::ListingOrder;

class CollectionListingTest : public CatalogueTest {
protected:
    // Reduces readTitles' result to title codes in the order returned, so cases check order as
    // well as membership.
    QList<int> listed(const ListingFilter& filter) {
        QList<int> codes;
        for (const report::ListedTitle& t : CollectionListing::readTitles(*m_db, filter))
            codes << t.CodigoTitulo;
        return codes;
    }
};

// One stored title with the plain reference it must produce; what labels the case in failure
// traces.
struct ReferenceCase {
    const char* what;
    CatalogueTest::Title title;
    QString expected;
};

// Stored as the catalogue window stores them, read back for the whole listing at once.
const QList<ReferenceCase> referenceCases = {
    {"authors, title, translator, edition, place, publisher, year",
     {1,
      "Memórias",
      "372.811.134.1",
      {"Silva, João", "Souza, Maria"},
      {{"trad.", "Lima, Pedro"}},
      "2. ed.",
      {"São Paulo"},
      {"Ática"},
      "2005"},
     "SILVA, João; SOUZA, Maria. Memórias. Traduzido por Pedro Lima. 2. ed. São Paulo: Ática, "
     "2005."},
    {"no place and no publisher",
     {2, "Sem Editora", "869.0", {"Ávila, José"}, {}, {}, {}, {}, "1999"},
     "ÁVILA, José. Sem Editora. {S. N.}, 1999."},
    {"no year",
     {3, "Dom Casmurro", "869.0", {"Assis, Machado de"}, {}, {}, {"Rio de Janeiro"}, {"Garnier"}},
     "ASSIS, Machado de. Dom Casmurro. Rio de Janeiro: Garnier."},
    {"empty year",
     {4, "Ano Vazio", "869.0", {}, {}, {}, {}, {"Moderna"}, ""},
     "Ano Vazio. Moderna."},
    {"no authors; two translators and an illustrator, stored illustrator first",
     {5,
      "Contos",
      "869.0",
      {},
      {{"il.", "Ziraldo"}, {"trad.", "Lima, Pedro"}, {"trad.", "Costa, Ana"}},
      {},
      {},
      {"Ática"},
      "2010"},
     "Contos. Traduzido por Pedro Lima, Ana Costa; Ilustrado por Ziraldo. Ática, 2010."},
    {"every kind of responsibility; names without a comma as they are",
     {6,
      "Obra Coletiva",
      "869.0",
      {"UNESCO"},
      {{"col.", "Reis, Rui"},
       {"ed.", "Editora Própria"},
       {"sup.", "Melo, Ivo"},
       {"org.", "Dias, Eva"}}},
     "UNESCO. Obra Coletiva. Organizado por Eva Dias; Supervisionado por Ivo Melo; Editado por "
     "Editora Própria; Colaborado por Rui Reis. {S. N.}."},
    {"two places and two publishers",
     {7,
      "Atlas",
      "869.0",
      {},
      {},
      "3. ed.",
      {"São Paulo", "Lisboa"},
      {"Ática", "Scipione"},
      "2001"},
     "Atlas. 3. ed. São Paulo; Lisboa: Ática; Scipione, 2001."},
    {"text that means something in rich text",
     {8,
      "A <b> & {chaves} \\par barra",
      "869.0",
      {"O<Brien>, Tom & Co"},
      {{"trad.", "{Kay}, \\Ann"}},
      {},
      {},
      {"Ed. <i>"},
      "2020"},
     "O<BRIEN>, Tom & Co. A <b> & {chaves} \\par barra. Traduzido por \\Ann {Kay}. Ed. <i>, "
     "2020."},
};

TEST_F(CollectionListingTest, ReferencesReadForTheWholeListingReadAsTyped) {
    // Codes 1 to 8 follow the case order, so reading in Code order pairs titles[i] with
    // referenceCases[i]. The expectations require surnames before the comma in capitals, names
    // without a comma as typed, responsibility names turned to given name then surname, kinds
    // grouped in a fixed order whatever the stored order, places or publishers joined by "; ", {S.
    // N.} only when place and publisher are both missing, and an empty year treated as none.
    for (const ReferenceCase& c : referenceCases)
        add(c.title);
    const QList<report::ListedTitle> titles = CollectionListing::readTitles(
        *m_db, {QStringLiteral("%"), std::nullopt, std::nullopt, ListingOrder::Code});
    ASSERT_EQ(titles.size(), referenceCases.size());
    for (int i = 0; i < titles.size(); ++i) {
        SCOPED_TRACE(referenceCases[i].what);
        const report::AbntReference reference = report::abntReference(titles[i].reference);
        EXPECT_EQ(reference.plainText(), referenceCases[i].expected);

        // The rich text prints the same characters, the title alone in bold.
        QTextDocument doc;
        // Rendering the rich text and getting back the plain reference shows that <, &, braces and
        // backslashes in the data were escaped rather than read as markup.
        doc.setHtml(reference.richText());
        EXPECT_EQ(doc.toPlainText(), referenceCases[i].expected);
        EXPECT_TRUE(reference.richText().contains(
            QStringLiteral("<b>") + reference.title.toHtmlEscaped() + QStringLiteral("</b>")));
    }
}

TEST_F(CollectionListingTest, FiltersAndOrdersSelectTheBooksAsked) {
    add({1, "Zebra", "372.1", {"Mota, Ana"}});
    add({2, "abelha", "372.2", {"Borges, Luis"}});
    add({3, "Casa", "372.1"});
    add({4, "Barco", "500.1", {"Alves, Rui"}});
    add({5, "Filme", "372.1", {}, {}, {}, {}, {}, {}, 2}); // not a book
    add({6, "Abelhas", "372.3", {"Borges, Luis"}, {}, "2. ed."});
    // Copies: titles 1 and 2 at ESTANTE with volumes "1" and "2"; titles 3 and 6 at SALA with "1A"
    // and "3"; titles 4 and 5 have none.
    addCopy(10, 1, "ESTANTE", "1");
    addCopy(11, 2, "ESTANTE", "2");
    addCopy(12, 3, "SALA", "1A");
    addCopy(13, 6, "SALA", "3");

    struct Case {
        const char* what;
        ListingFilter filter;
        QList<int> expected;
    };
    // Title 5 is type 2 and never appears. Author order puts authorless title 3 first, then
    // Borges's two titles by title (abelha before Abelhas), then Mota; title order ignores case
    // (abelha, Abelhas, Barco, Casa, Zebra). Volume "1%" matches "1" and "1A" but not "2" or "3";
    // SALA holds the copies of titles 3 and 6, and its lookup returns the row addCopy already
    // made.
    const QList<Case> cases = {
        {"author order, titles without an author first",
         {"372%", std::nullopt, std::nullopt, ListingOrder::Author},
         {3, 2, 6, 1}},
        {"title order, then edition",
         {"%", std::nullopt, std::nullopt, ListingOrder::Title},
         {2, 6, 4, 3, 1}},
        {"code", {"372.%", std::nullopt, std::nullopt, ListingOrder::Code}, {1, 2, 3, 6}},
        {"code descending",
         {"372.%", std::nullopt, std::nullopt, ListingOrder::CodeDescending},
         {6, 3, 2, 1}},
        {"classification pattern", {"500%", std::nullopt, std::nullopt, ListingOrder::Code}, {4}},
        {"copy volume", {"%", QStringLiteral("1%"), std::nullopt, ListingOrder::Code}, {1, 3}},
        {"copy location",
         {"%", std::nullopt, lookup("bib_localizacao", "CodigoLocalizacao", "Descricao", "SALA"),
          ListingOrder::Code},
         {3, 6}},
        {"volume and location",
         {"%", QStringLiteral("1%"),
          lookup("bib_localizacao", "CodigoLocalizacao", "Descricao", "SALA"), ListingOrder::Code},
         {3}},
        {"nothing matches", {"9%", std::nullopt, std::nullopt, ListingOrder::Code}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(listed(c.filter), c.expected);
    }
}

// Accented initials sort with their plain letters on every database, whatever its collation.
TEST_F(CollectionListingTest, AuthorAndTitleOrdersSortAccentedInitialsWithTheirLetters) {
    add({1, "Zoologia", "372.1", {"Zanetti, Ana"}});
    add({2, "Água", "372.1", {"Érico, Luís"}});
    add({3, "Álgebra", "372.1", {"Ávila, José"}});
    add({4, "Ética", "372.1", {"Barros, Rui"}});
    add({5, "Ecologia", "372.1", {"Ávila, José"}});
    add({6, "Órbitas", "372.1", {"Zanetti, Ana"}});

    // Água before Álgebra and Ecologia before Ética hold only when accents are set aside: agua <
    // algebra and ecologia < etica.
    EXPECT_EQ(listed({"%", std::nullopt, std::nullopt, ListingOrder::Title}),
              (QList<int>{2, 3, 5, 4, 6, 1}));
    // By the first author (Ávila, Barros, Érico, Zanetti), then by title.
    EXPECT_EQ(listed({"%", std::nullopt, std::nullopt, ListingOrder::Author}),
              (QList<int>{3, 5, 4, 2, 6, 1}));
}

TEST_F(CollectionListingTest, PrintsNumberedReferencesUnderTheHeadings) {
    // Both titles have the default area, so the pattern keeps both and author order puts Abreu
    // before Silva.
    add(referenceCases[0].title);
    add({2,
         "Segundo Livro de um título tão comprido que a referência passa da primeira linha",
         "372.811.134.1",
         {"Abreu, Caio"},
         {},
         {},
         {},
         {"Moderna"},
         "2012"});
    const QList<report::ListedTitle> titles = CollectionListing::readTitles(
        *m_db, {QStringLiteral("372.811.134.%"), std::nullopt, std::nullopt, ListingOrder::Author});

    report::LayoutOptions options;
    // A fixed moment, so the footer date can be checked as 09/03/2026.
    options.now = QDateTime(QDate(2026, 3, 9), QTime(10, 0));
    options.locale = session().locale;
    const report::LaidOutReport laidOut = CollectionListing::layout(
        titles, {QStringLiteral("ACERVO TOTAL"), QStringLiteral("LÍNGUA PORTUGUESA")}, options);
    const QString path = tempPath("listagem.pdf");
    report::writePdf(laidOut, path);

    const QStringList pages = pdfPages(path);
    ASSERT_EQ(pages.size(), 1);
    const QString text = pages[0].simplified();
    // The two headings come first, then the references numbered from 1 in the order readTitles
    // returned them.
    EXPECT_TRUE(text.startsWith("ACERVO TOTAL LÍNGUA PORTUGUESA 1. ABREU, Caio. Segundo Livro de "
                                "um título tão comprido que a referência passa da primeira "
                                "linha. Moderna, 2012. 2. SILVA, João; SOUZA, Maria. Memórias."))
        << text.toStdString();

    // The number stands at the margin (14 mm), the reference 10 mm to its right, and the lines
    // after its first are indented a further 420 twips (7.4 mm).
    const QList<PdfWord> words = pdfWords(path);
    const auto wordAt = [&](const QString& wanted) {
        for (const PdfWord& word : words)
            if (word.text == wanted)
                return word.box;
        ADD_FAILURE() << "no word " << wanted.toStdString();
        return QRectF();
    };
    // PDF word boxes are in points, 72 to the inch, so dividing by 72 / 25.4 ≈ 2.835 gives
    // millimetres.
    const double pointsPerMm = 72 / 25.4;
    const QRectF number = wordAt("1."), author = wordAt("ABREU,"), second = wordAt("2.");
    EXPECT_NEAR(number.left() / pointsPerMm, 14, 0.5);
    EXPECT_NEAR(author.left() / pointsPerMm, 24, 0.5);
    // Takes the leftmost word strictly between the first reference's opening line and the "2."
    // line, that is its wrapped lines, expected near 24 + 7.4 = 31.4 mm; if no word falls there,
    // continued stays at 1e9 and the check fails.
    double continued = 1e9;
    for (const PdfWord& word : words)
        if (word.box.top() > author.bottom() && word.box.bottom() < second.top())
            continued = qMin(continued, word.box.left());
    EXPECT_NEAR(continued / pointsPerMm, 24 + 420 / 1440.0 * 25.4, 0.5);
    EXPECT_TRUE(text.contains("09/03/2026 Página 1 de 1")) << text.toStdString();
    // toSize rounds to whole millimetres: an A4 portrait page.
    EXPECT_EQ(pdfPageSizeMm(path).toSize(), QSize(210, 297));
}

} // namespace
} // namespace nuvo::test
