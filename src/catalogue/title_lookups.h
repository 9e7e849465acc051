#pragma once

#include <QList>
#include <QString>
#include <utility>

namespace nuvo {

class Database;

// The lists a title's drop-downs choose from.
enum class TitleLookup {
    MaterialTypes, // `bib_tipotitulo`
    Areas,         // `bib_area`, shown by their hierarchical code
    Collections,   // `bib_colecao`
    Languages,     // `bib_idioma`
    Locations,     // `bib_localizacao`, where copies are shelved
    Origins,       // `bib_origem`, how copies were acquired
};

// The entries of a list (code and name) in the order its drop-down shows them. A failed statement
// throws DatabaseError.
QList<std::pair<int, QString>> readLookup(Database& db, TitleLookup lookup);

} // namespace nuvo
