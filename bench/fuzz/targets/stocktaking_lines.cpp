// A collector's file read into a stocktaking: its lines, and the accession number of each.
#include "fuzz_input.h"

#include "stocktaking/stocktaking_import.h"

#include <QByteArray>

using namespace nuvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = StocktakingImport::lines(bytes);
    // An empty file gives no lines, and any non-empty file gives at least one.
    fuzz::require(lines.isEmpty() == bytes.isEmpty(), "only an empty file has no line");
    for (const QString& line : lines) {
        fuzz::require(!line.contains(u'\n'), "one line at a time", line);
        QString error;
        const std::optional<int> number = StocktakingImport::number(line, &error);
        const QString digits = StocktakingImport::numberText(line);
        // Each line has three outcomes: no digits means it is skipped without an error, a number
        // means it equals the digits, and otherwise it is refused with a message.
        if (digits.isEmpty()) {
            fuzz::require(!number && error.isEmpty(), "a line without digits is skipped", line);
        } else if (number) {
            fuzz::require(*number >= 0 && error.isEmpty(), "a stored number", line);
            // The comparison is done as long long, so a digit string too large for int can only
            // pass by being refused, never by a wrapped value.
            fuzz::require(qlonglong(*number) == digits.toLongLong(),
                          "the number is the line's digits", line);
        } else {
            fuzz::require(error.startsWith(QStringLiteral("Registro ")),
                          "a refused number says why", line);
        }
    }
    return 0;
}
