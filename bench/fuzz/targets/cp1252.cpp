// Windows-1252 both ways: bytes of import files and the printer, and any text to store or print.
#include "fuzz_input.h"

#include "common/cp1252.h"

using namespace nuvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString decoded = fromCp1252(bytes);
    fuzz::require(decoded.size() == bytes.size(), "one character per byte");
    fuzz::require(toCp1252(decoded) == bytes, "every byte comes back");

    // The same input read as UTF-16 units, lone surrogates included.
    const QString units(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
    const QByteArray encoded = toCp1252(units);
    fuzz::require(encoded.size() <= units.size(), "at most one byte per character");
    fuzz::require(toCp1252(fromCp1252(encoded)) == encoded, "encoded text reads back");
    return 0;
}
