#pragma once

#include "data/database.h"
#include "reports/engine/data_source.h"
#include "reports/engine/laid_out_report.h"
#include "reports/engine/layout.h"
#include "reports/engine/report.h"

#include <QSqlRecord>

namespace nuvo::report {

// The list of the latest acquisitions ("ÚLTIMOS 50 REGISTROS - NOVIDADES"), with their covers.
class Novelties {
public:
    // The data set "Novidades": the 50 copies registered last, newest first (NumeroTitulo,
    // local, data_registro, titulo, CodigoHierarquico, cutter, tipo_titulo, capa). Throws
    // DatabaseError.
    static DataSet read(Database& db);

    static Report report(const QSqlRecord& profile);
    static LaidOutReport layout(const DataSet& rows, const QSqlRecord& profile,
                                const LayoutOptions& options);
};

} // namespace nuvo::report
