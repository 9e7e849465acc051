#pragma once

#include "data/dialect.h"

#include <QString>
#include <vector>

namespace nuvo {

// One table of the library database. The body lists one column per line (name first), then its
// constraints; types use the placeholders that the dialect expands.
struct TableDefinition {
    QString name;
    QString body;
};

const std::vector<TableDefinition>& schemaTables();
// Indexes and the other statements that follow the tables; each is safe to run again.
const std::vector<QString>& schemaIndexes();
// The search keys that titles are found by any part of: each gets a substring index where the
// database can have one.
const std::vector<SubstringColumn>& schemaSubstringColumns();
// The one of a table among them.
const SubstringColumn& schemaSubstringColumn(const QString& table);

} // namespace nuvo
