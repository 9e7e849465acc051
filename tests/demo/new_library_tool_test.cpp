/*
 * Runs the built `nuvo-demo` executable as a child process and checks both what it prints and the
 * library it makes. `runTool` starts the tool with the given arguments and no standard input. It
 * waits up to two minutes and hands back the exit code with stdout and stderr merged into one
 * text. The `NewLibraryTool` fixture turns the backend under test into command-line options: for
 * PostgreSQL an empty server database whose settings become both the options and the connection
 * opened afterwards, for SQLite a not-yet-existing file in a temporary directory. Each test runs
 * the tool first, then opens the result through `Database` or checks that nothing was made.
 */
#include "shell/new_library.h"
#include "support/test_database.h"

#include <QProcess>
#include <QTemporaryDir>

namespace nuvo::test {
namespace {

struct ToolRun {
    int exitCode = -1;
    QString output;
};

// `nuvo-demo` as a script runs it: no terminal, the password (none on the test server) from the
// environment.
ToolRun runTool(const QStringList& arguments) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PGPASSWORD"));
    tool.setProcessEnvironment(env);
    // Error messages the tool writes to stderr land in the same text the tests search, so a
    // refusal's wording can be checked like normal output.
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(NUVO_DEMO_TOOL), arguments);
    // Closing stdin right away means anything the tool tries to read ends at once instead of
    // blocking until the timeout.
    tool.closeWriteChannel();
    // 120000 ms is two minutes; on timeout the failure is recorded but the run still returns
    // whatever exit code and output exist.
    if (!tool.waitForFinished(120000))
        ADD_FAILURE() << "nuvo-demo did not finish";
    // The whole merged output is read after the process ends and decoded as UTF-8, since the
    // checked messages carry accented Portuguese.
    return {tool.exitCode(), QString::fromUtf8(tool.readAll())};
}

// The database options of the backend under test for a new library; the SQLite file is made by
// the tool itself.
class NewLibraryTool : public ::testing::Test {
protected:
    void SetUp() override {
        if (backendUnderTest() == Backend::PostgreSQL) {
            m_server = std::make_unique<EmptyServerDatabase>();
            const ConnectionSettings& s = m_server->settings();
            m_options = {QStringLiteral("--host"),   s.server,
                         QStringLiteral("--port"),   QString::number(s.port),
                         QStringLiteral("--dbname"), s.database,
                         QStringLiteral("--user"),   s.user};
            // The same settings are kept so the test later opens the very server database the tool
            // filled.
            m_library = s;
        } else {
            m_library.backend = Backend::SQLite;
            // The file is not created here; the tool must create it, and it goes away with `m_dir`
            // when the fixture is destroyed.
            m_library.database = m_dir.filePath(QStringLiteral("nova.db"));
            m_options = {QStringLiteral("--database"), m_library.database};
        }
    }

    // Returns the first column of every row as text, in the order the query yields them.
    QStringList codes(Database& db, const QString& sql) {
        QStringList values;
        QSqlQuery q = db.exec(sql);
        while (q.next())
            values << q.value(0).toString();
        return values;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<EmptyServerDatabase> m_server;
    ConnectionSettings m_library;
    QStringList m_options;
};

// `nuvo-demo --vazia` makes the same library the windows make, without them: the schema, the
// starting lists in the classification asked for, no title, no operator and no demo data.
TEST_F(NewLibraryTool, MakesANewEmptyLibraryWithoutTheWindows) {
    const ToolRun made =
        runTool(QStringList{QStringLiteral("--vazia"), QStringLiteral("--classificacao"),
                            QStringLiteral("cdu")} +
                m_options);
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    EXPECT_TRUE(made.output.contains(QStringLiteral("cadastre o primeiro supervisor")))
        << made.output.toStdString();

    Database db(QStringLiteral("nova"));
    QString error;
    ASSERT_TRUE(db.open(m_library, &error)) << error.toStdString();
    // The exact list is compared, so a missing, extra or reordered area fails the test.
    EXPECT_EQ(codes(db, QStringLiteral("select CodigoHierarquico from bib_area order by "
                                       "CodigoArea")),
              (QStringList{"0", "1", "2", "3", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(codes(db, QStringLiteral("select Descricao from bib_origem order by CodigoOrigem")),
              (QStringList{"Compra", "Doação", "Permuta"}));
    // Label templates only need to exist, while the holidays must match `nationalHolidays()` one
    // for one.
    EXPECT_GT(db.scalar(QStringLiteral("select count(*) from BIB_TemplateEtiqueta")).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from BIB_Feriados")).toInt(),
              int(nationalHolidays().size()));
    // Tables that a library with demo data, a title or an operator would fill must all be empty.
    for (const char* table : {"bib_titulo", "bib_exemplar", "alu", "usuarios", "bib_retirada"})
        EXPECT_EQ(
            db.scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt(),
            0)
            << table;
    // The test's connection is closed before the second run, so the tool meets the library with no
    // other connection open.
    db.close();

    // Made once: the same library is not made again over itself.
    const ToolRun again = runTool(QStringList{QStringLiteral("--vazia")} + m_options);
    // Exit code 1 here means the tool refused to make a library that already exists.
    EXPECT_EQ(again.exitCode, 1) << again.output.toStdString();
}

TEST_F(NewLibraryTool, AnUnknownClassificationIsRefusedBeforeAnythingIsMade) {
    const ToolRun refused =
        runTool(QStringList{QStringLiteral("--vazia"), QStringLiteral("--classificacao"),
                            QStringLiteral("dewey")} +
                m_options);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.output.contains(QStringLiteral("Classificação desconhecida: dewey")))
        << refused.output.toStdString();
    // Only SQLite is checked for "nothing made", because on PostgreSQL the empty server database
    // exists before the tool runs.
    if (m_library.backend == Backend::SQLite) {
        EXPECT_FALSE(QFile::exists(m_library.database));
    }
}

// The help and the mistakes on the command line speak Portuguese, the parser's own headings and
// messages included.
TEST(NuvoDemoCommandLine, HelpAndMistakesAreInPortuguese) {
    // A plain `TEST` with no fixture: help and option errors need no database options.
    const ToolRun help = runTool({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* text : {"Uso: ", " [opções]", "Opções:", "-h, --help",
                             "Mostra esta ajuda e termina.", "--vazia", "--dbname <base>"})
        EXPECT_TRUE(help.output.contains(QString::fromUtf8(text))) << text << "\n"
                                                                   << help.output.toStdString();
    // Default English headings from the parser must not leak into the help.
    for (const char* english : {"Usage", "Options", "Displays"})
        EXPECT_FALSE(help.output.contains(QLatin1String(english))) << help.output.toStdString();

    // A misspelled `--vazia` must be refused by name.
    const ToolRun mistake = runTool({QStringLiteral("--vasia")});
    EXPECT_EQ(mistake.exitCode, 1);
    EXPECT_TRUE(mistake.output.contains(QStringLiteral("Opção desconhecida: 'vasia'.")))
        << mistake.output.toStdString();
    // An option given with no value after it.
    const ToolRun missing = runTool({QStringLiteral("--classificacao")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(
        missing.output.contains(QStringLiteral("Falta o valor depois de '--classificacao'.")))
        << missing.output.toStdString();
}

} // namespace
} // namespace nuvo::test
