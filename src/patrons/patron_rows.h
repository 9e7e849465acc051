#pragma once

#include "data/database.h"

#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace nuvo {

class Prompter;

// One patron row by column name, as the record dialogs edit it.
using PatronValues = QVariantMap;

// What the patron tables share: reading a row's columns, storing edits only over the row as it
// was read (a change made meanwhile at another desk is never overwritten), and reading the code
// typed into a "Código" search.
namespace patron_rows {

// The row of `table` whose `keyColumn` is `key`, with `columns` (a fixed list of the caller's,
// never typed text) and the key itself; none when there is no such row. Empty text reads as an
// empty string.
std::optional<PatronValues> read(Database& db, const QString& table, const QString& keyColumn,
                                 const QVariant& key, const QStringList& columns);

// A value as stored: empty text and empty bytes are kept as null.
QVariant stored(const QVariant& value);

// Rewrites `columns` of the row with `values`, only where every one of them still holds what
// `before` read; `derived` columns (search keys) are written along without being compared. False
// when the row was changed or deleted meanwhile.
bool updateAsRead(Database& db, const QString& table, const QString& keyColumn, const QVariant& key,
                  const QStringList& columns, const PatronValues& values,
                  const PatronValues& before, const PatronValues& derived = {});

// Inserts a row whose key the database assigns; returns that key.
int insertNumbered(Database& db, const QString& table, const QString& keyColumn,
                   const QStringList& columns, const PatronValues& values);

// The code typed into a "Código" search; none, after a message, when it is not a whole number
// that a code can be (empty, or too large).
std::optional<int> searchCode(Prompter& prompter, const QString& text);

} // namespace patron_rows

} // namespace nuvo
