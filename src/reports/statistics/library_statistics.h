#pragma once

#include "data/database.h"
#include "reports/engine/data_source.h"
#include "reports/engine/laid_out_report.h"
#include "reports/engine/layout.h"
#include "reports/engine/report.h"

#include <QDateTime>
#include <QSqlRecord>

namespace nuvo::report {

// The figures of the general statistics, one data set per section:
// - "Tipos": CodigoTipoTitulo, tipo, titulos, exemplares (the titles' stored TotalExemplares
//   summed), emp_normal, cons_local, nao_permitir (copies by loan kind 1, 2, 3), by type name;
// - "Areas": Codigo (first digit of the classification code), AreadoConhecimento, titulos;
// - "Localizacoes": descricao, COLUMN1 (copies at the location);
// - "Movimento": eight rows, prazo ("em 7 dias" ... "em 730 dias", "no ano atual"), retirada,
//   renovacao, multas (fines settled), valor_multa (fine minus discount settled),
//   novos_cadastros (copies registered).
struct StatisticsFigures {
    DataSet byType;
    DataSet byArea;
    DataSet byLocation;
    DataSet movement;
};

class LibraryStatistics {
public:
    // The periods count back from `now`, time of day included. Throws DatabaseError.
    static StatisticsFigures read(Database& db, const QDateTime& now);

    static Report report(const QSqlRecord& profile);
    static LaidOutReport layout(const StatisticsFigures& figures, const QSqlRecord& profile,
                                const LayoutOptions& options);
};

} // namespace nuvo::report
