/*
 * Writes one stocktaking, dated today, for the location of the first copy in context.copies, and
 * records as found nine in ten of that location's copies, the first copy met from any other
 * location, and the number 999999. Nothing is written when there are no copies.
 */
#include "demo/demo_stocktaking.h"

#include "data/batch_statement.h"
#include "data/database.h"
#include "demo/demo_context.h"

namespace nuvo::demo {

void fillStocktaking(DemoContext& context) {
    if (context.copies.empty())
        return;
    Database& db = context.db;
    const int shelf = context.copies.front().location;
    QSqlQuery created = db.exec(
        QStringLiteral("insert into BIB_Inventario (Descricao, data, obs, CodigoLocalizacao) "
                       "values (:Descricao, :data, :obs, :CodigoLocalizacao) "
                       "returning CodigoInventario"),
        {{QStringLiteral("Descricao"), QStringLiteral("INVENTÁRIO DE DEMONSTRAÇÃO")},
         {QStringLiteral("data"), context.today},
         {QStringLiteral("obs"), QStringLiteral("Contagem em andamento")},
         {QStringLiteral("CodigoLocalizacao"), shelf}});
    // Moves onto the row the insert returns; value(0) reads it only after this step.
    created.next();
    const int stocktaking = created.value(0).toInt();
    BatchStatement found(db, QStringLiteral("insert into BIB_InventarioItem (CodigoInventario, "
                                            "CodigoTombo) values (:i, :t)"));
    const auto add = [&](int tombo) {
        found.run({{QStringLiteral("i"), stocktaking}, {QStringLiteral("t"), tombo}});
    };
    // Counts only copies of this location, so the 4th, 14th, 24th and so on of them stay unfound.
    int onShelf = 0;
    bool fromElsewhere = false;
    for (const DemoCopy& copy : context.copies) {
        if (copy.location == shelf) {
            // One copy in ten is still to be found.
            if (onShelf++ % 10 != 3)
                add(copy.tombo);
        } else if (!fromElsewhere) {
            add(copy.tombo);
            fromElsewhere = true;
        }
    }
    add(999999);
}

} // namespace nuvo::demo
