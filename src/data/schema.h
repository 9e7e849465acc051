#pragma once

#include <span>

namespace nuvo {

class Database;

// Brings a database up to date at every start: creates the missing tables, adds missing columns,
// indexes and the helper functions, then the reference rows a new library needs. Running it again
// changes nothing.
void updateSchema(Database& db);

// The reference rows: patron kinds, copy statuses, the library profile row 1, a parameters row,
// a payment-settings row and one loan term per patron kind. Only missing rows are added.
void insertReferenceRows(Database& db);
// The tables insertReferenceRows writes to.
std::span<const char* const> referenceRowTables();

} // namespace nuvo
