#pragma once

#include "data/connection_settings.h"

#include <QString>
#include <vector>

namespace nuvo {

class ConnectionStore;
class Database;

// The rows of one table on both sides once the library has moved.
struct MovedTable {
    QString table;
    qint64 sourceRows = 0;
    qint64 targetRows = 0;
};

struct LibraryMoveResult {
    bool moved = false;
    // Why nothing moved, in Portuguese for the operator; empty once moved.
    QString message;
    std::vector<MovedTable> tables;
};

// Moves an embedded library onto a shared server when a second desk arrives: the server's
// database must hold no library yet. Empty, only built by the schema step, or holding only the
// starting lists of a new library nobody has started, it takes the move; those rows give way to
// the moved library's. The library's own schema is built there first (tables, indexes, key
// sequences), then every table of the library is copied row by row with its keys, pictures
// included, and the rows are counted table by table on both sides; the sequences then continue
// after the highest key moved. All of it is one transaction on the server, so a refusal or a
// failure midway leaves the server's database as it was. The embedded file is only read and
// stays as it is, as the backup of the library.
class LibraryMove {
public:
    LibraryMove(Database& source, Database& target);

    // Why the target may not take the library, or empty when it may.
    QString refusal();
    LibraryMoveResult run();

private:
    void copyTables(std::vector<MovedTable>& tables);
    void copyTable(const QString& table, const QStringList& columns);
    void continueSequencesAfterMovedKeys();
    QString targetRefusal();
    QString extensionRefusal();

    Database& m_source;
    Database& m_target;
};

// Opens both databases and moves the library; the result says what happened.
LibraryMoveResult moveLibrary(const ConnectionSettings& embedded, const ConnectionSettings& server);

// Points this workstation at the server, as the connection dialog stores it, so that the next
// start opens the moved library.
void pointWorkstationAtServer(ConnectionStore& store, const ConnectionSettings& server);

} // namespace nuvo
