// The search key of names and titles, built from whatever the operator types.
#include "fuzz_input.h"

#include "common/cp1252.h"
#include "common/text_routines.h"

using namespace nuvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = fuzz::textOf(data, size);
    const QString key = NormalizeText(text);
    fuzz::require(key.size() <= toCp1252(text).size(), "a key no longer than the text", text);
    // Upper-case printable ASCII only: no '?', no lower case, none of "_-=".
    for (const QChar c : key) {
        const bool printable = c >= u' ' && c <= u'~';
        fuzz::require(printable && c != u'?' && !(c >= u'a' && c <= u'z') && c != u'_' &&
                          c != u'-' && c != u'=',
                      "a character outside the key's set", text);
    }
    NormalizeText(key);
    return 0;
}
