/*
 * Runs the demo library's stored example report for one school class and checks that the PDF lists
 * that class's overdue loan and no other class's. The demo data is filled relative to today, a
 * query picks a class with a loan more than three weeks late and, where one exists, a student of
 * another class, and a ScriptedAsker answers the report's class prompt before runStoredReport lays
 * it out.
 */
#include "support/pdf_reader.h"
#include "support/session_fixture.h"

#include "demo/demo_library.h"
#include "reports/engine/output.h"
#include "reports/generator/report_run.h"
#include "reports/generator/report_store.h"
#include "reports/generator/scripted_asker.h"

using namespace nuvo;
using namespace nuvo::generator;

namespace {

class ExampleReportsTest : public test::SessionTest {};

// The demo library's example lists, for the class typed, its students' loans past their due date.
TEST_F(ExampleReportsTest, TheOverdueLoansByClassReportListsTheTypedClass) {
    // Dates in the demo data are relative to today, which the query below also uses.
    fillDemoLibrary(*m_db, QDate::currentDate());
    session().library_profile = libraryProfileRow();
    ReportStore store(session());
    ASSERT_EQ(store.folders().size(), 1);
    EXPECT_EQ(store.folders().first().folder_name, "Exemplos");
    const QList<ReportItem> reports = store.reports(store.folders().first().folder_id);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.first().item_name, "Empréstimos em atraso por turma");

    // A student of the class holding a loan three weeks late, and one of another class.
    QString schoolClass, late, elsewhere;
    // Unreturned loans of user type 1 more than 21 days past their due date, for students enrolled
    // this year, ordered by class.
    m_db->forEach("select m.cod_turma, a.nome from bib_retirada r join alu a on a.cod_alu = "
                  "r.CodigoUsuario join matric m on m.cod_alu = a.cod_alu where "
                  "r.CodigoTipoUsuario = 1 and r.DataDevolucao is null and "
                  "r.DataPrevistaDevolucao < :late and m.ano = :year order by m.cod_turma",
                  {{"late", QDate::currentDate().addDays(-21)},
                   {"year", QString::number(QDate::currentDate().year())}},
                  [&](const QSqlRecord& row) {
                      // The first row fixes the class and its late student; later rows only record
                      // one student from a different class.
                      if (schoolClass.isEmpty()) {
                          schoolClass = row.value(0).toString();
                          late = row.value(1).toString();
                      } else if (row.value(0).toString() != schoolClass && elsewhere.isEmpty()) {
                          elsewhere = row.value(1).toString();
                      }
                  });
    // Without such a loan the test would check nothing.
    ASSERT_FALSE(schoolClass.isEmpty()) << "the demo library has no overdue loans";

    test::ScriptedAsker asker;
    // Answers the report's prompt with the class in lower case; the report must still find it and
    // print it as typed.
    asker.queue(true, {schoolClass.toLower()});
    const report::LaidOutReport laidOut =
        runStoredReport(session(), *store.loadTemplate(reports.first().item_id), asker);
    EXPECT_EQ(asker.requests().first().captions.first(), "Turma:");
    const QString pdf = tempPath("atrasos.pdf");
    report::writePdf(laidOut, pdf);
    // simplified() joins the PDF's line breaks and runs of spaces into single spaces, so phrases
    // split over lines still match.
    const QString text = test::pdfPages(pdf).join("\n").simplified();
    EXPECT_TRUE(text.contains("Turma: " + schoolClass.toLower()));
    EXPECT_TRUE(text.contains(late)) << text.toStdString();
    // When every overdue loan belongs to one class there is no other student to rule out.
    if (!elsewhere.isEmpty()) {
        EXPECT_FALSE(text.contains(elsewhere));
    }
    EXPECT_TRUE(text.contains("Empréstimos em atraso: "));
}

} // namespace
