// Seeds a large library for the bench on either backend:
//
//   nuvo-bench-seed --backend sqlite --file /tmp/grande.db [--scale 0.01] [--replace]
//   nuvo-bench-seed --backend postgres --host 127.0.0.1 --port 5432 --user postgres
//                   --database nuvo_bench [--scale 0.01] [--replace]
//
// Prints the rows written to each table and how fast.

#include "bench_connection.h"
#include "data/database_error.h"
#include "seed/large_library.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <stdexcept>

using namespace nuvo;

// Parses the connection, scale and replace options, checks the scale, and seeds a new database. It
// prints one line per table as it is filled, then a total. It returns 0 on success, or 1 after
// printing the error of any DatabaseError or std::exception to stderr.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nuvo-bench-seed"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Cria uma biblioteca grande (200.000 títulos, 2.000.000 de empréstimos) "
                       "para medir o desempenho do Nuvo."));
    parser.addHelpOption();
    bench::addConnectionOptions(parser);
    const QCommandLineOption scale(QStringLiteral("scale"),
                                   QStringLiteral("Fração do tamanho completo (padrão: 1)."),
                                   QStringLiteral("fator"), QStringLiteral("1"));
    const QCommandLineOption replace(QStringLiteral("replace"),
                                     QStringLiteral("Substitui o banco de dados, se existir."));
    parser.addOption(scale);
    parser.addOption(replace);
    // QCommandLineParser::process shows the help and ends the program on --help or on an unknown
    // option, before any database work.
    parser.process(app);

    try {
        const ConnectionSettings settings = bench::connectionFrom(parser);
        bool isNumber = false;
        // isNumber stays false for text that is not a number, so "abc" is rejected here instead of
        // becoming a factor of 0.
        const double factor = parser.value(scale).toDouble(&isNumber);
        // The accepted range is above 0 and up to 10: 0.01 passes, 0 and 10.5 are refused.
        if (!isNumber || factor <= 0 || factor > 10)
            throw std::invalid_argument(
                QStringLiteral("Fator de escala inválido: \"%1\" (use um número entre 0 e 10, "
                               "como 0.01).")
                    .arg(parser.value(scale))
                    .toStdString());

        const bench::LibrarySize size = bench::LibrarySize::scaled(factor);
        out << QStringLiteral("%1 títulos, %2 exemplares, %3 alunos, %4 empréstimos em %5")
                   .arg(size.titles)
                   .arg(size.copies)
                   .arg(size.students)
                   .arg(size.loans)
                   .arg(settings.database)
            << Qt::endl;
        QElapsedTimer total;
        total.start();
        qint64 rows = 0;
        // Because the same size and day give the same library, seeding on different days gives
        // different histories.
        bench::seedNewDatabase(settings, parser.isSet(replace), size, QDate::currentDate(),
                               [&](const bench::TableFill& fill) {
                                   // The running sum feeds the total line printed after seeding
                                   // ends.
                                   rows += fill.rows;
                                   // A width of -22 left-aligns the table name in 22 characters,
                                   // so the numeric columns line up. For example, 400000 rows in
                                   // 2.50 s show as 160000 rows per second.
                                   out << QStringLiteral("%1 %2 linhas %3 s %4 linhas/s")
                                              .arg(fill.table, -22)
                                              .arg(fill.rows, 9)
                                              .arg(fill.seconds, 8, 'f', 2)
                                              .arg(fill.seconds > 0 && fill.rows > 0
                                                       ? qint64(fill.rows / fill.seconds)
                                                       : 0,
                                                   9)
                                       << Qt::endl;
                               });
        // Nanoseconds are turned into seconds: 530000000000 ns gives 530.0 s.
        const double seconds = total.nsecsElapsed() / 1e9;
        out << QStringLiteral("total %1 linhas em %2 s (%3 linhas/s)")
                   .arg(rows)
                   .arg(seconds, 0, 'f', 1)
                   .arg(qint64(rows / seconds))
            << Qt::endl;
        return 0;
    } catch (const DatabaseError& e) {
        err << QStringLiteral("Erro no banco de dados: %1").arg(e.text()) << Qt::endl;
    } catch (const std::exception& e) {
        err << QString::fromStdString(e.what()) << Qt::endl;
    }
    // Reached only after one of the handlers above has printed its message.
    return 1;
}
