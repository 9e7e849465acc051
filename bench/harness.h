#pragma once

#include "core/declining_prompter.h"
#include "statement_profile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QTextStream;

namespace nuvo {
class Session;
}

namespace nuvo::bench {

// What every operation works with: the seeded library's session (signed in as the bench's
// operator, its workstation settings in a folder of its own) and that folder.
struct BenchContext {
    Session& session;
    // On a seeded library the operations show nothing: anything it keeps is an error of the run.
    DecliningPrompter& prompter;
    QString folder;
};

// One measured operation. Each iteration times the program's own code path and then its floor
// (the least statements with the same database effect, prepared once), each between an untimed
// prepare and an untimed restore that leaves the database as it was found.
class Probe {
public:
    enum class Side { Code, Floor };
    virtual ~Probe() = default;
    virtual void prepare(Side) {}
    virtual void run() = 0;
    virtual void floor() = 0;
    virtual void restore(Side) {}
};

// A probe that fails says so by throwing.
class ProbeError : public std::runtime_error {
public:
    explicit ProbeError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

struct Operation {
    QString name;
    // Builds the probe (untimed): finds its rows, opens its desk, prepares its floor statements.
    std::function<std::unique_ptr<Probe>(BenchContext&)> make;
};

// One line registers an operation: {operation<CheckoutProbe>("checkout")}, or with arguments
// passed on to the probe's constructor after the context.
template <typename P, typename... Args> Operation operation(const char* name, Args... args) {
    return {QString::fromLatin1(name), [args...](BenchContext& context) -> std::unique_ptr<Probe> {
                return std::make_unique<P>(context, args...);
            }};
}

// Milliseconds of the timed iterations of one operation, of its code path and of its floor.
struct Timings {
    QString operation;
    QString backend;
    std::vector<double> code;
    std::vector<double> floor;
    QStringList errors;
    // The statements of the code path, when profiled.
    std::vector<StatementProfile::Entry> statements;

    double percentile(const std::vector<double>& sorted, double fraction) const;
};

// Runs each operation (all of them when `only` is empty, else those whose name contains it):
// `warmup` iterations left out, then `iterations` timed ones. An operation stops at its first
// error, which its Timings keep; the others still run. With a profile, the statements of the
// timed code paths are recorded too.
std::vector<Timings> runOperations(const std::vector<Operation>& operations, BenchContext& context,
                                   int iterations, int warmup, const QString& only,
                                   StatementProfile* profile, QTextStream& progress);

// The table: operation, backend, n, p50, p95, max, floor p50, floor p95, ratio (p95 over the
// floor's p95), in milliseconds; then the costliest statements of each profiled operation.
void printTable(QTextStream& out, const std::vector<Timings>& results);
// The same figures as a JSON array, one object per operation.
QByteArray toJson(const std::vector<Timings>& results);

} // namespace nuvo::bench
