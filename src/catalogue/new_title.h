#pragma once

#include "data/database.h"

#include <functional>

namespace nuvo {

class Session;

// The key and the public number of a new title: TitleRecords saves a title typed in the window,
// TitleReplication a copy of one.
class NewTitle {
public:
    explicit NewTitle(Session& session);

    // Stores one new title through `insert`, which receives the key and the title number to
    // write; `numeroTitulo` keeps a number already given, 0 draws the next one. Runs inside the
    // caller's transaction when there is one. Returns the key.
    int store(const std::function<void(int codigoTitulo, int numeroTitulo)>& insert,
              int numeroTitulo = 0);

private:
    Database& m_db;
};

} // namespace nuvo
