// Printer control codes as a workstation's settings hold them ("#27#69").
#include "fuzz_input.h"

#include "common/cp1252.h"
#include "common/text_routines.h"

using namespace nuvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = fuzz::textOf(data, size);
    try {
        const QByteArray bytes = toCp1252(DecodeCharCodes(text));
        // One byte per '#', and nothing at all without one.
        fuzz::require(bytes.size() == text.count(u'#'), "one byte per code", text);
        // Takes the codes after the first '#', so "#27#69" gives "27" and "69" and any text before
        // it is dropped. Without a '#' the bytes are empty and the loop below does not run.
        const QStringList codes = text.mid(text.indexOf(u'#') + 1).split(u'#');
        for (qsizetype i = 0; i < bytes.size(); ++i)
            fuzz::require(static_cast<unsigned char>(bytes.at(i)) == (codes.at(i).toInt() & 0xFF),
                          "the low byte of the code", text);
    } catch (const CharCodeError& e) {
        // A refused code must carry this message; any other exception escapes and counts as a
        // crash.
        fuzz::require(e.message().startsWith(QStringLiteral("Código de caractere inválido")),
                      "the message of a bad code", e.message());
    }
    return 0;
}
