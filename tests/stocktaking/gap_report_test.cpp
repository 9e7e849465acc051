#include "common/spreadsheet_workbook.h"
#include "stocktaking/found_copies.h"
#include "stocktaking/gap_report.h"
#include "stocktaking_fixture.h"

using namespace nuvo;

namespace {

QList<int> numbers(const QList<FoundCopy>& copies) {
    QList<int> result;
    for (const FoundCopy& c : copies)
        result << c.CodigoTombo;
    return result;
}

} // namespace

// One case of each difference on shelf A (1): copy 11 missing; 12 lent and 16 written off, not
// found, listed apart; 999 found but not catalogued; 13 found though written off; 14 found but
// recorded on shelf B. Copy 10 is in order and copy 15, on shelf B, was not expected.
class GapReportTest : public test::StocktakingTest {
protected:
    void SetUp() override {
        StocktakingTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addCopy(10, 1);
        addCopy(11, 1);
        addCopy(12, 1, 2);
        addCopy(16, 1, 6);
        addCopy(13, 1, 6);
        addCopy(14, 2);
        addCopy(15, 2);
    }
    void found(int id, const QList<int>& tombos) {
        FoundCopies copies(*m_db, id);
        for (int tombo : tombos)
            copies.add(tombo);
    }
};

TEST_F(GapReportTest, EachListHoldsItsCase) {
    const int shelf = newStocktaking(1);
    found(shelf, {10, 13, 14, 999});
    const GapReportContent byShelf = GapReport(*m_db).gather(*Stocktakings(*m_db).read(shelf));
    EXPECT_EQ(byShelf.locationName, "ESTANTE A");
    EXPECT_EQ(numbers(byShelf.list(GapList::Missing)), QList<int>({11}));
    EXPECT_EQ(numbers(byShelf.list(GapList::MissingAway)), QList<int>({12, 16}));
    EXPECT_EQ(numbers(byShelf.list(GapList::UnknownNumber)), QList<int>({999}));
    EXPECT_EQ(numbers(byShelf.list(GapList::FoundLentOrWrittenOff)), QList<int>({13}));
    EXPECT_EQ(numbers(byShelf.list(GapList::OtherLocation)), QList<int>({14}));
    EXPECT_EQ(byShelf.list(GapList::OtherLocation).at(0).localizacao, "ESTANTE B");
    EXPECT_EQ(byShelf.list(GapList::MissingAway).at(0).situacao, "Emprestado");

    // Over the whole library every shelf is expected and none is the wrong one.
    const int whole = newStocktaking();
    found(whole, {10, 13, 14, 999});
    const GapReportContent overAll = GapReport(*m_db).gather(*Stocktakings(*m_db).read(whole));
    EXPECT_TRUE(overAll.locationName.isEmpty());
    EXPECT_EQ(numbers(overAll.list(GapList::Missing)), QList<int>({11, 15}));
    EXPECT_TRUE(overAll.list(GapList::OtherLocation).isEmpty());
}

// A copy found whose catalogue record names no location is listed among the copies found outside
// their recorded location when one shelf is counted, so that its record gets one; counted over
// the whole library, it is simply found.
TEST_F(GapReportTest, ACopyWithoutARecordedLocationFoundOnTheShelfIsListedAsElsewhere) {
    addCopy(17, QVariant(QMetaType::fromType<int>()));
    const int shelf = newStocktaking(1);
    found(shelf, {10, 14, 17});
    const GapReportContent byShelf = GapReport(*m_db).gather(*Stocktakings(*m_db).read(shelf));
    ASSERT_EQ(numbers(byShelf.list(GapList::OtherLocation)), QList<int>({14, 17}));
    EXPECT_TRUE(byShelf.list(GapList::OtherLocation).at(1).localizacao.isEmpty());
    EXPECT_EQ(byShelf.list(GapList::OtherLocation).at(1).Titulo, "DOM CASMURRO");
    EXPECT_EQ(numbers(byShelf.list(GapList::Missing)), QList<int>({11}));

    const int whole = newStocktaking();
    found(whole, {17});
    const GapReportContent overAll = GapReport(*m_db).gather(*Stocktakings(*m_db).read(whole));
    EXPECT_TRUE(overAll.list(GapList::OtherLocation).isEmpty());
    EXPECT_FALSE(numbers(overAll.list(GapList::Missing)).contains(17));
}

// The printed comparison heads every list with its count, an empty list included, and the
// workbook has one sheet per list.
TEST_F(GapReportTest, ThePrintoutAndTheWorkbookShowEveryList) {
    const int whole = newStocktaking();
    found(whole, {10, 13, 14, 999});
    const GapReportContent content = GapReport(*m_db).gather(*Stocktakings(*m_db).read(whole));
    const report::LaidOutReport laidOut = GapReport::laidOut(content, libraryProfileRow());
    ASSERT_EQ(laidOut.pages.size(), 1);
    const QStringList texts = laidOut.pages.at(0).texts();
    const QString printed = texts.join('\n');
    for (const GapListInfo& list : GapReport::lists())
        EXPECT_TRUE(texts.contains(list.title)) << list.title.toStdString();
    EXPECT_EQ(texts.count("Total: 2"), 2); // missing: 11 and 15; apart: 12 and 16
    EXPECT_EQ(texts.count("Total: 1"), 2); // 999, 13
    EXPECT_EQ(texts.count("Total: 0"), 1);
    EXPECT_TRUE(texts.contains("Inventário de toda a biblioteca: não se aplica."));
    EXPECT_TRUE(printed.contains("Inventário " + QString::number(whole) +
                                 " - FIM DO SEMESTRE - 30/06/2025 - Toda a biblioteca"));
    EXPECT_TRUE(texts.contains("999"));
    EXPECT_TRUE(texts.contains("Página 1 de 1"));

    const QString path = tempPath("diferencas.xlsx");
    QString error;
    ASSERT_TRUE(writeWorkbook(path, GapReport::sheets(content), &error)) << error.toStdString();
    EXPECT_TRUE(sheetXml(path, 1).contains("<c r=\"A3\"><v>15</v></c>"));
    EXPECT_TRUE(sheetXml(path, 2).contains("<c r=\"A2\"><v>12</v></c>"));
    EXPECT_TRUE(sheetXml(path, 3).contains("<c r=\"A2\"><v>999</v></c>"));
    EXPECT_TRUE(sheetXml(path, 4).contains("<c r=\"A2\"><v>13</v></c>"));
    EXPECT_FALSE(sheetXml(path, 5).contains("r=\"A2\""));
    const QString all = workbookText(path);
    for (const GapListInfo& list : GapReport::lists())
        EXPECT_TRUE(all.contains(list.sheet)) << list.sheet.toStdString();
}
