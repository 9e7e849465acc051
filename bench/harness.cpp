/*
 * Drives the benchmark. Each Operation builds its Probe once. Every iteration then times the
 * probe's code path and its floor, each between an untimed prepare and restore, and the prompter
 * is checked after every step. Warm-up samples are dropped. The kept samples are sorted so the
 * nearest-rank percentiles can index them directly, and the same Timings feed both the aligned
 * text table and the JSON array. When a StatementProfile is given, it records statements only
 * while a kept code step runs.
 */
#include "harness.h"

#include "core/session.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace nuvo::bench {

// Expects the vector already sorted, as runOperations leaves it; an empty vector gives 0, which
// the table and the JSON then show.
double Timings::percentile(const std::vector<double>& sorted, double fraction) const {
    if (sorted.empty())
        return 0;
    // Nearest rank: the smallest value with at least `fraction` of the values at or below it.
    const auto rank = size_t(std::ceil(fraction * double(sorted.size())));
    // With 10 values and fraction 0.5, ceil(5.0) is 5 and sorted[4] is returned; fraction 0 gives
    // rank 0, which the clamp lifts to 1, so the smallest value.
    return sorted[std::clamp(rank, size_t(1), sorted.size()) - 1];
}

namespace {

using Clock = std::chrono::steady_clock;

// steady_clock is monotonic, so a change of the wall clock during a run cannot distort a sample.
double timedMilliseconds(const std::function<void()>& work) {
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Whatever the code showed is an error: the seeded rows are chosen so that nothing is refused.
void requireNothingShown(DecliningPrompter& prompter, const char* where) {
    const QStringList shown = prompter.takeShown();
    if (!shown.isEmpty())
        throw ProbeError(QStringLiteral("%1 mostrou: %2")
                             .arg(QLatin1String(where), shown.join(QLatin1String(" / "))));
}

// The probe is made once, untimed, and destroyed when measure returns or throws. Any throw ends
// the whole operation. With warmup 2 and iterations 5, seven iterations run, and the last five
// samples of each side are kept.
void measure(const Operation& operation, BenchContext& context, int iterations, int warmup,
             StatementProfile* profile, Timings& timings) {
    std::unique_ptr<Probe> probe = operation.make(context);
    requireNothingShown(context.prompter, "preparo");
    for (int i = 0; i < warmup + iterations; ++i) {
        for (Probe::Side side : {Probe::Side::Code, Probe::Side::Floor}) {
            probe->prepare(side);
            requireNothingShown(context.prompter, "preparo");
            const bool code = side == Probe::Side::Code;
            // Recording covers only the timed code step of kept iterations and is switched off
            // right after, so prepare, restore, the floor and warm-up never reach the profile.
            if (profile)
                profile->setRecording(code && i >= warmup);
            const double ms = timedMilliseconds([&] { code ? probe->run() : probe->floor(); });
            if (profile)
                profile->setRecording(false);
            requireNothingShown(context.prompter, code ? "operação" : "piso");
            probe->restore(side);
            requireNothingShown(context.prompter, "restauração");
            if (i >= warmup)
                (code ? timings.code : timings.floor).push_back(ms);
        }
    }
}

QString millis(double value) {
    return QString::number(value, 'f', 3);
}

} // namespace

// All operations share one context, so what one leaves behind reaches the next unless it is
// cleaned up below.
std::vector<Timings> runOperations(const std::vector<Operation>& operations, BenchContext& context,
                                   int iterations, int warmup, const QString& only,
                                   StatementProfile* profile, QTextStream& progress) {
    std::vector<Timings> results;
    const QString backend = backendName(context.session.BASE.backend());
    for (const Operation& operation : operations) {
        // only is a substring test: "checkout" selects just that operation, and an empty only
        // selects all of them.
        if (!only.isEmpty() && !operation.name.contains(only))
            continue;
        Timings timings;
        timings.operation = operation.name;
        timings.backend = backend;
        progress << operation.name << "..." << Qt::endl;
        try {
            measure(operation, context, iterations, warmup, profile, timings);
        } catch (const DatabaseError& e) {
            timings.errors << e.text();
        } catch (const std::exception& e) {
            timings.errors << QString::fromStdString(e.what());
        }
        // A failed step may leave a transaction open; the next operation starts clean.
        while (context.session.BASE.inTransaction())
            context.session.BASE.rollback();
        // percentile and the max column, read as back(), rely on this sort; samples taken before
        // an error are kept and sorted like the rest.
        std::sort(timings.code.begin(), timings.code.end());
        std::sort(timings.floor.begin(), timings.floor.end());
        // Taking the statements after each operation leaves the profile empty for the next one.
        if (profile)
            timings.statements = profile->take();
        results.push_back(std::move(timings));
    }
    return results;
}

void printTable(QTextStream& out, const std::vector<Timings>& results) {
    const QStringList heading = {
        QStringLiteral("operation"), QStringLiteral("backend"),   QStringLiteral("n"),
        QStringLiteral("p50"),       QStringLiteral("p95"),       QStringLiteral("max"),
        QStringLiteral("floor p50"), QStringLiteral("floor p95"), QStringLiteral("ratio")};
    std::vector<QStringList> rows{heading};
    for (const Timings& t : results) {
        const double floor95 = t.percentile(t.floor, 0.95);
        const double code95 = t.percentile(t.code, 0.95);
        // The ratio cell is empty when the floor's p95 is 0, as when there are no floor samples; a
        // p95 of 3.0 over a floor p95 of 1.5 prints 2.0.
        rows.push_back({t.operation, t.backend, QString::number(t.code.size()),
                        millis(t.percentile(t.code, 0.5)), millis(code95),
                        millis(t.code.empty() ? 0 : t.code.back()),
                        millis(t.percentile(t.floor, 0.5)), millis(floor95),
                        floor95 > 0 ? QString::number(code95 / floor95, 'f', 1) : QString()});
    }
    // Each width is the longest cell of its column, heading included; the two text columns are
    // left-aligned and the numbers right-aligned.
    std::vector<qsizetype> widths(heading.size(), 0);
    for (const QStringList& row : rows)
        for (qsizetype c = 0; c < row.size(); ++c)
            widths[size_t(c)] = std::max(widths[size_t(c)], row[c].size());
    for (const QStringList& row : rows) {
        QStringList cells;
        for (qsizetype c = 0; c < row.size(); ++c)
            cells << (c < 2 ? row[c].leftJustified(widths[size_t(c)])
                            : row[c].rightJustified(widths[size_t(c)]));
        out << cells.join(QLatin1String("  ")) << '\n';
    }
    out << "(milliseconds; ratio = p95 / floor p95)" << '\n';
    for (const Timings& t : results)
        for (const QString& error : t.errors)
            out << "ERROR " << t.operation << ": " << error << '\n';
    // At most the first six entries of each operation are printed, their milliseconds and calls
    // divided by the number of timed code iterations, and the SQL cut to 150 characters.
    constexpr size_t shownStatements = 6;
    for (const Timings& t : results) {
        // Skipping operations with no code samples also keeps n from being 0 in the divisions.
        if (t.statements.empty() || t.code.empty())
            continue;
        const double n = double(t.code.size());
        out << '\n' << t.operation << " (ms per iteration, statements per iteration, SQL):\n";
        for (size_t i = 0; i < std::min(shownStatements, t.statements.size()); ++i) {
            const StatementProfile::Entry& e = t.statements[i];
            out << QStringLiteral("%1 %2  %3")
                       .arg(e.milliseconds / n, 9, 'f', 3)
                       .arg(double(e.calls) / n, 6, 'f', 1)
                       .arg(e.sql.left(150))
                << '\n';
        }
    }
    out.flush();
}

// Carries the table's figures unformatted; a missing ratio, and max with no code samples, are
// written as 0.0.
QByteArray toJson(const std::vector<Timings>& results) {
    QJsonArray array;
    for (const Timings& t : results) {
        const double floor95 = t.percentile(t.floor, 0.95);
        const double code95 = t.percentile(t.code, 0.95);
        array.append(QJsonObject{{QStringLiteral("operation"), t.operation},
                                 {QStringLiteral("backend"), t.backend},
                                 {QStringLiteral("n"), qint64(t.code.size())},
                                 {QStringLiteral("p50_ms"), t.percentile(t.code, 0.5)},
                                 {QStringLiteral("p95_ms"), code95},
                                 {QStringLiteral("max_ms"), t.code.empty() ? 0.0 : t.code.back()},
                                 {QStringLiteral("floor_p50_ms"), t.percentile(t.floor, 0.5)},
                                 {QStringLiteral("floor_p95_ms"), floor95},
                                 {QStringLiteral("ratio"), floor95 > 0 ? code95 / floor95 : 0.0},
                                 {QStringLiteral("errors"), QJsonArray::fromStringList(t.errors)}});
    }
    return QJsonDocument(array).toJson();
}

} // namespace nuvo::bench
