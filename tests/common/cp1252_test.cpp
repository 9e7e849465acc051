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

// The bytes 0x80-0x9F are where Windows-1252 differs from Latin-1: every one, both ways. The five
// bytes with no character stand for the C1 control of the same number.
TEST(Cp1252, EveryByteFrom0x80To0x9FMapsBothWays) {
    const char16_t characters[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
    };
    for (int i = 0; i < 32; ++i) {
        const QByteArray byte(1, static_cast<char>(0x80 + i));
        const QString character(QChar(characters[i]));
        EXPECT_EQ(nuvo::fromCp1252(byte), character) << std::hex << 0x80 + i;
        EXPECT_EQ(nuvo::toCp1252(character), byte) << std::hex << 0x80 + i;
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
