/*
 * Decides whether the main window shows first-steps guidance, by probing tables for any row at
 * all.
 */
#include "shell/first_steps.h"

#include "data/database.h"

namespace nuvo {

namespace {

bool hasRows(Database& db, const char* table) {
    // limit 1 lets the server stop at the first row; next() is true only if one exists.
    return db.exec(QStringLiteral("select 1 from %1 limit 1").arg(QLatin1String(table))).next();
}

} // namespace

bool needsFirstSteps(Database& db) {
    // Short-circuits: the first patron table found with a row ends the probing.
    const bool patrons = hasRows(db, "alu") || hasRows(db, "prof") || hasRows(db, "func");
    return !patrons || !hasRows(db, "bib_titulo");
}

} // namespace nuvo
