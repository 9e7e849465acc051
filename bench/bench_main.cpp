// Measures the desk's operations on a seeded library, each beside its raw-SQL floor:
//
//   nuvo-bench --backend sqlite --file /tmp/grande.db [--iterations 200] [--json out.json]
//   nuvo-bench --backend postgres --host 127.0.0.1 --port 5432 --user postgres
//              --database nuvo_bench [--iterations 200] [--only checkout]
//   nuvo-bench --smoke      (the CI check: seeds a tiny library on NUVO_TEST_DB's backend,
//                            runs every operation a few times, fails only on errors)

#include "bench_connection.h"
#include "core/session.h"
#include "harness.h"
#include "operations.h"
#include "seed/large_library.h"
#include "shell/startup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUuid>
#include <stdexcept>

using namespace nuvo;

namespace {

// What ctest takes for a skipped test.
constexpr int skippedExitCode = 77;

struct Options {
    int iterations = 200;
    int warmup = 5;
    QString only;
    QString json;
    bool profile = false;
};

int positive(const QString& text, const QString& option) {
    bool isNumber = false;
    const int value = text.toInt(&isNumber);
    if (!isNumber || value < 0)
        throw std::invalid_argument(
            QStringLiteral("Valor inválido para --%1: \"%2\".").arg(option, text).toStdString());
    return value;
}

// Runs the operations on the library the settings name; returns the number of operations that
// failed.
int measure(const ConnectionSettings& settings, const Options& options, QTextStream& out) {
    QTemporaryDir folder;
    // The start-up operation stores its connection like a workstation: its password file stays
    // in the bench's own folder.
    qputenv("PGPASSFILE", folder.filePath(QStringLiteral("pgpass")).toLocal8Bit());
    DecliningPrompter prompter;
    Session session(
        prompter,
        std::make_shared<QSettings>(folder.filePath(QStringLiteral("s.ini")), QSettings::IniFormat),
        folder.filePath(QStringLiteral("nuvo/config.ini")));
    session.takeConnectionSettings(settings);
    QString error;
    if (!session.BASE.open(settings, &error))
        throw std::runtime_error(
            QStringLiteral("Não foi possível abrir o banco de dados: %1").arg(error).toStdString());
    Startup(session, {}).loadLibraryProfile();
    session.operator_login = QString::fromLatin1(bench::BenchPatrons::operatorLogin);

    bench::BenchContext context{session, prompter, folder.path()};
    std::unique_ptr<bench::StatementProfile> profile;
    if (options.profile) {
        profile = std::make_unique<bench::StatementProfile>(session.BASE);
        if (!profile->available())
            throw std::invalid_argument("--profile mede só no SQLite.");
    }
    const std::vector<bench::Timings> results =
        bench::runOperations(bench::benchOperations(), context, options.iterations, options.warmup,
                             options.only, profile.get(), out);
    bench::printTable(out, results);
    if (!options.json.isEmpty()) {
        QFile file(options.json);
        if (!file.open(QIODevice::WriteOnly) || file.write(bench::toJson(results)) < 0)
            throw std::runtime_error(
                QStringLiteral("Não foi possível gravar %1.").arg(options.json).toStdString());
    }
    return int(std::count_if(results.begin(), results.end(),
                             [](const bench::Timings& t) { return !t.errors.isEmpty(); }));
}

// The CI check: a library of a few thousand rows on the test suites' backend, every operation
// a few times. Timings are printed, never judged.
int smoke(Options options, QTextStream& out) {
    const bool postgres = qgetenv("NUVO_TEST_DB") == "postgres";
    if (postgres && !bench::testServerConfigured()) {
        if (qEnvironmentVariableIsSet("NUVO_TEST_REQUIRE_PG")) {
            out << "NUVO_TEST_PG_PORT is not set: start the test server (scripts/test)" << Qt::endl;
            return 1;
        }
        out << "No PostgreSQL test server configured: nothing to run on PostgreSQL." << Qt::endl;
        return skippedExitCode;
    }
    QTemporaryDir folder;
    ConnectionSettings settings;
    if (postgres) {
        settings = bench::testServer(QStringLiteral("nuvo_bench_smoke_%1_%2")
                                         .arg(QCoreApplication::applicationPid())
                                         .arg(QUuid::createUuid().toString(QUuid::Id128).left(8)));
    } else {
        settings.server = QStringLiteral("localhost");
        settings.workstation = QStringLiteral("BANCADA");
        settings.database = folder.filePath(QStringLiteral("bancada.db"));
    }
    int failed = 0;
    try {
        bench::seedNewDatabase(settings, false, bench::LibrarySize::scaled(0.001),
                               QDate::currentDate(), [](const bench::TableFill&) {});
        options.iterations = 3;
        options.warmup = 1;
        options.profile = !postgres;
        failed = measure(settings, options, out);
    } catch (...) {
        if (postgres)
            bench::dropDatabase(settings);
        throw;
    }
    if (postgres)
        bench::dropDatabase(settings);
    return failed == 0 ? 0 : 1;
}

// The offscreen screen says, for every window start-up shows, that it cannot pass on size
// hints; the table would drown in it.
QtMessageHandler defaultHandler = nullptr;

void quietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!text.contains(QLatin1String("does not support propagateSizeHints")))
        defaultHandler(type, context, text);
}

} // namespace

int main(int argc, char** argv) {
    // Start-up shows the main window; the bench needs no screen for it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    defaultHandler = qInstallMessageHandler(quietOffscreenNotes);
    QApplication::setApplicationName(QStringLiteral("nuvo-bench"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Mede as operações do balcão numa biblioteca criada por nuvo-bench-seed, "
                       "cada uma ao lado do seu piso em SQL puro."));
    parser.addHelpOption();
    bench::addConnectionOptions(parser);
    const QCommandLineOption iterations(QStringLiteral("iterations"),
                                        QStringLiteral("Repetições medidas (padrão: 200)."),
                                        QStringLiteral("n"), QStringLiteral("200"));
    const QCommandLineOption warmup(QStringLiteral("warmup"),
                                    QStringLiteral("Repetições descartadas antes (padrão: 5)."),
                                    QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption only(QStringLiteral("only"),
                                  QStringLiteral("Só as operações cujo nome contém <texto>."),
                                  QStringLiteral("texto"));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Grava também os números em JSON."),
                                  QStringLiteral("arquivo"));
    const QCommandLineOption profileRun(
        QStringLiteral("profile"),
        QStringLiteral("SQLite: mostra as instruções mais custosas de cada operação."));
    const QCommandLineOption smokeRun(
        QStringLiteral("smoke"),
        QStringLiteral("Verificação da CI: biblioteca mínima no banco de NUVO_TEST_DB."));
    parser.addOptions({iterations, warmup, only, json, profileRun, smokeRun});
    parser.process(app);

    try {
        Options options;
        options.iterations = positive(parser.value(iterations), QStringLiteral("iterations"));
        options.warmup = positive(parser.value(warmup), QStringLiteral("warmup"));
        options.only = parser.value(only);
        options.json = parser.value(json);
        options.profile = parser.isSet(profileRun);
        if (parser.isSet(smokeRun))
            return smoke(options, out);
        return measure(bench::connectionFrom(parser), options, out) == 0 ? 0 : 1;
    } catch (const DatabaseError& e) {
        err << QStringLiteral("Erro no banco de dados: %1").arg(e.text()) << Qt::endl;
    } catch (const std::exception& e) {
        err << QString::fromStdString(e.what()) << Qt::endl;
    }
    return 1;
}
