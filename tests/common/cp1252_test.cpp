#include "common/cp1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = nuvo::fromCp1252(all);
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(nuvo::toCp1252(text), all);
}

struct ByteCase {
    unsigned char byte;
    char16_t character;
};

TEST(Cp1252, BytesMapToTheirWindows1252Characters) {
    const std::vector<ByteCase> cases = {
        {0x00, 0x0000}, {0x41, u'A'},   {0x7F, 0x007F}, {0x80, u'€'}, {0x81, 0x0081}, {0x8A, u'Š'},
        {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x96, u'–'}, {0x9D, 0x009D}, {0x9F, u'Ÿ'},
        {0xA0, 0x00A0}, {0xBA, u'º'},   {0xE7, u'ç'},   {0xFF, u'ÿ'},
    };
    for (const ByteCase& c : cases) {
        const QByteArray byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(nuvo::fromCp1252(byte), QString(QChar(c.character))) << int(c.byte);
        EXPECT_EQ(nuvo::toCp1252(QString(QChar(c.character))), byte) << int(c.byte);
    }
}

TEST(Cp1252, CharactersOutsideTheSetBecomeQuestionMarks) {
    const std::vector<std::pair<QString, QByteArray>> cases = {
        {QStringLiteral(u"a€b"), QByteArray("a\200b")}, // represented
        {QStringLiteral(u"日本"), QByteArray("??")},    // outside the set
        {QStringLiteral(u"x😀y"), QByteArray("x?y")},    // one surrogate pair, one byte
        {QString(QChar(0x0080)), QByteArray("?")},      // C1 control whose byte means '€'
        {QString(QChar(0x0100)), QByteArray("?")},      // Latin Extended-A
        {QString(), QByteArray()},                      // nothing
    };
    for (const auto& [text, bytes] : cases)
        EXPECT_EQ(nuvo::toCp1252(text), bytes) << text.toStdString();
}

} // namespace
