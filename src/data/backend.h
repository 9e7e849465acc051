#pragma once

#include <QString>

namespace nuvo {

// The two kinds of database the client runs on.
enum class Backend { SQLite, PostgreSQL };

QString backendName(Backend backend);
Backend backendFromName(const QString& name); // unknown names mean the embedded database

} // namespace nuvo
