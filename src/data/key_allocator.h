#pragma once

#include "data/database.h"

#include <functional>

namespace nuvo {

// Keys are "highest plus one". On the embedded database a transaction holds the file's write lock
// from its start, so the highest key it reads stays the highest until it stores its row. On the
// shared server each desk draws its key from the table's key sequence, brought up to the highest
// key first when other programs wrote higher ones: desks never draw the same key, and nobody waits
// for another desk's transaction. A key that another program took all the same meets the key's
// unique constraint and is drawn again; any other unique rule that refuses the row reaches the
// caller as it is.
class KeyAllocator {
public:
    explicit KeyAllocator(Database& db) : m_db(db) {}

    // The highest key of `column` in `table` plus one; 1 for an empty table. `scope` is an
    // optional condition ("CodigoTitulo = :t") for keys numbered within a group, with its
    // parameters; `first` is the key an empty group starts from (a range of numbers of its own).
    int next(const QString& table, const QString& column, const QString& scope = {},
             const Params& scopeParams = {}, int first = 1);

    // Runs `insert` with a fresh key until it stores the row; returns the key used. Keys within a
    // scope are the highest of the scope plus one, or `first` for an empty scope.
    int insert(const QString& table, const QString& column, const std::function<void(int)>& insert,
               const QString& scope = {}, const Params& scopeParams = {}, int first = 1);

    static constexpr int attempts = 8;

private:
    int draw(const QString& table, const QString& column, const QString& scope,
             const Params& scopeParams, int first);
    bool taken(const QString& table, const QString& column, int key, const QString& scope,
               const Params& scopeParams);

    Database& m_db;
};

// The statement a key runs out of attempts with: not a unique rule of the row, so nobody takes it
// for one (a copy already lent, a name already registered).
class KeyExhaustedError : public DatabaseError {
public:
    KeyExhaustedError(const QString& table, const QString& column);
};

} // namespace nuvo
