/*
 * Tests LabelRows over the LabelTest catalogue. LabelRows fills a table from a LabelSelection and
 * reads it back as a report DataSet named DBDADOS. A selection carries accession intervals plus a
 * number of skipped positions. The skipped positions come first as blank rows with a null
 * CodigoTombo, followed by one row per existing copy in ascending accession order. prepareTable
 * runs before fill in every test here, and each fill here reads back only its own rows.
 */
#include "reports/labels/label_rows.h"

#include "reports/labels/label_fixture.h"

namespace nuvo::test {
namespace {

class LabelRowsTest : public LabelTest {
protected:
    // The accession numbers of the rows in the order they print; 0 for a blank label.
    QList<int> printed(const LabelSelection& selection) {
        LabelRows rows(session().BASE);
        rows.fill(selection);
        const report::DataSet set = rows.read();
        QList<int> numbers;
        for (int r = 0; r < set.rowCount(); ++r)
            numbers << set.value(r, QStringLiteral("CodigoTombo")).toInt();
        return numbers;
    }

    // Text that fails to parse gives no intervals, so such a selection would print only its
    // blanks.
    static LabelSelection list(const char* text, int skipped = 0) {
        return {AccessionList::parse(QString::fromUtf8(text)).intervals(), skipped};
    }
};

TEST_F(LabelRowsTest, PrintsBlankLabelsFirstThenEachCopyOnceInAccessionOrder) {
    LabelRows(session().BASE).prepareTable();
    struct Case {
        const char* what;
        LabelSelection selection;
        QList<int> labels;
    };
    // Numbers with no copy, such as 5 or the whole of 99 to 200, add nothing, and a first number
    // above the last selects no copies while its blanks still print.
    const Case cases[] = {
        {"range after three used positions",
         LabelSelection::range(10, 12, 3),
         {0, 0, 0, 10, 11, 12}},
        {"range over a gap in the numbers", LabelSelection::range(11, 100000), {11, 12, 100000}},
        {"range upside down: only the blanks", LabelSelection::range(12, 10, 2), {0, 0}},
        {"list in any order, a copy listed twice",
         list("100000, 12, 10-11, 11"),
         {10, 11, 12, 100000}},
        {"list with numbers no copy has", list("5, 11, 99-200", 1), {0, 11}},
        {"nothing", LabelSelection::range(500, 600), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(printed(c.selection), c.labels);
    }
}

TEST_F(LabelRowsTest, CarriesTheColumnsOfACopyAndBlanksWithEmptyTexts) {
    LabelRows rows(session().BASE);
    rows.prepareTable();
    rows.fill(LabelSelection::range(10, 10, 1));
    const report::DataSet set = rows.read();
    // The one skipped position gives row 0, and copy 10 gives row 1.
    ASSERT_EQ(set.rowCount(), 2);
    EXPECT_EQ(set.name(), QStringLiteral("DBDADOS"));

    // The blank row has null numbers and notes, and its Titulo reads as an empty text.
    EXPECT_TRUE(set.value(0, QStringLiteral("CodigoTombo")).isNull());
    EXPECT_TRUE(set.value(0, QStringLiteral("CodigoExemplar")).isNull());
    EXPECT_EQ(set.value(0, QStringLiteral("Titulo")).toString(), QString());
    EXPECT_TRUE(set.value(0, QStringLiteral("notas")).isNull());

    const QList<std::pair<const char*, QVariant>> expected = {
        {"CodigoTombo", 10},
        {"Titulo", QStringLiteral("MEMÓRIAS PÓSTUMAS")},
        {"CodigoHierarquico", QStringLiteral("869.0(81)")},
        {"Cutter", QStringLiteral("A848m")},
        {"Volume", QStringLiteral("v.1")},
        {"CodigoExemplar", 1},
        {"tipo", QStringLiteral("Livro")},
        {"tipo_reduzido", QStringLiteral("LIV")},
        {"notas", QStringLiteral("Edição c")}, // the first 8 characters
        {"AnoEdicao", QStringLiteral("1998")},
        {"NumeroEdicao", QStringLiteral("3")},
        {"cor1", QStringLiteral("AZUL")},
        {"cor2", QStringLiteral("VERDE")},
    };
    for (const auto& [field, value] : expected)
        EXPECT_EQ(set.value(1, QString::fromLatin1(field)).toString(), value.toString()) << field;
    // The copy row's cod_temp is greater than the blank row's, matching the blanks-first order.
    EXPECT_GT(set.value(1, QStringLiteral("cod_temp")).toInt(),
              set.value(0, QStringLiteral("cod_temp")).toInt());
}

TEST_F(LabelRowsTest, EachRunStartsFromAnEmptyTableAndPreparingAgainIsHarmless) {
    LabelRows rows(session().BASE);
    rows.prepareTable();
    rows.fill(LabelSelection::range(10, 12, 2));
    // Preparing an already filled table must not fail. The next fill of copy 12 then reads as one
    // row, not the five left by the first fill.
    rows.prepareTable();
    rows.fill(LabelSelection::range(12, 12));
    EXPECT_EQ(rows.read().rowCount(), 1);
    rows.fill(LabelSelection::range(10, 11));
    EXPECT_EQ(rows.read().rowCount(), 2);
}

} // namespace
} // namespace nuvo::test
