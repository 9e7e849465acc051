#pragma once

#include "data/backend.h"

#include <QString>

namespace nuvo {

// Everything needed to open the one connection `BASE`.
struct ConnectionSettings {
    Backend backend = Backend::SQLite;
    QString server;      // PostgreSQL host; unused for the embedded database
    int port = 5432;     // PostgreSQL port
    QString workstation; // this workstation's network name, sent as the application name
    QString database;    // PostgreSQL database name, or the SQLite file path
    QString user;
    QString password; // never stored in plain settings
    // Embedded database: make a new, empty file when there is none. Only a deliberate choice sets
    // it, so that a moved or renamed file is never replaced by an empty library.
    bool createIfMissing = false;
};

} // namespace nuvo
