/*
 * Checks the report engine end to end over a temporary table of 80 sales rows: layoutReport places
 * the bands of a report built in code on pages, writePdf renders them and pdfPages reads the text
 * back. Each test feeds the layout the library profile row plus a data set, with a fixed date and
 * the Brazilian locale so that printed dates and amounts can be predicted. The expected group
 * sums, running counts, group breaks, keep-together paging, errors for unknown names and stored
 * queries after a JSON round trip are checked against worked numbers.
 */
#include "data/dialect.h"
#include "reports/engine/layout.h"
#include "reports/engine/output.h"
#include "reports/engine/report_error.h"
#include "reports/engine/report_json.h"
#include "reports/report_builders.h"
#include "support/pdf_reader.h"
#include "support/test_database.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace nuvo;
using namespace nuvo::report;
using nuvo::test::expression;
using nuvo::test::field;
using nuvo::test::label;
using nuvo::test::total;

namespace {

// Gives amounts a decimal comma and a dot between thousands, so 1262.5 prints as 1.262,50 in the
// expected totals below.
const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);

// A fixed run time makes the page footer's [Date] print 05/03/2024 on every run instead of today's
// date.
LayoutOptions options() {
    return {QDateTime(QDate(2024, 3, 5), QTime(10, 30)), brazil};
}

// Sales of 80 rows in four groups of 20: row n is worth n × 1,25.
class ReportOverQueryTest : public nuvo::test::DatabaseTest {
protected:
    // Group letter is 'A' + (id - 1) / 20, so ids 1 to 20 are A and id 21 starts B; valor is id ×
    // 1,25, so id 80 is worth 100,00.
    void SetUp() override {
        DatabaseTest::SetUp();
        // A table of this connection, as the receipt and label tables are.
        m_db->execute(m_db->dialect().createTemporaryTable(
            "rel_teste", "id integer, grupo {TEXT}, titulo {TEXT}, valor {MONEY}"));
        for (int id = 1; id <= 80; ++id)
            m_db->execute("insert into rel_teste (id, grupo, titulo, valor) "
                          "values (:id, :grupo, :titulo, :valor)",
                          {{"id", id},
                           {"grupo", QString(QChar('A' + (id - 1) / 20))},
                           {"titulo", QStringLiteral("TÍTULO %1").arg(id)},
                           {"valor", id * 1.25}});
    }

    // The :first binding of 1 keeps all 80 rows, and ordering by id keeps each group's 20 rows
    // next to each other.
    DataSet rows() {
        return DataSet::fromQuery(*m_db, "DBDADOS",
                                  "select * from rel_teste where id >= :first order by id",
                                  {{"first", 1}});
    }

    // One group on the grupo column whose header and footer wrap each run of 20 rows; totals given
    // "grupo" count and sum within the group, while those given no group add up the whole report.
    static Report salesReport() {
        Report r;
        r.name = "Vendas";
        r.pageHeader.height = 10;
        r.pageHeader.elements << label("LISTAGEM DE TESTE", 0, 0, 100)
                              << field("DBBiblioteca.EmpresaNome", 100, 0, 90);
        Group g;
        g.name = "grupo";
        g.key = "grupo";
        g.header.height = 7;
        g.header.elements << expression("'Grupo ' + grupo", 0, 1, 100);
        g.footer.height = 7;
        // The footer's Sum and Count are tied to "grupo", so each group prints its own 20 rows'
        // sum and "20 itens", not the running total of the report.
        g.footer.elements << expression("'Total do grupo ' + grupo", 0, 1, 60)
                          << total(Aggregate::Sum, "valor", "grupo", ",0.00", 60, 1, 40)
                          << total(Aggregate::Count, {}, "grupo", "0' itens'", 100, 1, 40);
        r.groups << g;
        r.detail.height = 5;
        // The running Count tied to the group, with format 00')', prints 01) to 20) and starts
        // again at each group.
        r.detail.elements << total(Aggregate::Count, {}, "grupo", "00')'", 0, 0, 10)
                          << field("titulo", 12, 0, 80) << field("valor", 100, 0, 30, ",0.00");
        // Aligns the last element added, the valor field, to the right edge of its 30 mm box.
        r.detail.elements.last().align = HAlign::Right;
        r.summary.height = 8;
        r.summary.elements << label("Total geral", 0, 1, 60)
                           << total(Aggregate::Sum, "valor", {}, ",0.00", 60, 1, 40)
                           << total(Aggregate::Average, "valor", {}, ",0.000", 100, 1, 40);
        r.pageFooter.height = 6;
        r.pageFooter.elements << expression("'Página ' + [Page] + ' de ' + [PageCount]", 0, 1, 190)
                              << expression("[Date]", 150, 1, 40);
        // Applies only to the [Date] expression, the last element of the page footer.
        r.pageFooter.elements.last().format = "dd/mm/yyyy";
        return r;
    }

    // Holds the written PDF and is removed with the fixture.
    QTemporaryDir m_dir;
};

} // namespace

// The test builds no page breaks of its own; the 80 detail rows with headers and footers simply
// need two pages.
TEST_F(ReportOverQueryTest, TwoPagesWithGroupSumsAndPageNOfM) {
    const LaidOutReport laid =
        layoutReport(salesReport(), libraryReportData(libraryProfileRow(), rows()), options());
    ASSERT_EQ(laid.pages.size(), 2);

    const QString path = m_dir.filePath("vendas.pdf");
    // Reading the written PDF, not the laid-out pages, also checks that the PDF output keeps text
    // such as accented words and totals.
    writePdf(laid, path);
    const QStringList pages = nuvo::test::pdfPages(path);
    ASSERT_EQ(pages.size(), 2);
    // [PageCount] has to be the final count of 2 on the first page too, before the second page has
    // been laid out.
    EXPECT_TRUE(pages[0].contains("Página 1 de 2")) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains("Página 2 de 2")) << pages[1].toStdString();
    EXPECT_FALSE(pages[0].contains("Página 2 de 2"));
    for (const QString& page : pages) {
        EXPECT_TRUE(page.contains("LISTAGEM DE TESTE"));
        // It comes from the page header's DBBiblioteca.EmpresaNome field.
        EXPECT_TRUE(page.contains("ESCOLA")); // the library profile row
        EXPECT_TRUE(page.contains("05/03/2024"));
    }

    // Group A is 1,25 × 210 = 262,50 and group B 1,25 × 610 = 762,50; the whole report is 1,25 ×
    // 3240 = 4.050,00 and its average over 80 rows 50,625.
    const QString all = pages.join("\n");
    // 1,25 × (1 + … + 20) and so on for each group of 20 rows.
    for (const char* line :
         {"Total do grupo A\\s+262,50\\s+20 itens", "Total do grupo B\\s+762,50\\s+20 itens",
          "Total do grupo C\\s+1.262,50\\s+20 itens", "Total do grupo D\\s+1.762,50\\s+20 itens",
          "Total geral\\s+4.050,00\\s+50,625"})
        EXPECT_TRUE(all.contains(QRegularExpression(QString::fromUtf8(line)))) << line;
    // Running numbers restart with each group.
    EXPECT_EQ(all.count(QRegularExpression("\\b01\\)\\s+TÍTULO")), 4);
    // Each of the four groups has exactly one 20th row, so a count left running across groups
    // would fail here.
    EXPECT_EQ(all.count(QRegularExpression("\\b20\\)\\s+TÍTULO")), 4);
    // Without the restart, the 21st row would print as 21).
    EXPECT_FALSE(all.contains("21)"));
    // The report's last row, id 80, is the 20th of group D and worth 80 × 1,25 = 100,00,
    // right-aligned after its title.
    EXPECT_TRUE(all.contains(QRegularExpression("20\\)\\s+TÍTULO 80\\s+100,00")));
    // One group header per group letter; the footers print "grupo " in lower case and are not
    // counted.
    EXPECT_EQ(all.count("Grupo "), 4);
}

// With keepTogether a group that does not fit in the space left on a page moves whole to the next
// page, so the four groups land on four pages.
TEST_F(ReportOverQueryTest, GroupsKeptTogetherStartOnTheNextPageInsteadOfSplitting) {
    Report r = salesReport();
    r.groups[0].keepTogether = true;
    r.detail.height = 9; // a group of 20 rows takes 194 mm: one per page
    const LaidOutReport laid =
        layoutReport(r, libraryReportData(libraryProfileRow(), rows()), options());
    // Each page must then hold one whole group: its header, its footer and all 20 titles.
    ASSERT_EQ(laid.pages.size(), 4);
    for (int p = 0; p < 4; ++p) {
        const QStringList texts = laid.pages[p].texts();
        const QString group(QChar('A' + p));
        EXPECT_TRUE(texts.contains("Grupo " + group)) << p;
        EXPECT_TRUE(texts.contains("Total do grupo " + group)) << p;
        EXPECT_EQ(texts.filter(QRegularExpression("^TÍTULO")).size(), 20) << p;
    }

    // Group B must not begin under group A on the first page.
    EXPECT_FALSE(laid.pages[0].texts().contains("Grupo B"));

    // The same layout without keepTogether fills the first page, so group B starts there and is
    // split.
    r.groups[0].keepTogether = false;
    const LaidOutReport split =
        layoutReport(r, libraryReportData(libraryProfileRow(), rows()), options());
    EXPECT_TRUE(split.pages[0].texts().contains("Grupo B"));
}

// An unknown field in the detail band and an unknown source in the page header each stop the
// layout with a ReportError.
TEST_F(ReportOverQueryTest, UnknownFieldsAndSourcesStopTheRunWithTheirName) {
    Report r = salesReport();
    r.detail.elements << field("Inexistente", 0, 0, 10);
    try {
        layoutReport(r, libraryReportData(libraryProfileRow(), rows()), options());
        FAIL() << "laid out";
    } catch (const ReportError& e) {
        // The message carries the name exactly as written in the element.
        EXPECT_EQ(e.text(), "Campo não encontrado no relatório: Inexistente");
    }
    // Reassigning starts from a clean report, so only the unknown source can cause the second
    // error.
    r = salesReport();
    r.pageHeader.elements << field("DBOutra.Nome", 0, 0, 10);
    EXPECT_THROW(layoutReport(r, libraryReportData(libraryProfileRow(), rows()), options()),
                 ReportError);
}

// The report carries its own query, survives a save and load through JSON, and gets its rows
// through the callback with the parameter bound.
TEST_F(ReportOverQueryTest, StoredReportsFetchTheirOwnDataWithBoundParameters) {
    Report stored = salesReport();
    stored.queries << DataQuery{"DBDADOS",
                                "select * from rel_teste where grupo = :grupo order by id"};
    // The round trip must keep the query, or reportQueryData would have nothing to run.
    const Report loaded = reportFromJson(reportToJson(stored));
    const LaidOutReport laid = layoutReport(
        loaded,
        reportQueryData(
            libraryProfileRow(), loaded,
            [&](const DataQuery& query) {
                // Called for each query of the loaded report; binding grupo to B keeps only rows
                // 21 to 40.
                return DataSet::fromQuery(*m_db, query.name, query.sql, {{"grupo", "B"}});
            }),
        options());
    const QStringList texts = laid.pages[0].texts();
    EXPECT_TRUE(texts.contains("ESCOLA"));
    EXPECT_TRUE(texts.contains("Total do grupo B"));
    // Group B's sum, 1,25 × (21 + … + 40) = 762,50.
    EXPECT_TRUE(texts.contains("762,50"));
    EXPECT_FALSE(texts.contains("Grupo A"));
    EXPECT_EQ(texts.filter(QRegularExpression("^TÍTULO")).size(), 20);
}
