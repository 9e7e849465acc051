#pragma once

#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace nuvo {

// A query whose rows were all read from the server and are kept here, so that the statement
// that produced them can be run again (or another one run) while they are still being read.
// Reads back as any query does: next(), value(), record(), size(), numRowsAffected().
QSqlQuery bufferedCopy(QSqlQuery& source);

} // namespace nuvo
