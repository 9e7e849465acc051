/*
 * Gathers the rows that label reports print in the connection's temporary table temp_etiqueta.
 * prepareTable drops and recreates the table. fill empties it, adds one blank row per skipped
 * position, then copies each run of accession numbers out of the catalogue with a single insert …
 * select. read hands the rows back as the data source DBDADOS. fill and read expect prepareTable
 * to have run on the same connection.
 */
#include "reports/labels/label_rows.h"

#include "data/database.h"
#include "data/dialect.h"

namespace nuvo {

namespace {

const QString table = QString::fromLatin1(LabelRows::tableName);

} // namespace

void LabelRows::prepareTable() {
    // Dropping first lets the table be made again on a connection that already has it, as the
    // designer's preview does while the label window's table exists.
    m_db.execute(m_db.dialect().dropTemporaryTable(table));
    m_db.execute(m_db.dialect().createTemporaryTable(
        table, QStringLiteral("cod_temp {ID}, CodigoTombo integer, Titulo {TEXT}, "
                              "CodigoHierarquico {TEXT}, Cutter {TEXT}, Volume {TEXT}, "
                              "CodigoExemplar integer, tipo {TEXT}, tipo_reduzido {TEXT}, "
                              "notas {TEXT}, AnoEdicao {TEXT}, NumeroEdicao {TEXT}, cor1 {TEXT}, "
                              "cor2 {TEXT}")));
}

void LabelRows::fill(const LabelSelection& selection) {
    m_db.execute(QStringLiteral("delete from ") + table);
    // Example: skipped 3 gives three rows with a null CodigoTombo, which read puts first, so the
    // first three positions of the sheet carry no copy.
    for (int i = 0; i < selection.skipped; ++i)
        insertBlank();
    // The runs of a list are joined beforehand, so no copy comes twice.
    for (const AccessionInterval& run : selection.runs)
        insertCopies(run);
}

void LabelRows::insertBlank() {
    // A null of integer type is bound for both number columns; the null CodigoTombo is what marks
    // a row as blank.
    const QVariant noNumber(QMetaType(QMetaType::Int));
    const QString empty = QStringLiteral("");
    m_db.execute(QStringLiteral("insert into ") + table +
                     QStringLiteral(" (CodigoTombo, Titulo, CodigoHierarquico, Cutter, Volume, "
                                    "CodigoExemplar, tipo, tipo_reduzido)\nvalues (:CodigoTombo, "
                                    ":Titulo, :CodigoHierarquico, :Cutter, :Volume, "
                                    ":CodigoExemplar, :tipo, :tipo_reduzido)"),
                 {{QStringLiteral("CodigoTombo"), noNumber},
                  {QStringLiteral("Titulo"), empty},
                  {QStringLiteral("CodigoHierarquico"), empty},
                  {QStringLiteral("Cutter"), empty},
                  {QStringLiteral("Volume"), empty},
                  {QStringLiteral("CodigoExemplar"), noNumber},
                  {QStringLiteral("tipo"), empty},
                  {QStringLiteral("tipo_reduzido"), empty}});
}

// The joins are inner, so a copy whose title lacks a matching area or title type row gets no row.
// Both bounds are inclusive: run {10, 12} takes whichever of copies 10, 11 and 12 exist. notas
// keeps only its first 8 characters.
void LabelRows::insertCopies(const AccessionInterval& run) {
    // One statement copies the run's rows: the copies never travel to the desk and back.
    m_db.execute(
        QStringLiteral("insert into ") + table +
            QStringLiteral(
                " (CodigoTombo, Titulo, CodigoHierarquico, Cutter, Volume, CodigoExemplar, "
                "tipo, tipo_reduzido, notas, AnoEdicao, NumeroEdicao, cor1, cor2)\n"
                "select e.CodigoTombo, t.titulo, a.CodigoHierarquico, t.cutter, e.volume, "
                "e.CodigoExemplar,\n"
                "tipo.descricao, tipo.reduzido, substr(t.notas, 1, 8), t.AnoEdicao, "
                "t.NumeroEdicao, t.cor1, t.cor2 from\n"
                "bib_titulo t, bib_exemplar e, bib_area a, bib_tipotitulo tipo where\n"
                "t.CodigoTitulo=e.CodigoTitulo and\n"
                "a.CodigoArea=t.CodigoArea and\n"
                "tipo.CodigoTipoTitulo=t.CodigoTipoTitulo\n"
                "and e.CodigoTombo >=:Inicial and e.CodigoTombo <=:Final\n"
                "order by e.CodigoTombo"),
        {{QStringLiteral("Inicial"), run.first}, {QStringLiteral("Final"), run.last}});
}

// cod_temp, which follows insertion order, orders the blank rows among themselves and any rows
// sharing a number.
report::DataSet LabelRows::read() {
    // Blank labels have no number and come first on either database.
    return report::DataSet::fromQuery(
        m_db, QString::fromLatin1(dataSourceName),
        QStringLiteral("select * from ") + table +
            QStringLiteral(" order by case when CodigoTombo is null then 0 else 1 end, "
                           "CodigoTombo, cod_temp"));
}

} // namespace nuvo
