#pragma once

#include <QString>
#include <QStringList>

namespace nuvo {

// The call number of a copy as a spine label prints it, one piece under another: the
// classification ("869.0(81)"), the author mark ("S586m") and the volume ("v.2"), each on its
// own line. A piece wider than the spine is broken where the classification has a separator of
// its own ("821.134.3" / "(81)-31"), then after its decimal point, and as a last resort cut.
// Whitespace inside a piece is kept to one space and never starts a line.
QStringList splitCallNumber(const QString& callNumber, int maxLineLength = 10);

// The call number of a label row: classification, author mark and volume, in that order.
QString callNumberOf(const QString& classification, const QString& cutter, const QString& volume);

} // namespace nuvo
