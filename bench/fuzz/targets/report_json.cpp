// Report and label templates as the JSON text their tables store.
#include "fuzz_input.h"

#include "reports/engine/report_error.h"
#include "reports/engine/report_json.h"

using namespace nuvo;
using namespace nuvo::report;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = fuzz::textOf(data, size);
    Report loaded;
    try {
        loaded = reportFromJson(text);
    } catch (const ReportError& e) {
        fuzz::require(e.text().startsWith(QStringLiteral("Modelo de relatório inválido: ")),
                      "the message of a bad template", e.text());
        return 0;
    }
    // Whatever loads is stored again as it was loaded.
    const QString stored = reportToJson(loaded);
    try {
        fuzz::require(reportFromJson(stored) == loaded, "a loaded template round trips", stored);
    } catch (const ReportError& e) {
        fuzz::require(false, "a stored template loads again", e.text());
    }
    return 0;
}
