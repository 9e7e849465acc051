/*
 * Wraps a name in double quotes, doubling any quote inside it.
 */
#include "data/sql_identifier.h"

namespace nuvo {

QString quotedIdentifier(QString name) {
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace nuvo
