#include "common/spreadsheet_workbook.h"
#include "stocktaking/found_copies.h"
#include "stocktaking/stocktaking_import.h"
#include "stocktaking_fixture.h"

using namespace nuvo;

using StocktakingRulesTest = test::StocktakingTest;

// A stocktaking is stored with a key of the database's, read back, edited and listed; its
// location is optional.
TEST_F(StocktakingRulesTest, StocktakingsAreCreatedReadAndEdited) {
    Stocktakings stocktakings(*m_db);
    const int whole = newStocktaking();
    const int shelf = newStocktaking(1);
    EXPECT_NE(whole, shelf);
    std::optional<StocktakingRow> row = stocktakings.read(shelf);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Descricao, "FIM DO SEMESTRE");
    EXPECT_EQ(row->data, QDate(2025, 6, 30));
    EXPECT_EQ(row->CodigoLocalizacao, QVariant(1));
    EXPECT_TRUE(stocktakings.read(whole)->CodigoLocalizacao.isNull());

    row->Descricao = "ESTANTE A - 2025";
    row->obs = "Contagem da manhã";
    row->CodigoLocalizacao = QVariant();
    stocktakings.update(*row);
    const QList<StocktakingRow> all = stocktakings.list();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.at(1).Descricao, "ESTANTE A - 2025");
    EXPECT_EQ(all.at(1).obs, "Contagem da manhã");
    EXPECT_TRUE(all.at(1).CodigoLocalizacao.isNull());
    EXPECT_EQ(stocktakings.locations().size(), 2);
}

// A number is registered once: the second time the status bar says it is there, also when
// another desk registered it a moment before. A number unknown to the catalogue is accepted
// with empty columns.
TEST_F(StocktakingRulesTest, NumbersAreRegisteredOnceAcrossDesks) {
    addCopy(10, 1);
    const int id = newStocktaking();
    FoundCopies copies(*m_db, id);
    AddedNumber added = copies.add(10);
    EXPECT_TRUE(added.inserted);
    EXPECT_EQ(added.status, "Registro 10 inserido com sucesso");
    added = copies.add(10);
    EXPECT_FALSE(added.inserted);
    EXPECT_EQ(added.status, "Registro 10 já existe nesse inventário");

    std::unique_ptr<Database> other = openOtherWorkstation();
    EXPECT_TRUE(FoundCopies(*other, id).add(777).inserted);
    EXPECT_EQ(copies.add(777).status, "Registro 777 já existe nesse inventário");
    EXPECT_EQ(copies.count(), 2);

    const QList<FoundCopy> list = copies.list();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).CodigoTombo, 10);
    EXPECT_EQ(list.at(0).Titulo, "DOM CASMURRO");
    EXPECT_EQ(list.at(0).CodigoHierarquico, "869.0");
    EXPECT_EQ(list.at(0).localizacao, "ESTANTE A");
    EXPECT_EQ(list.at(0).situacao, "Disponivel");
    EXPECT_EQ(list.at(1).CodigoTombo, 777);
    EXPECT_TRUE(list.at(1).Titulo.isEmpty());
    EXPECT_TRUE(list.at(1).CodigoHierarquico.isEmpty());
    EXPECT_TRUE(list.at(1).localizacao.isEmpty());
    EXPECT_TRUE(list.at(1).situacao.isEmpty());
}

// Only the digits of a line count; a line without digits is skipped and a number too long for
// an accession number is refused.
TEST(StocktakingLines, DigitsMakeTheNumber) {
    const struct {
        const char* line;
        std::optional<int> number;
        bool refused;
    } cases[] = {
        {"12.345;", 12345, false},
        {"  42 \t", 42, false},
        {"tombo: 7-1", 71, false},
        {"0000123", 123, false},
        {"0", 0, false},
        {"", std::nullopt, false},
        {"TOMBO;", std::nullopt, false},
        {"2147483647", 2147483647, false},
        {"2147483648", std::nullopt, true},
        {"123456789012345678901234", std::nullopt, true},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_EQ(StocktakingImport::number(QString::fromUtf8(c.line), &error), c.number) << c.line;
        EXPECT_EQ(!error.isEmpty(), c.refused) << c.line;
    }
    EXPECT_EQ(StocktakingImport::lines("1\r\n2\n\n3\r\n"), QStringList({"1", "2", "", "3"}));
    EXPECT_TRUE(StocktakingImport::lines("").isEmpty());
}

// Five lines, two of them without digits: five lines read, three inserted. The same file again
// inserts nothing and reports every number as present.
TEST_F(StocktakingRulesTest, ImportCountsLinesAndInserts) {
    const int id = newStocktaking();
    const QStringList lines = StocktakingImport::lines("101\r\nCOLETOR A\r\n12.345;\r\n\r\n"
                                                       "0102\r\n");
    ASSERT_EQ(lines.size(), 5);
    QStringList statuses;
    const auto record = [&statuses](int, const QString& status) { statuses << status; };
    StocktakingImportResult result = StocktakingImport(*m_db, id).run(lines, record);
    EXPECT_FALSE(result.error);
    EXPECT_EQ(result.summary("/tmp/coletor.txt"),
              "Arquivo \"/tmp/coletor.txt\" importado com Sucesso!\r\rRegistros Localizados: "
              "5\rRegistros Inseridos: 3");
    EXPECT_EQ(statuses, QStringList({"Registro 101 inserido com sucesso", "",
                                     "Registro 12345 inserido com sucesso", "",
                                     "Registro 102 inserido com sucesso"}));

    statuses.clear();
    result = StocktakingImport(*m_db, id).run(lines, record);
    EXPECT_EQ(result.linesRead, 5);
    EXPECT_EQ(result.inserted, 0);
    EXPECT_EQ(statuses, QStringList({"Registro 101 já existe nesse inventário", "",
                                     "Registro 12345 já existe nesse inventário", "",
                                     "Registro 102 já existe nesse inventário"}));
    EXPECT_EQ(FoundCopies(*m_db, id).count(), 3);
}

// A line that cannot be stored stops the import; every number before it stays, also those of
// its own batch.
TEST_F(StocktakingRulesTest, AnErrorMidwayKeepsTheEarlierNumbers) {
    const int id = newStocktaking();
    QStringList lines;
    const int failing = StocktakingImport::batchSize + 3;
    for (int i = 0; i < failing; ++i)
        lines << QString::number(1000 + i);
    lines << "99999999999"
          << "5";
    const StocktakingImportResult result = StocktakingImport(*m_db, id).run(lines);
    ASSERT_TRUE(result.error);
    EXPECT_TRUE(result.errorMessage().startsWith("Erro na transação com o Danco de Dados!Registro "
                                                 "99999999999"));
    EXPECT_EQ(result.inserted, failing);
    EXPECT_EQ(FoundCopies(*m_db, id).count(), failing);
    EXPECT_EQ(m_db->scalar("select count(*) from BIB_InventarioItem where CodigoTombo = 5").toInt(),
              0);
}

// The grid's rows go to a workbook as shown: numbers as numbers, the catalogue's texts as texts.
TEST_F(StocktakingRulesTest, TheGridIsWrittenToAWorkbook) {
    addCopy(10, 1);
    const int id = newStocktaking();
    FoundCopies copies(*m_db, id);
    copies.add(10);
    copies.add(555);
    const QString path = tempPath("inventario.xlsx");
    QString error;
    ASSERT_TRUE(writeWorkbook(
        path, {{QString(), FoundCopies::captions(), FoundCopies::sheetRows(copies.list())}},
        &error))
        << error.toStdString();
    const QString sheet = sheetXml(path, 1);
    EXPECT_TRUE(sheet.contains("<c r=\"A2\"><v>10</v></c>")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("<c r=\"A3\"><v>555</v></c>"));
    EXPECT_FALSE(sheet.contains("r=\"B3\""));
    const QString all = workbookText(path);
    for (const char* text : {"CodigoTombo", "Título", "CodigoHierarquico", "Localização",
                             "Situação", "DOM CASMURRO", "869.0", "ESTANTE A", "Disponivel"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(text))) << text;
}
