/*
 * Exercises the generator's script function that opens the parameter window, and the read-only
 * reading of report data views. ReportScriptTest runs each script through runReportScript with a
 * ParameterForm built on a ScriptedAsker. It reads the outcome from the ReportError text, because
 * a throw is how a script hands values back to the test. Answers are queued on the asker before a
 * run and consumed in call order, and every request the form made stays on the asker for later
 * checks. ReadOnlyDataTest feeds views to readReportData and queryFields, then checks both the
 * refusal text and that the row counts did not change.
 */
#include "support/pdf_reader.h"
#include "support/session_fixture.h"

#include "core/workstation_settings.h"
#include "reports/engine/output.h"
#include "reports/engine/report_error.h"
#include "reports/generator/read_only_data.h"
#include "reports/generator/report_parameters.h"
#include "reports/generator/report_run.h"
#include "reports/generator/report_script.h"
#include "reports/generator/report_store.h"
#include "reports/generator/scripted_asker.h"
#include "reports/report_builders.h"

#include <QFileInfo>
#include <thread>

using namespace nuvo;
using namespace nuvo::generator;

namespace {

// A script whose outcome the test reads: it stops with the call's result and the texts that came
// back in pImputS.
QString callAndReport(const QString& call) {
    return "var ok = " + call + ";\nthrow new Error(ok + '|' + pImputS.join('|'));";
}

// Only the first two boxes are shown, and the last argument, 'REL1', is the code under which the
// typed texts are remembered. The three captions of hidden boxes still matter, because a cancel
// hands captions back.
const QString askClassAndYear =
    "ExecuteShowForm(true, true, false, false, false, 'Turma:', 'Ano:', 'c3', 'c4', 'c5', 'REL1')";

// Every run builds a fresh ParameterForm on the same asker, so answers queued before several runs
// are used up across them in order.
class ReportScriptTest : public test::SessionTest {
protected:
    // The script's closing words: what it threw.
    QString run(const QString& script,
                std::chrono::milliseconds limit = generator::scriptTimeLimit) {
        // The form takes the session, so it reaches the parameter table and the remembered texts
        // of the database under test.
        ParameterForm form(session(), m_asker);
        try {
            runReportScript(script, form, limit);
        } catch (const report::ReportError& e) {
            return e.text();
        }
        // An empty string means the script ended without throwing.
        return {};
    }

    // What a callAndReport script threw: "result|text1|…|text5".
    QString outcome(const QString& call) {
        const QString text = run(callAndReport(call));
        // Any other error fails here instead of yielding a misleading result. That includes a
        // syntax error, which is reported with another line number.
        EXPECT_TRUE(text.startsWith("Erro no script do relatório (linha 2): "))
            << text.toStdString();
        // section with start 1 and no end keeps everything after the first "): ", so a text that
        // itself holds "): " is not cut.
        return text.section("): ", 1);
    }

    QStringList parameterRow() {
        QStringList row;
        // The lambda appends every row it gets. If the table held more than one row, the list
        // would be longer than five, and the equality checks would catch it.
        session().BASE.forEach("select p1, p2, p3, p4, p5 from ParamGerador", {},
                               [&](const QSqlRecord& r) {
                                   for (int i = 0; i < 5; ++i)
                                       row << r.value(i).toString();
                               });
        return row;
    }

    QString iniValue(const QString& section, const QString& key) {
        // Reads from the settings file whose path RememberedParameters gives. The tests use the
        // report code as the section and P1…P5 as keys.
        return WorkstationSettings(RememberedParameters(session()).path())
            .iniValue(section, key, {});
    }

    // When nothing is queued, it answers with a cancel that returns the values it was shown.
    test::ScriptedAsker m_asker;
};

TEST_F(ReportScriptTest, OkGivesTheTypedTextsBackAndIntoTheParameterTable) {
    // Five values, one per box, even though only two boxes are shown. The table row then holds all
    // five.
    m_asker.queue(true, {"3A", "2024", "", "", ""});
    EXPECT_EQ(outcome(askClassAndYear), "true|3A|2024|||");

    ASSERT_EQ(m_asker.requests().size(), 1);
    const ParameterRequest& shown = m_asker.requests().first();
    EXPECT_EQ(shown.shown, (std::array<bool, 5>{true, true, false, false, false}));
    EXPECT_EQ(shown.captions, (QStringList{"Turma:", "Ano:", "c3", "c4", "c5"}));
    // The first call for a code shows five empty texts.
    EXPECT_EQ(shown.values, QStringList(5)); // nothing typed before for this report
    EXPECT_EQ(shown.reportCode, "REL1");
    EXPECT_EQ(parameterRow(), (QStringList{"3A", "2024", "", "", ""}));
    EXPECT_EQ(iniValue("REL1", "P1"), "3A");
    EXPECT_EQ(iniValue("REL1", "P2"), "2024");
}

// Cancelling still remembers and tables what the boxes held, but the call says false and the
// texts that come back are the captions it passed.
TEST_F(ReportScriptTest, CancelKeepsTheCaptionsYetStillSavesAndRebuildsTheTable) {
    // The first accepted run stores "1B" and "2023", so the second call can be checked for showing
    // them.
    m_asker.queue(true, {"1B", "2023", "", "", ""});
    outcome(askClassAndYear);
    m_asker.queue(false, {"3A", "2024", "x", "", ""});
    EXPECT_EQ(outcome(askClassAndYear), "false|Turma:|Ano:|c3|c4|c5");

    // The window opened with what the earlier accepted run stored.
    EXPECT_EQ(m_asker.requests().last().values, (QStringList{"1B", "2023", "", "", ""}));
    // The cancelled answer's texts still reach the table and the settings file, including "x"
    // typed in a box that was never shown.
    EXPECT_EQ(parameterRow(), (QStringList{"3A", "2024", "x", "", ""}));
    EXPECT_EQ(iniValue("REL1", "P1"), "3A");
    EXPECT_EQ(iniValue("REL1", "P3"), "x");
}

TEST_F(ReportScriptTest, EachReportCodeRemembersItsOwnTexts) {
    // Builds a call that shows only the first box and uses the given report code.
    const auto ask = [](const char* code) {
        return QString("ExecuteShowForm(true, false, false, false, false, 'Turma:', '', '', '', "
                       "'', '%1')")
            .arg(code);
    };
    // One value per answer is enough, since only the first box is shown.
    m_asker.queue(true, {"3A"});
    m_asker.queue(true, {"5C"});
    m_asker.queue(false, {"3A"});
    m_asker.queue(false, {"5C"});
    // Four calls in one script alternate two codes. The third and fourth are cancels, so they
    // change nothing in what they show, and they show what the first and second stored.
    run(ask("ATRASOS") + ";" + ask("LEITORES") + ";" + ask("ATRASOS") + ";" + ask("LEITORES"));

    ASSERT_EQ(m_asker.requests().size(), 4);
    EXPECT_EQ(m_asker.requests()[2].values.first(), "3A");
    EXPECT_EQ(m_asker.requests()[3].values.first(), "5C");
    // The table is rebuilt on every call, so it ends with the fourth call's "5C" rather than
    // anything per code.
    EXPECT_EQ(parameterRow().first(), "5C"); // the table holds the latest call

    // Another run of the program on this workstation remembers them too.
    std::unique_ptr<Session> later = makeSession();
    // A second session from makeSession reads the same values, so they outlive the session that
    // stored them.
    EXPECT_EQ(RememberedParameters(*later).values("ATRASOS").first(), "3A");
    EXPECT_EQ(RememberedParameters(*later).values("LEITORES").first(), "5C");
}

TEST_F(ReportScriptTest, TheFunctionIsListedForReportAuthors) {
    // Exactly one function is registered. Its declaration is the Pascal-style signature shown to
    // report authors.
    ASSERT_EQ(scriptFunctions().size(), 1);
    const ScriptFunction& f = scriptFunctions().first();
    EXPECT_EQ(f.name, "ExecuteShowForm");
    EXPECT_EQ(f.category, "User Input Forms");
    EXPECT_EQ(f.declaration,
              "function ExecuteShowForm(var pc0, pc1, pc2, pc3, pc4 : boolean; var pImputS1, "
              "pImputS2, pImputS3, pImputS4, pImputS5, pCodigoRelatorio :string): Boolean;");
    EXPECT_FALSE(f.help.isEmpty());
}

TEST_F(ReportScriptTest, ScriptErrorsAndOverlongTextsStopTheReportWithAMessage) {
    EXPECT_TRUE(run("var a = 1;\nvar x = ;").startsWith("Erro no script do relatório (linha 2): "));
    // 101 characters is one past the limit of 100 in the message. The error names the box by its
    // one-based number and ends the run without the script's throw.
    m_asker.queue(true, {QString(101, 'x')});
    EXPECT_EQ(run(callAndReport(askClassAndYear)),
              "O parâmetro 1 tem 101 caracteres; o máximo é 100.");
}

// A parameter window the operator takes a while to answer.
class SlowAsker : public ParameterAsker {
public:
    // Wraps another asker and sleeps before passing the request on, so the time inside ask can be
    // made longer than the script's limit.
    SlowAsker(ParameterAsker& answers, std::chrono::milliseconds thinking)
        : m_answers(answers), m_thinking(thinking) {}
    ParameterAnswer ask(const ParameterRequest& request) override {
        std::this_thread::sleep_for(m_thinking);
        return m_answers.ask(request);
    }

private:
    ParameterAsker& m_answers;
    std::chrono::milliseconds m_thinking;
};

// This text is expected for every stopped script below, all run with a 200 ms limit, and also for
// the stored report run.
const QString endlessScript =
    "O script do relatório passou de 1 segundo(s) sem terminar e foi interrompido. Verifique se "
    "ele tem um laço que nunca acaba.";

// A script that never ends is stopped with a message instead of freezing the program, even when
// it catches what it can.
TEST_F(ReportScriptTest, AnEndlessScriptIsStoppedWithAMessage) {
    // A short limit keeps the four endless cases quick.
    const std::chrono::milliseconds limit{200};
    // The cases are a bare loop, a loop that catches whatever is thrown inside it (so the stop
    // cannot be caught like an ordinary exception), a loop whose state keeps changing, and a loop
    // entered after a parameter call.
    for (const char* script :
         {"while (true) {}", "for (;;) { try { while (true) {} } catch (e) {} }",
          "var n = 0;\nwhile (n >= 0) { n = (n + 1) % 10; }",
          "ExecuteShowForm(true, false, false, false, false, 'Turma:', '', '', '', '', 'T');\n"
          "while (true) {}"}) {
        SCOPED_TRACE(script);
        // Queued on every pass, though only the last script asks. The earlier answers just wait,
        // and the fourth run takes the oldest.
        m_asker.queue(true, {"3A"});
        EXPECT_EQ(run(QString::fromUtf8(script), limit), endlessScript);
    }
    // The same engine limit stops a stored report run from the explorer or the designer.
    report::Report r = newGeneratorReport();
    r.script = "while (true) {}";
    try {
        // runStoredReport takes the same limit as runReportScript, so the stored report is stopped
        // with the same message.
        runStoredReport(session(), r, m_asker, limit);
        // Reached only if the stored report returned normally.
        ADD_FAILURE() << "the report ran";
    } catch (const report::ReportError& e) {
        EXPECT_EQ(e.text(), endlessScript);
    }
}

// The operator's time at the parameter window does not count against the script.
TEST_F(ReportScriptTest, TheTimeAtTheParameterWindowIsNotTheScripts) {
    const std::chrono::milliseconds limit{200};
    // Each window takes three times the limit, so the two calls wait 1.2 s against a 200 ms limit.
    // The run still reaches its throw, which shows that time spent waiting on the operator is not
    // charged to the script.
    SlowAsker slow(m_asker, 3 * limit);
    ParameterForm form(session(), slow);
    m_asker.queue(true, {"3A", "2024", "", "", ""});
    m_asker.queue(true, {"3B", "2025", "", "", ""});
    QString closing;
    try {
        runReportScript("var first = " + askClassAndYear + ";\nvar second = " + askClassAndYear +
                            ";\nthrow new Error(first + '|' + second + '|' + pImputS.join('|'));",
                        form, limit);
    } catch (const report::ReportError& e) {
        closing = e.text();
    }
    EXPECT_EQ(closing, "Erro no script do relatório (linha 3): true|true|3B|2025|||");
}

// A stored report whose data view reads the parameter table prints what was typed.
TEST_F(ReportScriptTest, AStoredReportPrintsRowsChosenByTheTypedParameter) {
    // Two students are enrolled in 3A and one in 3B, so the class typed decides which names print.
    m_db->execute("insert into alu (cod_alu, nome) values (1, 'ANA'), (2, 'BRUNO'), (3, 'CAIO')");
    m_db->execute("insert into turma (cod_turma, cod_serie) values ('3A', 1), ('3B', 1)");
    m_db->execute(
        "insert into matric (cod_matric, cod_alu, ano, cod_turma, status) values "
        "('1', 1, '2024', '3A', 1), ('2', 2, '2024', '3B', 1), ('3', 3, '2024', '3A', 1)");
    report::Report r = newGeneratorReport();
    r.script = "ExecuteShowForm(true, false, false, false, false, 'Turma:', '', '', '', '', 'T');";
    // The view picks the class from the parameter table through #paramgerador, which databaseSql
    // maps to the real table name.
    r.queries << report::DataQuery{
        "DBDADOS", "select a.nome from alu a join matric m on m.cod_alu = a.cod_alu where "
                   "m.cod_turma = (select p1 from #paramgerador) order by a.nome"};
    r.title.height = 8;
    // The title expression reads p1 as a field, so the typed text itself is printed.
    r.title.elements << test::expression("'Turma ' + [p1]", 0, 0, 80);
    r.detail.height = 6;
    r.detail.elements << test::field("nome", 0, 0, 80);
    // "3a" still selects the 3A rows, while the title prints it exactly as typed.
    m_asker.queue(true, {"3a"}); // compared regardless of letter case

    const report::LaidOutReport laidOut = runStoredReport(session(), r, m_asker);
    const QString pdf = tempPath("turma.pdf");
    report::writePdf(laidOut, pdf);
    const QString text = test::pdfPages(pdf).join("\n");
    EXPECT_TRUE(text.contains("Turma 3a"));
    EXPECT_TRUE(text.contains("ANA"));
    EXPECT_TRUE(text.contains("CAIO"));
    // The one student of 3B is left out by the view's where clause.
    EXPECT_FALSE(text.contains("BRUNO"));
}

const QString writeRefusal = "Um comando do relatório tentou alterar o banco de dados. Os "
                             "relatórios só podem ler dados: o comando foi recusado e nada foi "
                             "alterado.";

// Counts rows through m_db so the checks see the database after the session's own reads.
class ReadOnlyDataTest : public test::SessionTest {
protected:
    int students() { return m_db->scalar("select count(*) from alu").toInt(); }
    int loans() { return m_db->scalar("select count(*) from bib_retirada").toInt(); }

    void addLoan() {
        // Inserts exactly one loan, so a delete that slipped through would drop loans() to zero.
        m_db->execute("insert into bib_retirada (CodigoRetirada, CodigoTitulo, CodigoExemplar, "
                      "CodigoTombo, CodigoUsuario, CodigoTipoUsuario, DataRetirada) values (1, 1, "
                      "1, 10, 1, 1, :d)",
                      {{"d", QDateTime(QDate(2024, 5, 6), QTime(9, 0))}});
    }

    // What reading a report of these data views said; empty when it read them.
    QString readViews(const QStringList& views) {
        // The first view gets an empty name and later ones V1, V2 and so on. Messages call the
        // first view "principal" and the others by these names.
        report::Report r = newGeneratorReport();
        for (int i = 0; i < views.size(); ++i)
            r.queries << report::DataQuery{i == 0 ? QString() : QStringLiteral("V%1").arg(i),
                                           views[i]};
        try {
            // Reads every view of the report. The first refusal or database error surfaces as a
            // ReportError, and the test returns its text.
            readReportData(session().BASE, session().library_profile, r);
        } catch (const report::ReportError& e) {
            return e.text();
        }
        return {};
    }
};

// A view can neither lift the read-only state for the views after it nor run anything that is not
// a query: each runs read-only on its own, and pragmas, attached files and transaction control are
// refused before anything runs, however the text hides them.
TEST_F(ReadOnlyDataTest, NoDataViewCanLetAnotherWrite) {
    addLoan();
    const QString attached = tempPath("intrusa.db");
    const QString deleteLoans = "delete from bib_retirada";
    const QString readLoans = "select CodigoRetirada from bib_retirada";
    struct Case {
        QStringList views;
        QString message;
    };
    const std::vector<Case> cases{
        {{"pragma query_only = 0", deleteLoans}, writeRefusal},
        {{"PRAGMA query_only=off;", readLoans, deleteLoans}, writeRefusal},
        {{"commit", deleteLoans}, writeRefusal},
        {{readLoans, "  COMMIT ; ", deleteLoans}, writeRefusal},
        {{"rollback", deleteLoans}, writeRefusal},
        {{"end", deleteLoans}, writeRefusal},
        {{"begin", deleteLoans}, writeRefusal},
        {{"savepoint x", deleteLoans}, writeRefusal},
        {{"set transaction read write", deleteLoans}, writeRefusal},
        {{"/* só lê */ pragma query_only = 0", deleteLoans}, writeRefusal},
        {{"-- só lê\n(commit)", deleteLoans}, writeRefusal},
        {{"/* várias\nlinhas */ begin", deleteLoans}, writeRefusal},
        {{"attach database '" + attached + "' as intrusa"}, writeRefusal},
        {{"with x as (select 1) delete from bib_retirada"}, writeRefusal},
        {{"with x as (select 1) insert into bib_retirada select * from bib_retirada"},
         writeRefusal},
        {{readLoans, deleteLoans}, writeRefusal},
        {{"select 1; pragma query_only = 0", deleteLoans},
         "A visão de dados \"principal\" tem mais de um comando; escreva um único select."},
        {{readLoans, "select 1 -- ; \n; commit; delete from bib_retirada"},
         "A visão de dados \"V1\" tem mais de um comando; escreva um único select."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readViews(c.views), c.message) << c.views.join(" | ").toStdString();
        // After each case the single loan must still be there, whatever message came back.
        EXPECT_EQ(loans(), 1) << c.views.join(" | ").toStdString();
    }
    // An attach that ran would have created this file.
    EXPECT_FALSE(QFileInfo::exists(attached));

    // Texts that hide more commands from a reader of quotes are still refused by the database
    // before anything runs.
    for (const QString& view : {
             // Dollar quotes and E-strings make a simple quote reader see a single command. The
             // database's own error must stop the text before any part of it runs.
             QString("select $a$'$a$; commit; delete from bib_retirada; select '1'"),
             QString("select E'\\'' ; commit; delete from bib_retirada; select ''"),
         }) {
        EXPECT_TRUE(readViews({view}).startsWith("Erro nos dados do relatório:\r"))
            << view.toStdString();
        EXPECT_EQ(loans(), 1) << view.toStdString();
    }

    // Views that only read, with comments and a closing semicolon, read as before; the
    // connection writes again afterwards.
    rebuildParameterTable(session().BASE, {"ANA", "", "", "", ""});
    // An empty result means all four views read. They cover a semicolon inside a comment, a
    // trailing semicolon, a with-select and a values list.
    EXPECT_EQ(readViews({"/* empréstimos; todos */ select CodigoRetirada from bib_retirada ;",
                         "-- o parâmetro\nselect p1 from #ParamGerador",
                         "with x as (select 2 as n) select n from x", "values (1)"}),
              QString());
    // A delete through the same connection now works, so the read-only state ends once the
    // report's data has been read.
    session().BASE.execute("delete from bib_retirada");
    EXPECT_EQ(loans(), 0);
}

TEST_F(ReadOnlyDataTest, DataViewsThatWriteAreRefusedAndChangeNothing) {
    m_db->execute("insert into alu (cod_alu, nome) values (1, 'ANA')");
    const QString& refusal = writeRefusal;
    const QString twoCommands =
        "A visão de dados \"principal\" tem mais de um comando; escreva um único select.";
    // The last case has a semicolon inside quotes and a trailing comment, which still count as one
    // command and give no message.
    const std::vector<std::pair<QString, QString>> cases{
        {"insert into alu (cod_alu, nome) values (2, 'BIA')", refusal},
        {"update alu set nome = 'X'", refusal},
        {"delete from alu", refusal},
        {"drop table alu", refusal},
        {"create table intrusa (x integer)", refusal},
        {"select 1; delete from alu", twoCommands},
        {"select nome from alu where nome <> ';' ;\n  -- fim", {}},
    };
    for (const auto& [sql, message] : cases) {
        QString shown;
        try {
            queryFields(session().BASE, sql);
        } catch (const report::ReportError& e) {
            shown = e.text();
        }
        EXPECT_EQ(shown, message) << sql.toStdString() << " -> " << shown.toStdString();
    }
    // None of the refused writes changed the student table.
    EXPECT_EQ(students(), 1);
    EXPECT_EQ(m_db->scalar("select nome from alu").toString(), "ANA");
    // The connection writes again once the report has read its data.
    session().BASE.execute("update alu set nome = 'ANA MARIA'");
    EXPECT_EQ(m_db->scalar("select nome from alu").toString(), "ANA MARIA");
}

TEST_F(ReadOnlyDataTest, TestRunningADataViewGivesItsFieldsAndReadsTheParameterTable) {
    rebuildParameterTable(session().BASE, {"ANA", "", "", "", ""});
    // The shared server folds unquoted names to lower case.
    EXPECT_EQ(
        queryFields(session().BASE, "select p1 as Turma, p2 from #ParamGerador where p1 = 'ana'")
            .join(",")
            .toLower(),
        "turma,p2");
    // Only the whole name #ParamGerador, in any case, is replaced. #ParamGeradorX keeps its '#'
    // and is left as written.
    EXPECT_EQ(databaseSql("select p1 from #PARAMGERADOR, #ParamGeradorX"),
              "select p1 from ParamGerador, #ParamGeradorX");
}

} // namespace
