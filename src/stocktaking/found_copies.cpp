/*
 * Lists, counts and adds the copy numbers registered in one stocktaking (m_inventario) in
 * BIB_InventarioItem, with catalogue columns joined in for display. add runs insertStatement and
 * turns the number of changed rows into a status text. captions and sheetRows give the same five
 * columns to a spreadsheet. foundCopyFromRow expects those columns in the order list selects them.
 */
#include "stocktaking/found_copies.h"

#include "data/database.h"

namespace nuvo {

FoundCopy foundCopyFromRow(const QSqlRecord& row) {
    // Columns are read by position, not by name. A null column becomes 0 or an empty text.
    return {row.value(0).toInt(), row.value(1).toString(), row.value(2).toString(),
            row.value(3).toString(), row.value(4).toString()};
}

QList<FoundCopy> FoundCopies::list() {
    // The catalogue's view of a copy needs its title, kind, area, location and status; a number
    // without all of them shows empty columns, like one the catalogue does not know.
    QList<FoundCopy> copies;
    // The outer left join keeps every registration of this stocktaking even when v has no row for
    // it. Rows come sorted by CodigoTombo ascending.
    m_db.forEach(
        QStringLiteral("select i.CodigoTombo, v.Titulo, v.CodigoHierarquico, v.localizacao, "
                       "v.situacao\n"
                       "from BIB_InventarioItem i\n"
                       "left join (select e.CodigoTombo, t.Titulo, a.descricao area_descricao,\n"
                       "  a.CodigoHierarquico, l.Descricao localizacao, s.Descricao situacao\n"
                       "  from bib_exemplar e\n"
                       "  join bib_titulo t on t.CodigoTitulo = e.CodigoTitulo\n"
                       "  join bib_tipotitulo tt on tt.CodigoTipoTitulo = t.CodigoTipoTitulo\n"
                       "  join bib_area a on a.CodigoArea = t.CodigoArea\n"
                       "  join bib_localizacao l on l.CodigoLocalizacao = e.CodigoLocalizacao\n"
                       "  join bib_situacaoexemplar s\n"
                       "    on s.CodigoSituacaoExemplar = e.CodigoSituacaoExemplar) v\n"
                       "  on v.CodigoTombo = i.CodigoTombo\n"
                       "where i.CodigoInventario = :CodigoInventario\n"
                       "order by i.CodigoTombo"),
        {{QStringLiteral("CodigoInventario"), m_inventario}},
        [&copies](const QSqlRecord& r) { copies.append(foundCopyFromRow(r)); });
    return copies;
}

// Counts registrations only, so numbers the catalogue does not know are included.
int FoundCopies::count() {
    return m_db
        .scalar(QStringLiteral("select count(*) from BIB_InventarioItem "
                               "where CodigoInventario = :CodigoInventario"),
                {{QStringLiteral("CodigoInventario"), m_inventario}})
        .toInt();
}

QString FoundCopies::insertStatement() {
    // The pair is unique: a number another desk stored a moment ago is skipped, not refused.
    return QStringLiteral("insert into BIB_InventarioItem (CodigoInventario, CodigoTombo) "
                          "values (:CodigoInventario, :CodigoTombo) "
                          "on conflict (CodigoInventario, CodigoTombo) do nothing");
}

AddedNumber FoundCopies::add(int codigoTombo) {
    // The insert changes one row or none. For example, adding 12 twice returns 1 and then 0, so
    // the second call reports presentText(12).
    const int changed =
        m_db.execute(insertStatement(), {{QStringLiteral("CodigoInventario"), m_inventario},
                                         {QStringLiteral("CodigoTombo"), codigoTombo}});
    if (changed > 0)
        return {true, insertedText(codigoTombo)};
    return {false, presentText(codigoTombo)};
}

QStringList FoundCopies::captions() {
    return {QStringLiteral("CodigoTombo"), QStringLiteral("Título"),
            QStringLiteral("CodigoHierarquico"), QStringLiteral("Localização"),
            QStringLiteral("Situação")};
}

QList<QVariantList> FoundCopies::sheetRows(const QList<FoundCopy>& copies) {
    // A number the catalogue does not know leaves its cells empty, not holding an empty text.
    const auto cell = [](const QString& text) {
        return text.isEmpty() ? QVariant() : QVariant(text);
    };
    QList<QVariantList> rows;
    rows.reserve(copies.size());
    for (const FoundCopy& c : copies)
        rows.append(QVariantList{c.CodigoTombo, cell(c.Titulo), cell(c.CodigoHierarquico),
                                 cell(c.localizacao), cell(c.situacao)});
    return rows;
}

QString FoundCopies::insertedText(int codigoTombo) {
    return QStringLiteral("Registro ") + QString::number(codigoTombo) +
           QStringLiteral(" inserido com sucesso");
}

QString FoundCopies::presentText(int codigoTombo) {
    return QStringLiteral("Registro ") + QString::number(codigoTombo) +
           QStringLiteral(" já existe nesse inventário");
}

} // namespace nuvo
