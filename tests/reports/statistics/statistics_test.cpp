/*
 * Checks the library statistics and novelties reports, from the figures read out of the catalogue
 * database through to the laid-out pages and the written PDF. The StatisticsTest fixture fills in
 * the library's header fields. It adds loans through `loan` and pins the clock and the Brazilian
 * Portuguese locale through `layoutOptions`, so periods, money and the printing time come out the
 * same on every run. `rowsOf` turns a DataSet into plain lists of doubles and strings, so whole
 * tables can be compared at once. Each test seeds titles, copies and loans, then calls `read` and,
 * where pages are checked, `layout` and `writePdf`.
 */
#include "listing/catalogue_fixture.h"
#include "reports/engine/output.h"
#include "reports/statistics/library_statistics.h"
#include "reports/statistics/novelties.h"
#include "support/pdf_reader.h"

#include <QBuffer>
#include <QImage>
#include <QMap>

namespace nuvo::test {
namespace {

using report::DataSet;
using report::LibraryStatistics;
using report::Novelties;

// Fixed reference time passed to every `read` and `layout`, so the day-based periods and the
// printed timestamp checked below do not depend on when the test runs.
const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));

// Rows come out in the DataSet's order and columns in its field order, so an expectation must list
// both exactly as the report yields them.
QList<QVariantList> rowsOf(const DataSet& set) {
    QList<QVariantList> rows;
    for (int r = 0; r < set.rowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < set.fields().size(); ++c) {
            const QVariant v = set.value(r, c);
            // Figures compare as numbers whichever type the backend gives them.
            bool number = false;
            const double d = v.toDouble(&number);
            // The type check keeps numeric-looking text as text, so an area code stored as "3"
            // stays the string "3" while an integer 4 becomes 4.0.
            row << (number && v.typeId() != QMetaType::QString ? QVariant(d)
                                                               : QVariant(v.toString()));
        }
        rows << row;
    }
    return rows;
}

// Fixture for reading and laying out statistics over the catalogue test database.
class StatisticsTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        // These fields make up the first line of both printed reports, "ESCOLA MODELO RUA A, 10
        // RECIFE - PE".
        m_db->exec("update bib set EmpresaNome = 'ESCOLA MODELO', EmpresaEndereco = 'RUA A, 10', "
                   "EmpresaCidade = 'RECIFE', EmpresaUf = 'PE' where cod_bib = 1");
    }

    // Every loan is of title 1, copy 1, by user 1 of user type 1. The key serves as both the loan
    // code and the tombo, so each call needs a new key.
    void loan(int key, const QDateTime& taken, const QDateTime& paid = {}, double fine = 0,
              double discount = 0) {
        // With the default invalid `paid` the payment date is stored as null, so the loan counts
        // as unpaid.
        m_db->exec("insert into bib_retirada (CodigoRetirada, CodigoTitulo, CodigoExemplar, "
                   "CodigoTombo, CodigoUsuario, CodigoTipoUsuario, DataRetirada, DataPagamento, "
                   "ValorMulta, ValorDesconto) values (:k, 1, 1, :k, 1, 1, :d, :p, :m, :x)",
                   {{"k", key},
                    {"d", taken},
                    {"p", paid.isValid() ? QVariant(paid) : QVariant()},
                    {"m", fine},
                    {"x", discount}});
    }

    // The pt_BR locale gives money as "1.234,50", with a dot between thousands and a comma before
    // the decimals.
    report::LayoutOptions layoutOptions() const {
        report::LayoutOptions options;
        options.now = now;
        options.locale = QLocale(QLocale::Portuguese, QLocale::Brazil);
        return options;
    }
};

// Byte columns are code, type, titles, stored copies, then three counts of copy rows split by
// addCopy's final argument. Books have two copies with 1, one with 2 and one with 3, giving 2, 1,
// 1. The DVD has one with 1.
TEST_F(StatisticsTest, FiguresByTypeAreaAndLocation) {
    add({1, "Um", "869.0"});
    add({2, "Dois", "372.1"});
    add({3, "Tres", "372.2"});
    add({4, "Quatro", "400"}); // the vacant class is counted, without a name
    add({5, "Filme", "A12", {}, {}, {}, {}, {}, {}, 2}); // no digit: no area
    // Makes each title's stored total equal its code, so book totals are 1+2+3+4 = 10 and the
    // DVD's is 5.
    m_db->exec("update bib_titulo set TotalExemplares = CodigoTitulo");
    addCopy(10, 1, "ESTANTE", {}, 1);
    addCopy(11, 1, "ESTANTE", {}, 1);
    addCopy(12, 2, "SALA", {}, 2);
    addCopy(13, 3, "SALA", {}, 3);
    addCopy(14, 5, "ESTANTE", {}, 1);

    const report::StatisticsFigures figures = LibraryStatistics::read(*m_db, now);
    // Copies are the titles' stored totals (1+2+3+4 for books), not a count of copy rows.
    EXPECT_EQ(rowsOf(figures.byType), (QList<QVariantList>{{2., "DVD", 1., 5., 1., 0., 0.},
                                                           {1., "LIVRO", 4., 10., 2., 1., 1.}}));
    // Areas come from the class's leading digit: 869.0 gives 8, and 372.1 and 372.2 give 3 twice.
    EXPECT_EQ(rowsOf(figures.byArea),
              (QList<QVariantList>{{"3", "Ciências Sociais - Educação - Direito", 2.},
                                   {"4", "", 1.},
                                   {"8", "Língua - Linguística - Literatura", 1.}}));
    // Locations count copy rows: ESTANTE holds copies 10, 11 and 14, SALA holds 12 and 13.
    EXPECT_EQ(rowsOf(figures.byLocation), (QList<QVariantList>{{"ESTANTE", 3.}, {"SALA", 2.}}));
}

// Accented initials sort with their plain letters on every database, whatever its collation.
TEST_F(StatisticsTest, TypesAndLocationsSortAccentedInitialsWithTheirLetters) {
    m_db->exec("insert into bib_tipotitulo (CodigoTipoTitulo, Descricao) values (3, 'Áudio')");
    m_db->exec("insert into bib_tipotitulo (CodigoTipoTitulo, Descricao) values (4, 'Zine')");
    m_db->exec("insert into bib_tipotitulo (CodigoTipoTitulo, Descricao) values (5, 'Ébook')");
    int code = 0;
    for (int type : {1, 2, 3, 4, 5}) {
        ++code;
        // One title per type code 1 to 5, so each type, accented or not, gets a row.
        add({code, QStringLiteral("Obra %1").arg(code), "869.0", {}, {}, {}, {}, {}, {}, type});
    }
    int copy = 10;
    // All five copies go on title 1. Only the location names vary, to exercise their sort order.
    for (const char* location : {"Zona Sul", "Área Externa", "Biblioteca", "Óculos", "Estante"})
        addCopy(++copy, 1, QString::fromUtf8(location));

    const report::StatisticsFigures figures = LibraryStatistics::read(*m_db, now);
    QStringList types;
    for (int r = 0; r < figures.byType.rowCount(); ++r)
        types << figures.byType.value(r, "tipo").toString();
    EXPECT_EQ(types, (QStringList{"Áudio", "DVD", "Ébook", "LIVRO", "Zine"}));
    QStringList locations;
    for (int r = 0; r < figures.byLocation.rowCount(); ++r)
        locations << figures.byLocation.value(r, "descricao").toString();
    EXPECT_EQ(locations,
              (QStringList{"Área Externa", "Biblioteca", "Estante", "Óculos", "Zona Sul"}));
}

TEST_F(StatisticsTest, MovementInEachPeriod) {
    // Even with no loans there are eight period rows, each carrying its label and zeros in the
    // five figures.
    const QList<QVariantList> empty = rowsOf(LibraryStatistics::read(*m_db, now).movement);
    ASSERT_EQ(empty.size(), 8);
    for (const QVariantList& row : empty)
        EXPECT_EQ(row.mid(1), (QVariantList{0., 0., 0., 0., 0.}))
            << row[0].toString().toStdString();

    // Loans a moment inside and outside each period (the time of day counts).
    const int hour = 3600;
    int key = 0;
    // Each pair sits one hour either side of the period's start. The later loan is counted in that
    // period, the earlier one only from the next period on.
    for (int days : {7, 15, 30, 90, 180, 365, 730}) {
        loan(++key, now.addDays(-days).addSecs(hour));
        loan(++key, now.addDays(-days).addSecs(-hour));
    }
    // These three are paid loans. Fines and the amount received count by payment date, and the
    // amount is fine minus discount: 2.00 − 0.50 = 1.5 at 5 days, +1.00 paid at 40 days gives 2.5,
    // +4.00 paid at 200 days gives 6.5.
    loan(++key, now.addDays(-5), now.addDays(-5), 2.00, 0.50);
    loan(++key, now.addDays(-100), now.addDays(-40), 1.00);
    loan(++key, now.addDays(-400), now.addDays(-200), 4.00);
    // A single renewal a day back appears once in every period.
    m_db->exec("insert into bib_renovacao (CodigoRetirada, DataRenovacao) values (1, :d)",
               {{"d", now.addDays(-1)}});
    // The sixth argument is the registration date. The copy from 2 days back is new in every
    // period, the one from 500 days back only in the 730-day row.
    addCopy(50, 1, "ESTANTE", {}, 1, now.addDays(-2));
    addCopy(51, 1, "ESTANTE", {}, 1, now.addDays(-500));

    // This year starts on 1 January: the loans of 7, 15 and 30 days either side and the fined
    // one of 5 days.
    EXPECT_EQ(rowsOf(LibraryStatistics::read(*m_db, now).movement),
              (QList<QVariantList>{{"em 7 dias", 2., 1., 1., 1.5, 1.},
                                   {"em 15 dias", 4., 1., 1., 1.5, 1.},
                                   {"em 30 dias", 6., 1., 1., 1.5, 1.},
                                   {"em 90 dias", 8., 1., 2., 2.5, 1.},
                                   {"em 180 dias", 11., 1., 2., 2.5, 1.},
                                   {"em 365 dias", 13., 1., 3., 6.5, 1.},
                                   {"em 730 dias", 16., 1., 3., 6.5, 2.},
                                   {"no ano atual", 7., 1., 2., 2.5, 1.}}));
}

TEST_F(StatisticsTest, ReportPrintsTheFourSectionsUnderTheLibraryHeader) {
    add({1, "Um", "869.0"});
    addCopy(10, 1, "ESTANTE");
    // A fine of 1234.5 is large enough to show the locale's thousands separator, "1.234,50", in
    // the printed movement rows.
    loan(1, now.addDays(-1), now.addDays(-1), 1234.5, 0);

    const report::LaidOutReport laidOut = LibraryStatistics::layout(
        LibraryStatistics::read(*m_db, now), libraryProfileRow(), layoutOptions());
    // The title is checked on the laid-out page itself, letter-spaced as the layout places it,
    // before any PDF is written.
    EXPECT_TRUE(laidOut.pages.value(0).texts().contains("E S T A T Í S T I C A  G E R A L"));
    const QString path = tempPath("estatistica.pdf");
    report::writePdf(laidOut, path);
    const QStringList pages = pdfPages(path);
    ASSERT_EQ(pages.size(), 1);
    const QString text = pages[0].simplified();
    for (const char* expected :
         {"ESCOLA MODELO RUA A, 10 RECIFE - PE", "COMPOSIÇÃO DO ACERVO POR TIPO DE MATERIAL",
          "Material Títulos Exemplares Emp. Normal "
          "Cons. Local Não Permitir",
          "1 LIVRO 1 0 1 0 0", "TOTAL: 1 0 1 0 0", "TÍTULOS POR ÁREA DO CONHECIMENTO",
          "LOCALIZAÇÃO DOS EXEMPLARES", "MOVIMENTAÇÃO DA BIBLIOTECA",
          "Empréstimos Renovações Multas Valor Rec. Multas Novos "
          "Exemplares",
          "em 7 dias 1 0 1 1.234,50 0", "no ano atual 1 0 1 1.234,50 0", "10/03/2026 12:00:00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
    // The page measures 216 by 279 mm, rounded to whole millimetres.
    EXPECT_EQ(pdfPageSizeMm(path).toSize(), QSize(216, 279));
}

// Many types and locations carry the sections on over the next pages instead of running off the
// sheet.
TEST_F(StatisticsTest, ManyTypesAndLocationsCarryOnOverTheNextPages) {
    // 38 extra types, each with one title, plus the 120 locations below, make the type and
    // location tables far longer than one page.
    for (int type = 3; type <= 40; ++type) {
        m_db->exec("insert into bib_tipotitulo (CodigoTipoTitulo, Descricao) values (:t, :d)",
                   {{"t", type}, {"d", QStringLiteral("TIPO %1").arg(type, 3, 10, QChar('0'))}});
        add({type, QStringLiteral("Obra %1").arg(type), "869.0", {}, {}, {}, {}, {}, {}, type});
    }
    // Every copy belongs to title 3, so only the location varies.
    for (int place = 1; place <= 120; ++place)
        addCopy(1000 + place, 3, QStringLiteral("LOCAL %1").arg(place, 3, 10, QChar('0')));

    const report::LaidOutReport laidOut = LibraryStatistics::layout(
        LibraryStatistics::read(*m_db, now), libraryProfileRow(), layoutOptions());
    ASSERT_GE(laidOut.pages.size(), 3);
    // Between the header and the printing-time footer, 5 mm over the bottom margin.
    const double bodyBottom = 279 - 10 - 5;
    QMap<QString, int> pageOf;
    for (int p = 0; p < laidOut.pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const report::LaidOutPage& page = laidOut.pages[p];
        EXPECT_TRUE(page.texts().contains("E S T A T Í S T I C A  G E R A L"));
        EXPECT_TRUE(page.texts().contains("10/03/2026 12:00:00"));
        for (const report::PlacedElement& item : page.items) {
            // The printing time is the footer and lies below the body limit, so it is exempt from
            // the bottom check.
            if (item.content == "10/03/2026 12:00:00")
                continue;
            EXPECT_LE(item.rect.bottom(), bodyBottom + 1e-6) << item.content.toStdString();
            if (item.element.kind == report::ElementKind::Text) {
                // A location row that carried over to a new page must not be repeated there.
                EXPECT_FALSE(pageOf.contains(item.content) && item.content.startsWith("LOCAL"))
                    << item.content.toStdString() << " printed twice";
                // Keeps the last page on which each text appears, so header texts repeated on
                // every page map to the final one.
                pageOf.insert(item.content, p);
            }
        }
    }
    for (int type = 3; type <= 40; ++type)
        EXPECT_TRUE(pageOf.contains(QStringLiteral("TIPO %1").arg(type, 3, 10, QChar('0'))));
    for (int place = 1; place <= 120; ++place)
        EXPECT_TRUE(pageOf.contains(QStringLiteral("LOCAL %1").arg(place, 3, 10, QChar('0'))));
    // The movement follows the last location.
    EXPECT_GE(pageOf.value("MOVIMENTAÇÃO DA BIBLIOTECA"), pageOf.value("LOCAL 120"));
    // The first movement row lands on the final page, so the movement section closes the report.
    EXPECT_EQ(pageOf.value("em 7 dias"), laidOut.pages.size() - 1);
}

// A 20 by 20 blue PNG in memory, stored as a title's cover so the novelties layout has an image to
// place.
QByteArray coverPicture() {
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST_F(StatisticsTest, NoveltiesAreTheFiftyCopiesRegisteredLast) {
    // Title t's only copy is registered 60 − t days back, so title 53 is the newest and title 1
    // the oldest.
    for (int t = 1; t <= 53; ++t) {
        add({t, QStringLiteral("Livro %1").arg(t), "869.0"});
        addCopy(100 + t, t, "ESTANTE", {}, 1, now.addDays(-60 + t));
    }
    addCopy(99, 1, "ESTANTE"); // never registered
    // Leaves 52 registered copies in use. The newest 50 of them run from title 52 down to title 3.
    m_db->exec("update bib_exemplar set CodigoSituacaoExemplar = 6 where CodigoTombo = 153");
    // Only title 52 gets a cover, so the image test below depends on that title landing on the
    // first page.
    m_db->exec("update bib_titulo set capa = :c where CodigoTitulo = 52", {{"c", coverPicture()}});

    const DataSet rows = Novelties::read(*m_db);
    ASSERT_EQ(rows.rowCount(), 50);
    // The written-off copy is not news; the newest left is title 52's.
    EXPECT_EQ(rows.value(0, "titulo").toString(), "Livro 52");
    EXPECT_EQ(rows.value(49, "titulo").toString(), "Livro 3");

    const report::LaidOutReport laidOut =
        Novelties::layout(rows, libraryProfileRow(), layoutOptions());
    bool coverPlaced = false;
    for (const report::PlacedElement& item : laidOut.pages.value(0).items)
        coverPlaced |= item.element.kind == report::ElementKind::Image && !item.data.isEmpty();
    EXPECT_TRUE(coverPlaced);

    const QString path = tempPath("novidades.pdf");
    report::writePdf(laidOut, path);
    const QString first = pdfPages(path).value(0).simplified();
    // The printed text begins with the header, the report title, then the newest row, which is
    // title 52's.
    EXPECT_TRUE(first.startsWith("ESCOLA MODELO RUA A, 10 RECIFE - PE ÚLTIMOS 50 REGISTROS - "
                                 "NOVIDADES 52 ESTANTE 02/03/2026 Livro 52 869.0"))
        << first.toStdString();
}

} // namespace
} // namespace nuvo::test
