#pragma once

#include <QByteArray>
#include <QString>

namespace nuvo {

// Windows-1252 is the single-byte character set of the stored text, the receipt printer and
// the import files. The conversion is table driven so that it never depends on which codecs
// the Qt build carries.

// Characters that have no Windows-1252 byte become '?' (a surrogate pair counts as one).
QByteArray toCp1252(const QString& text);

// Every byte maps to a character. The five bytes Windows-1252 leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to U+0081, U+008D, U+008F, U+0090 and U+009D, so that
// toCp1252(fromCp1252(bytes)) gives back any byte sequence unchanged.
QString fromCp1252(const QByteArray& bytes);

} // namespace nuvo
