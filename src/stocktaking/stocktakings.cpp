/*
 * Reads and writes the BIB_Inventario table and lists the library's locations. Each row is mapped
 * to StocktakingRow by fromRecord and back to statement parameters by rowParams. columns holds the
 * shared select list together with its from clause.
 */
#include "stocktaking/stocktakings.h"

#include "data/batch_statement.h"
#include "data/database.h"
#include "data/dialect.h"

namespace nuvo {

namespace {

StocktakingRow fromRecord(const QSqlRecord& r) {
    StocktakingRow row;
    row.CodigoInventario = r.value(QStringLiteral("CodigoInventario")).toInt();
    row.Descricao = r.value(QStringLiteral("Descricao")).toString();
    row.data = asDate(r.value(QStringLiteral("data")));
    row.obs = r.value(QStringLiteral("obs")).toString();
    const QVariant location = r.value(QStringLiteral("CodigoLocalizacao"));
    // A null location stays a null QVariant, which stands for the whole library; any other value
    // is kept as an int.
    row.CodigoLocalizacao = location.isNull() ? QVariant() : QVariant(location.toInt());
    return row;
}

Params rowParams(const StocktakingRow& row) {
    return {{QStringLiteral("CodigoInventario"), row.CodigoInventario},
            {QStringLiteral("Descricao"), textOrNull(row.Descricao)},
            {QStringLiteral("data"), dateOrNull(row.data)},
            {QStringLiteral("obs"), textOrNull(row.obs)},
            {QStringLiteral("CodigoLocalizacao"), keyOrNull(row.CodigoLocalizacao.toInt())}};
}

// Includes the from clause, so callers only append a where or order by part.
const QString columns =
    QStringLiteral("CodigoInventario, Descricao, data, obs, CodigoLocalizacao from BIB_Inventario");

} // namespace

QList<StocktakingRow> Stocktakings::list() {
    QList<StocktakingRow> rows;
    m_db.forEach(QStringLiteral("select ") + columns + QStringLiteral(" order by CodigoInventario"),
                 {}, [&rows](const QSqlRecord& r) { rows << fromRecord(r); });
    return rows;
}

std::optional<StocktakingRow> Stocktakings::read(int codigoInventario) {
    QSqlQuery q = m_db.exec(QStringLiteral("select ") + columns +
                                QStringLiteral(" where CodigoInventario = :CodigoInventario"),
                            {{QStringLiteral("CodigoInventario"), codigoInventario}});
    // A key with no row gives no value rather than an empty row.
    if (!q.next())
        return std::nullopt;
    return fromRecord(q.record());
}

int Stocktakings::create(const StocktakingRow& row) {
    // The key is not inserted. The database assigns it, and the returning clause hands it back as
    // the first column of the first row.
    QSqlQuery q = m_db.exec(
        QStringLiteral("insert into BIB_Inventario (Descricao, data, obs, CodigoLocalizacao) "
                       "values (:Descricao, :data, :obs, :CodigoLocalizacao) "
                       "returning CodigoInventario"),
        rowParams(row));
    q.next();
    return q.value(0).toInt();
}

void Stocktakings::update(const StocktakingRow& row) {
    // The row's CodigoInventario picks the record to change; the key itself is not rewritten.
    m_db.execute(QStringLiteral("update BIB_Inventario set Descricao = :Descricao, data = :data, "
                                "obs = :obs, CodigoLocalizacao = :CodigoLocalizacao "
                                "where CodigoInventario = :CodigoInventario"),
                 rowParams(row));
}

QList<std::pair<int, QString>> Stocktakings::locations() {
    QList<std::pair<int, QString>> entries;
    m_db.forEach(QStringLiteral("select CodigoLocalizacao, Descricao from bib_localizacao "
                                "order by Descricao"),
                 {}, [&entries](const QSqlRecord& r) {
                     entries.append({r.value(0).toInt(), r.value(1).toString()});
                 });
    return entries;
}

} // namespace nuvo
