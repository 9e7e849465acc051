// The other text routines over typed or stored text: e-mail check, scrambling, digits, replacing,
// cutting and splitting. The input holds their arguments on separate lines.
#include "fuzz_input.h"

#include "common/cp1252.h"
#include "common/text_routines.h"

using namespace nuvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QStringList pieces = fuzz::piecesOf(data, size, 3);
    const QString& first = pieces.at(0);
    const QString& second = pieces.at(1);
    const QString& text = pieces.at(2);

    if (IsValidEmail(text)) {
        const QString checked = text.left(255);
        fuzz::require(checked.count(u'@') == 1 && !checked.contains(u' '), "a valid address", text);
    }

    const QString scrambled = ScrambleText(text, first);
    fuzz::require(first.isEmpty() ? scrambled == text : scrambled.size() == toCp1252(text).size(),
                  "scrambling keeps the length", text);
    // The same call unscrambles: stored user names come back as they were typed.
    if (!first.contains(QChar(0)) && !text.contains(QChar(0)) && !first.isEmpty()) {
        fuzz::require(!scrambled.contains(QChar(0)), "no zero byte in scrambled text", text);
        fuzz::require(ScrambleText(scrambled, first) == fromCp1252(toCp1252(text)),
                      "unscrambling gives the text back", text);
    }

    const QString digits = DigitsOnly(text);
    for (const QChar c : digits)
        fuzz::require(c >= u'0' && c <= u'9', "digits only", text);

    ReplaceAll(text, first, second);
    fuzz::require(ReplaceAll(text, first, first) == text, "replacing a pattern by itself", text);

    if (!first.isEmpty()) {
        const QString before = TextBefore(text, first.front());
        fuzz::require(text.startsWith(before) && !before.contains(first.front()),
                      "the text before a character", text);
    }

    QStringList pieceList;
    SplitAtSeparator(text, first, pieceList);
    fuzz::require(first.isEmpty() || pieceList.size() <= text.count(first) + 1,
                  "at most one piece per separator", text);
    return 0;
}
