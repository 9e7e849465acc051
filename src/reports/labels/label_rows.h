#pragma once

#include "reports/engine/data_source.h"
#include "reports/labels/accession_list.h"

#include <QList>

namespace nuvo {

class Database;

// Which copies get labels: the accession numbers from `first` to `last` ("No Intervalo"), or
// the runs of a typed list ("Na Lista").
struct LabelSelection {
    QList<AccessionInterval> runs;
    // Label positions left blank at the start of the first sheet (a sheet already partly used).
    int skipped = 0;

    static LabelSelection range(int first, int last, int skipped = 0) {
        return {{{first, last}}, skipped};
    }
};

// The rows a label model prints, one per copy, gathered in this connection's temporary table
// `temp_etiqueta`. Its columns are the fields of the data source "DBDADOS": CodigoTombo,
// Titulo, CodigoHierarquico, Cutter, Volume, CodigoExemplar, tipo, tipo_reduzido, notas (the
// first 8 characters), AnoEdicao, NumeroEdicao, cor1, cor2 and cod_temp (insertion order).
class LabelRows {
public:
    static constexpr const char* dataSourceName = "DBDADOS";
    static constexpr const char* tableName = "temp_etiqueta";

    explicit LabelRows(Database& db) : m_db(db) {}

    // Makes the table afresh. Throws DatabaseError.
    void prepareTable();
    // Empties the table and fills it: the blank labels first, then every copy of the selection
    // once, whichever runs list it. Throws DatabaseError.
    void fill(const LabelSelection& selection);
    // The table's rows as the labels print them: blank ones first, then by accession number.
    report::DataSet read();

private:
    void insertBlank();
    void insertCopies(const AccessionInterval& run);

    Database& m_db;
};

} // namespace nuvo
