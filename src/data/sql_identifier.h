#pragma once

#include <QString>

namespace nuvo {

// A name as an SQL statement must write it to mean exactly that name: in double quotes, inner
// quotes doubled. Unquoted, both servers would read "BIBLIOTECARIO" as bibliotecario, and a name
// with a space or a quote would not parse at all.
QString quotedIdentifier(QString name);

} // namespace nuvo
