// The list of accession numbers typed in the labels window ("1, 5, 9-12"): read into runs of
// numbers, or refused with a message, whatever is typed.
#include "fuzz_input.h"

#include "reports/labels/accession_list.h"

#include <QRegularExpression>

using namespace nuvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = fuzz::textOf(data, size);
    const AccessionList list = AccessionList::parse(text);
    if (!list.isValid()) {
        fuzz::require(list.intervals().isEmpty(), "a refused list has no numbers", text);
        return 0;
    }
    fuzz::require(!list.intervals().isEmpty(), "an accepted list has numbers", text);
    fuzz::require(text.count(QLatin1Char(',')) < AccessionList::maxItems, "the item cap", text);
    for (qsizetype i = 0; i < list.intervals().size(); ++i) {
        const AccessionInterval& run = list.intervals().at(i);
        fuzz::require(0 <= run.first && run.first <= run.last, "runs go upwards", text);
        if (i > 0)
            fuzz::require(qint64(list.intervals().at(i - 1).last) + 1 < run.first,
                          "runs ascend apart from each other", text);
    }
    // Only digits, commas, hyphens and spaces get through: nothing else could reach a statement.
    static const QRegularExpression allowed(QStringLiteral("^[\\s0-9,-]*$"));
    fuzz::require(allowed.match(text).hasMatch(), "only numbers and separators accepted", text);
    return 0;
}
