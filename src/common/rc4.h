#pragma once

#include <QByteArray>
#include <QString>

namespace nuvo {

// RC4 with the standard key schedule over a 256-entry state and the standard keystream, no
// bytes dropped. The result has as many bytes as the data; applying it twice with the same key
// gives the data back. Only the first 256 bytes of a longer key take part. Throws
// std::invalid_argument for an empty key, which would leave the data unenciphered.
QByteArray Rc4(const QByteArray& key, const QByteArray& data);

// The token form shared with the payment service and the dashboard: both texts as
// Windows-1252 bytes, enciphered with Rc4, each byte written as two upper-case hex digits.
QString Rc4HexToken(const QString& key, const QString& clearText);

} // namespace nuvo
