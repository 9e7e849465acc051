/*
 * Implements RC4 over byte arrays and the hex token built on it. The key schedule turns the key
 * into a permutation of the 256 byte values, and each data byte is then XOR-ed with the next
 * keystream byte drawn from that state.
 */
#include "common/rc4.h"

#include "common/cp1252.h"

#include <array>
#include <numeric>
#include <stdexcept>
#include <utility>

namespace nuvo {

QByteArray Rc4(const QByteArray& key, const QByteArray& data) {
    if (key.isEmpty())
        throw std::invalid_argument("RC4 needs a key of at least one byte");

    std::array<unsigned char, 256> state{};
    std::iota(state.begin(), state.end(), 0);
    unsigned char j = 0;
    // The key repeats cyclically: with a 3-byte key, state index 5 uses key byte 2. Keys longer
    // than 256 bytes never reach their later bytes.
    for (std::size_t i = 0; i < state.size(); ++i) {
        const auto keyByte =
            static_cast<unsigned char>(key.at(static_cast<qsizetype>(i) % key.size()));
        j = static_cast<unsigned char>(j + state[i] + keyByte);
        std::swap(state[i], state[j]);
    }

    QByteArray out(data.size(), Qt::Uninitialized);
    unsigned char i = 0;
    j = 0;
    for (qsizetype n = 0; n < data.size(); ++n) {
        ++i;
        j += state[i];
        std::swap(state[i], state[j]);
        const unsigned char keystream = state[static_cast<unsigned char>(state[i] + state[j])];
        out[n] = static_cast<char>(static_cast<unsigned char>(data.at(n)) ^ keystream);
    }
    return out;
}

QString Rc4HexToken(const QString& key, const QString& clearText) {
    return QString::fromLatin1(Rc4(toCp1252(key), toCp1252(clearText)).toHex().toUpper());
}

} // namespace nuvo
