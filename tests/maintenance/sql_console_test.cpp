/*
 * Exercises four pieces: SqlConsole, ConsoleResultModel, StandardClient and revealScrambledValue.
 * SqlConsole runs editor text on the session's BASE connection and asks through prompts() before
 * any command. ConsoleResultModel shows a result and writes edits and new rows back by the table's
 * key. StandardClient runs text through the database's own command-line client, and
 * revealScrambledValue unscrambles stored settings. The fixture seeds three authors. names()
 * returns their names in code order, which shows what a run left behind, and query() runs one
 * statement in a fresh console and keeps only its result.
 */
#include "support/session_fixture.h"

#include "common/text_routines.h"
#include "core/connection_store.h"
#include "maintenance/console_result.h"
#include "maintenance/scrambled_values.h"
#include "maintenance/sql_console.h"
#include "maintenance/standard_client.h"

#include <QFile>
#include <QProcess>
#include <optional>

using namespace nuvo;

namespace {

class SqlConsoleTest : public test::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const auto& [code, name] : {std::pair{1, "ASSIS"}, {2, "ALENCAR"}, {3, "AMADO"}})
            m_db->execute("insert into bib_autor (CodigoAutor, Nome) values (:c, :n)",
                          {{"c", code}, {"n", name}});
    }

    QStringList names() {
        QStringList out;
        m_db->forEach("select Nome from bib_autor order by CodigoAutor", {},
                      [&](const QSqlRecord& r) { out << r.value(0).toString(); });
        return out;
    }

    ConsoleResult query(const QString& sql) {
        SqlConsole console(session().BASE, prompts());
        return console.execute(sql).result;
    }
};

// The seeded names in code order, expected wherever a run must leave the table untouched.
const QStringList unchanged{"ASSIS", "ALENCAR", "AMADO"};

// Ctrl+E: exactly "select" before the first space of the first line shows rows; anything else is
// a command the operator confirms with the count of rows it changed.
TEST_F(SqlConsoleTest, RunsQueriesAndConfirmedCommandsByTheFirstWord) {
    using O = ConsoleRun::Outcome;
    struct Case {
        const char* text;
        std::optional<bool> answer; // the question's answer, when one is asked
        O outcome;
        const char* status;
        int rowsShown;
        QStringList namesAfter;
        // The full expected question, when the case checks more than the opening of the question.
        const char* question = nullptr;
    };
    // The cases trace the rule. A lowercase select shows rows with status "Registros: n", or shows
    // the text itself when no row matches. A select in capitals, or one after a leading newline,
    // counts as a command and asks. A command's status is the first line of the text, which is
    // empty when the text starts with a newline. A refused command rolls back, and a statement the
    // database rejects fails without asking.
    const Case cases[] = {
        {"select CodigoAutor, Nome from bib_autor", {}, O::Rows, "Registros: 3", 3, unchanged},
        {"select * from bib_autor where Nome = 'NINGUEM'",
         {},
         O::Rows,
         "select * from bib_autor where Nome = 'NINGUEM'",
         0,
         unchanged},
        {"update bib_autor set Nome = 'X'\nwhere CodigoAutor < 3", false, O::RolledBack,
         "update bib_autor set Nome = 'X'", 0, unchanged,
         "Confirma Execução do Comando?\r2 Linha(s) Atingida(s)"},
        {"update bib_autor set Nome = 'X' where CodigoAutor < 3",
         true,
         O::Committed,
         "update bib_autor set Nome = 'X' where CodigoAutor < 3",
         0,
         {"X", "X", "AMADO"},
         "Confirma Execução do Comando?\r2 Linha(s) Atingida(s)"},
        {"SELECT * FROM bib_autor", false, O::RolledBack, "SELECT * FROM bib_autor", 0, unchanged},
        {"\nselect * from bib_autor", true, O::Committed, "", 0, unchanged},
        {"select * from tabela_inexistente",
         {},
         O::Failed,
         "select * from tabela_inexistente",
         0,
         unchanged},
        {"update bib_autor set CodigoAutor = 1",
         {},
         O::Failed,
         "update bib_autor set CodigoAutor = 1",
         0,
         unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Names are restored before each case so that a committed update from an earlier case
        // cannot leak into the next.
        m_db->execute("update bib_autor set Nome = case CodigoAutor when 1 then 'ASSIS' "
                      "when 2 then 'ALENCAR' else 'AMADO' end");
        // Earlier prompts are cleared and the case's answer is queued, so the shown list holds
        // only this run's prompts.
        prompts().clearShown();
        if (c.answer)
            prompts().queueAnswer(*c.answer);
        SqlConsole console(session().BASE, prompts());
        const ConsoleRun run = console.execute(QString::fromUtf8(c.text));
        EXPECT_EQ(run.outcome, c.outcome);
        EXPECT_EQ(run.status, QString::fromUtf8(c.status));
        EXPECT_EQ(run.result.rows.size(), c.rowsShown);
        // No run leaves a transaction open, whether it committed, rolled back or failed.
        EXPECT_FALSE(session().BASE.inTransaction());
        EXPECT_EQ(names(), c.namesAfter);
        // A case with a queued answer must show exactly one confirmation. A failure without an
        // answer shows the SQL error, and every other case shows nothing.
        if (c.answer) {
            ASSERT_EQ(prompts().shown().size(), 1);
            EXPECT_EQ(prompts().shown().first().title, "Confirmação");
            EXPECT_TRUE(prompts().lastText().startsWith("Confirma Execução do Comando?\r"));
            if (c.question) {
                EXPECT_EQ(prompts().lastText(), QString::fromUtf8(c.question));
            }
        } else if (c.outcome == O::Failed) {
            EXPECT_TRUE(prompts().lastText().startsWith("Erro no Comando SQL\r"))
                << prompts().lastText().toStdString();
        } else {
            EXPECT_TRUE(prompts().shown().isEmpty());
        }
    }
}

TEST_F(SqlConsoleTest, FindsTheOneTableAQueryReads) {
    // Only a plain select from one table yields that table's name. The name is spelled as written
    // and without the trailing semicolon. Two listed tables, a join, grouping, a subquery or a
    // union all yield an empty name.
    const std::pair<const char*, const char*> cases[] = {
        {"select * from bib_autor", "bib_autor"},
        {"select Nome, CodigoAutor from BIB_Autor where Nome like 'A%' order by Nome;",
         "BIB_Autor"},
        {"select a.Nome from bib_autor a, bib_editora e", ""},
        {"select * from bib_autor join bib_autortitulo using (CodigoAutor)", ""},
        {"select count(*) from bib_autor group by Nome", ""},
        {"select * from bib_autor where CodigoAutor in (select CodigoAutor from x)", ""},
        {"select 1 union select 2 from bib_autor", ""},
    };
    for (const auto& [sql, table] : cases)
        EXPECT_EQ(SqlConsole::singleSourceTable(QString::fromUtf8(sql)), QString::fromUtf8(table))
            << sql;
}

// The grid writes an edited cell and an appended row back by the table's key, and only over
// what it showed: another desk's change in between is kept and shown.
TEST_F(SqlConsoleTest, GridWritesEditsAndNewRowsBackByTheKey) {
    // The model holds the connection to write through and the prompts to report refusals.
    ConsoleResultModel model(session().BASE, prompts());
    model.setResult(query("select CodigoAutor, Nome from bib_autor order by CodigoAutor"));
    // readOnlyReason is printed when the result turns out not to be writable.
    ASSERT_TRUE(model.result().isWritable()) << model.result().readOnlyReason.toStdString();
    EXPECT_EQ(model.result().table.toLower(), "bib_autor");

    // setData writes to the database at once, with no separate save step.
    EXPECT_TRUE(model.setData(model.index(0, 1), "MACHADO DE ASSIS"));
    EXPECT_EQ(names(), (QStringList{"MACHADO DE ASSIS", "ALENCAR", "AMADO"}));

    // A second connection changes author 2 after the model read it. The write is refused because
    // the row no longer matches what the grid showed, and the grid takes up the stored value.
    auto other = openOtherWorkstation();
    other->execute("update bib_autor set Nome = 'JOSE DE ALENCAR' where CodigoAutor = 2");
    EXPECT_FALSE(model.setData(model.index(1, 1), "ALENCAR, J."));
    EXPECT_TRUE(prompts().lastText().startsWith("O registro foi alterado ou excluído"));
    EXPECT_EQ(model.index(1, 1).data().toString(), "JOSE DE ALENCAR");
    EXPECT_EQ(names().at(1), "JOSE DE ALENCAR");

    // An empty string is written as null.
    EXPECT_TRUE(model.setData(model.index(2, 1), ""));
    EXPECT_TRUE(m_db->scalar("select Nome from bib_autor where CodigoAutor = 3").isNull());

    // appendRow returns the new row's index, 3 after three rows. It returns -1 while a new row is
    // still pending, so only one new row exists at a time.
    const int row = model.appendRow();
    ASSERT_EQ(row, 3);
    EXPECT_EQ(model.appendRow(), -1);
    model.setData(model.index(row, 0), "9");
    model.setData(model.index(row, 1), "QUEIROZ");
    EXPECT_TRUE(model.postNewRow());
    EXPECT_FALSE(model.hasNewRow());
    EXPECT_EQ(m_db->scalar("select Nome from bib_autor where CodigoAutor = 9").toString(),
              "QUEIROZ");
    EXPECT_EQ(model.index(row, 0).data().toString(), "9");

    // A key already taken is refused and the new row waits to be corrected.
    model.appendRow();
    model.setData(model.index(4, 0), "1");
    model.setData(model.index(4, 1), "REPETIDO");
    EXPECT_FALSE(model.postNewRow());
    EXPECT_TRUE(model.hasNewRow());
    EXPECT_TRUE(prompts().lastText().startsWith("Erro no Comando SQL\r"));
    // Cancelling drops the pending row, which leaves four rows in the grid and four in the table:
    // the three seeded authors and author 9.
    model.cancelNewRow();
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(m_db->scalar("select count(*) from bib_autor").toInt(), 4);
}

TEST_F(SqlConsoleTest, GridIsReadOnlyUnlessTheRowsComeFromOneTableWithTheirKey) {
    // Each of these is read-only for a different reason: the key is missing, a column is computed,
    // the table is aliased, or two tables are read.
    const char* readOnly[] = {
        "select Nome from bib_autor",
        "select CodigoAutor, upper(Nome) from bib_autor",
        "select a.CodigoAutor, a.Nome from bib_autor a",
        "select bib_autor.CodigoAutor, bib_autor.Nome from bib_autor, bib_editora",
    };
    for (const char* sql : readOnly) {
        ConsoleResultModel model(session().BASE, prompts());
        model.setResult(query(QString::fromUtf8(sql)));
        EXPECT_FALSE(model.result().isWritable()) << sql;
        EXPECT_TRUE(model.result().readOnlyReason.startsWith("Grade somente para leitura")) << sql;
        // An edit is refused both by the flags and by setData itself.
        EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable) << sql;
        EXPECT_FALSE(model.setData(model.index(0, 0), "1")) << sql;
    }
    EXPECT_EQ(names(), unchanged);
}

// Ctrl+G: the tables of the database, each browsed whole and written back like a query's rows.
TEST_F(SqlConsoleTest, BrowsesEveryTableOfTheDatabase) {
    // tableNames lists the database's tables, and browse shows one of them whole as a SELECT *
    // query.
    SqlConsole console(session().BASE, prompts());
    const QStringList tables = console.tableNames();
    EXPECT_TRUE(tables.contains("bib_autor"));
    EXPECT_TRUE(tables.contains("bib_titulo"));
    const ConsoleRun run = console.browse("bib_autor");
    EXPECT_EQ(run.outcome, ConsoleRun::Outcome::Rows);
    EXPECT_TRUE(run.status.startsWith("SELECT * FROM "));
    EXPECT_EQ(run.result.rows.size(), 3);
    EXPECT_TRUE(run.result.isWritable());
    // A name carrying extra text fails, and names() confirms the table is intact.
    EXPECT_EQ(console.browse("bib_autor; drop table bib_autor").outcome,
              ConsoleRun::Outcome::Failed);
    EXPECT_EQ(names(), unchanged);
}

// Ctrl+U / Ctrl+L: the database's own client runs the text and its output is handed back; the
// command line never carries a password.
TEST_F(SqlConsoleTest, RunsTheTextThroughTheDatabasesOwnClient) {
    const QString folder = tempPath("cliente");
    ConnectionSettings settings = session().BASE.settings();
    // The password is set on a copy of the settings, and it must not reach the client's arguments.
    settings.password = "SEGREDO-123";
    // The folder receives the script and the output file the client uses.
    StandardClient client(settings, folder);
    EXPECT_FALSE(client.arguments().join(' ').contains("SEGREDO-123"));
    QProcess process;
    QString error;
    ASSERT_TRUE(client.start("select Nome from bib_autor order by Nome;\n", process, &error))
        << error.toStdString();
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_TRUE(QFile::exists(client.scriptPath()));
    // takeOutput hands back the output path and removes the script, as the checks around it show.
    const QString output = client.takeOutput();
    ASSERT_EQ(output, client.outputPath());
    EXPECT_FALSE(QFile::exists(client.scriptPath()));
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The query orders by name, so ALENCAR comes before ASSIS in the output.
    EXPECT_LT(text.indexOf("ALENCAR"), text.indexOf("ASSIS")) << text.toStdString();
    EXPECT_TRUE(text.contains("AMADO"));
}

TEST(RevealScrambledValue, UnscramblesWhatTheSettingsKeepScrambled) {
    const QString installationKey = "chave-da-instalacao";
    const QString connectionKey = "chave-da-conexao";
    // The user is scrambled with the connection key, and the old password with the installation
    // key.
    const QString storedUser = ScrambleText("sa", connectionKey);
    const QString oldPassword = ScrambleText("SEGREDO", installationKey);
    struct Case {
        QString value;
        QString installation;
        QString revealed;
        bool note;
    };
    // The cases are: the user, revealed with the connection key; the password, revealed with the
    // installation key; the password with no installation key, which reveals nothing and leaves a
    // note; and a value not in scrambled form, which also reveals nothing and leaves a note.
    const Case cases[] = {
        {storedUser, installationKey, "sa", false},
        {oldPassword, installationKey, "SEGREDO", false},
        {oldPassword, "", "", true},
        {"$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA", installationKey, "", true},
    };
    for (const Case& c : cases) {
        QString note;
        EXPECT_EQ(revealScrambledValue(c.value, storedUser, connectionKey, c.installation, &note),
                  c.revealed);
        // A note is expected exactly when nothing could be revealed.
        EXPECT_EQ(!note.isEmpty(), c.note) << note.toStdString();
    }
}

} // namespace
