/*
 * Builds one select for the chosen drop-down list and reads each row as a code and name pair, in
 * the statement's order. Every list except the areas sorts by its `Descricao` passed through the
 * dialect's `caseless` expression. Areas have no name column here: their hierarchical code is the
 * shown text and the sort key, with `CodigoArea` breaking ties between equal codes.
 */
#include "catalogue/title_lookups.h"

#include "data/database.h"
#include "data/dialect.h"

namespace nuvo {

QList<std::pair<int, QString>> readLookup(Database& db, TitleLookup lookup) {
    const Dialect& d = db.dialect();
    QString sql;
    switch (lookup) {
    case TitleLookup::MaterialTypes:
        sql = QStringLiteral("select CodigoTipoTitulo, Descricao from bib_tipotitulo order by %1")
                  .arg(d.caseless(QStringLiteral("Descricao")));
        break;
    case TitleLookup::Areas:
        sql = QStringLiteral("select CodigoArea, CodigoHierarquico from bib_area order by "
                             "CodigoHierarquico, CodigoArea");
        break;
    case TitleLookup::Collections:
        sql = QStringLiteral("select CodigoColecao, Descricao from bib_colecao order by %1")
                  .arg(d.caseless(QStringLiteral("Descricao")));
        break;
    case TitleLookup::Languages:
        sql = QStringLiteral("select CodigoIdioma, Descricao from bib_idioma order by %1")
                  .arg(d.caseless(QStringLiteral("Descricao")));
        break;
    case TitleLookup::Locations:
        sql = QStringLiteral("select CodigoLocalizacao, Descricao from bib_localizacao order by %1")
                  .arg(d.caseless(QStringLiteral("Descricao")));
        break;
    case TitleLookup::Origins:
        sql = QStringLiteral("select CodigoOrigem, Descricao from bib_origem order by %1")
                  .arg(d.caseless(QStringLiteral("Descricao")));
        break;
    }
    QList<std::pair<int, QString>> rows;
    // A null code or text in a row reads as 0 or an empty string through `toInt` and `toString`.
    QSqlQuery q = db.exec(sql);
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString()});
    return rows;
}

} // namespace nuvo
