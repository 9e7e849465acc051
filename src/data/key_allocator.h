#pragma once

#include "data/database.h"

#include <functional>

namespace nuvo {

// Keys are "highest plus one", read just before the insert. Two workstations can read the same
// highest key at the same moment; the second insert then meets the key's unique constraint and
// is tried again with a fresh key instead of showing the raw key error.
class KeyAllocator {
public:
    explicit KeyAllocator(Database& db) : m_db(db) {}

    // The next key of `column` in `table`; 1 for an empty table. `scope` is an optional condition
    // ("CodigoTitulo = :t") for keys numbered within a group, with its parameters.
    int next(const QString& table, const QString& column, const QString& scope = {},
             const Params& scopeParams = {});

    // Runs `insert` with the next key until it stores the row; returns the key used.
    int insert(const QString& table, const QString& column, const std::function<void(int)>& insert,
               const QString& scope = {}, const Params& scopeParams = {});

    static constexpr int attempts = 8;

private:
    Database& m_db;
};

} // namespace nuvo
