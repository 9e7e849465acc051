/*
 * Reads and adds rows of the `gcidades` table. add trims the name and stores it through the shared
 * numbered insert, which returns the key the database assigned.
 */
#include "patrons/cities.h"

#include "patrons/patron_rows.h"

namespace nuvo {

QStringList Cities::names() {
    QStringList found;
    QSqlQuery q = m_db.exec(QStringLiteral("select nome from gcidades\norder by nome"));
    while (q.next())
        found << q.value(0).toString();
    return found;
}

std::optional<int> Cities::add(const QString& nome) {
    // A name made only of spaces counts as empty, so a blank city is never stored.
    if (nome.trimmed().isEmpty())
        return std::nullopt;
    return patron_rows::insertNumbered(m_db, QStringLiteral("gcidades"), QStringLiteral("id"),
                                       {QStringLiteral("nome")},
                                       {{QStringLiteral("nome"), nome.trimmed()}});
}

} // namespace nuvo
