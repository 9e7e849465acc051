/*
 * Checks Rc4 and Rc4HexToken. Rc4 is a byte stream cipher taking a key and data; it is compared
 * with known key, plaintext and cipher triples, and its symmetry, its 256-byte key limit and its
 * refusal of an empty key are tested. Rc4HexToken converts key and text to Windows-1252 bytes and
 * returns the Rc4 result as upper-case hex, so it gives two hex digits per character.
 */
#include "common/cp1252.h"
#include "common/rc4.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct Vector {
    const char* key;
    const char* plainText;
    const char* cipherHex;
};

TEST(Rc4, PublishedVectors) {
    const std::vector<Vector> vectors = {
        {"Key", "Plaintext", "BBF316E8D940AF0AD3"},
        {"Wiki", "pedia", "1021BF0420"},
        {"Secret", "Attack at dawn", "459448701A190F4FA514250A38D4"},
    };
    for (const Vector& v : vectors) {
        // The byte form and the hex-token form must both match the same hex for each triple.
        EXPECT_EQ(nuvo::Rc4(v.key, v.plainText).toHex().toUpper(), QByteArray(v.cipherHex))
            << v.key;
        EXPECT_EQ(nuvo::Rc4HexToken(QString::fromLatin1(v.key), QString::fromLatin1(v.plainText)),
                  QString::fromLatin1(v.cipherHex))
            << v.key;
    }
}

TEST(Rc4, KeystreamOfFortyBitKeyStartsWithoutDroppedBytes) {
    const QByteArray key = QByteArray::fromHex("0102030405");
    // Sixteen zero bytes give the keystream itself, because XOR with zero leaves each keystream
    // byte unchanged.
    EXPECT_EQ(nuvo::Rc4(key, QByteArray(16, '\0')).toHex(),
              QByteArray("b2396305f03dc027ccc3524a0a1118a8"));
}

TEST(Rc4, DecipheringIsEnciphering) {
    const QByteArray key("14-char secret");
    // The explicit length of 23 takes exactly the characters of the literal.
    const QByteArray data("20240229#servidor#banco", 23);
    const QByteArray cipher = nuvo::Rc4(key, data);
    EXPECT_EQ(cipher.size(), data.size());
    EXPECT_NE(cipher, data);
    // The same key applied to the cipher gives the data back.
    EXPECT_EQ(nuvo::Rc4(key, cipher), data);
    // Empty data gives an empty result when the key is not empty.
    EXPECT_TRUE(nuvo::Rc4(key, QByteArray()).isEmpty());
}

TEST(Rc4, OnlyTheFirst256KeyBytesCount) {
    QByteArray longKey;
    for (int i = 0; i < 300; ++i)
        longKey.append(static_cast<char>('A' + i % 26));
    QByteArray otherTail = longKey;
    // Only byte 280 differs, past the first 256, so both keys give the same cipher.
    otherTail[280] = '#';
    const QByteArray data("clear text");
    EXPECT_EQ(nuvo::Rc4(longKey, data), nuvo::Rc4(otherTail, data));
    EXPECT_EQ(nuvo::Rc4(longKey, data), nuvo::Rc4(longKey.left(256), data));
}

TEST(Rc4, EmptyKeyIsRefused) {
    EXPECT_THROW(nuvo::Rc4(QByteArray(), "data"), std::invalid_argument);
}

TEST(Rc4HexToken, EnciphersWindows1252BytesAsUpperCaseHex) {
    const QString key = QStringLiteral("chave-do-pix!!");
    const QString clearText = QStringLiteral(u"Conceição€");
    const QString token = nuvo::Rc4HexToken(key, clearText);
    // Ten characters give ten bytes and twenty hex digits; ç, ã and € each fit in one Windows-1252
    // byte.
    EXPECT_EQ(token.size(), 2 * clearText.size()); // one byte per character
    EXPECT_EQ(token, token.toUpper());
    EXPECT_EQ(QByteArray::fromHex(token.toLatin1()),
              nuvo::Rc4(nuvo::toCp1252(key), nuvo::toCp1252(clearText)));
    // Eight characters give sixteen hex digits.
    EXPECT_EQ(nuvo::Rc4HexToken(key, QStringLiteral("29022024")).size(), 16);
}

} // namespace
