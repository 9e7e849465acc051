// A due date typed at the loan desk ("Informar a Data").
#include "fuzz_input.h"

#include "common/date_text.h"

using namespace nuvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = fuzz::textOf(data, size);
    const QDate day = dayFromText(text);
    if (!day.isValid())
        return 0;
    // A day the operator can read back on the screen and on receipts, and that both databases
    // store as a date.
    fuzz::require(day.year() >= 1 && day.year() <= 9999, "a year of four digits", text);
    fuzz::require(dayFromText(dayText(day)) == day, "the day reads back as shown", text);
    return 0;
}
