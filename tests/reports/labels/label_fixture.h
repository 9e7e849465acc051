#pragma once

#include "reports/engine/laid_out_report.h"
#include "support/session_fixture.h"

#include <QStringList>

namespace nuvo::test {

// A session over a tiny catalogue: a novel in two volumes (copies 10, 11 and 12) and a
// periodical (copy 100000), each with the columns a label prints.
class LabelTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* sql : {
                 "insert into bib_tipotitulo (CodigoTipoTitulo, Descricao, Reduzido, periodico) "
                 "values (1, 'Livro', 'LIV', 0)",
                 "insert into bib_tipotitulo (CodigoTipoTitulo, Descricao, Reduzido, periodico) "
                 "values (2, 'Periódico', 'PER', 1)",
                 "insert into bib_area (CodigoArea, CodigoHierarquico) values (1, '869.0(81)')",
                 "insert into bib_area (CodigoArea, CodigoHierarquico) values (2, '050')",
                 "insert into bib_titulo (CodigoTitulo, CodigoTipoTitulo, Titulo, CodigoArea, "
                 "Cutter, NumeroEdicao, AnoEdicao, Notas, cor1, cor2) values (1, 1, "
                 "'MEMÓRIAS PÓSTUMAS', 1, 'A848m', '3', '1998', 'Edição comentada', 'AZUL', "
                 "'VERDE')",
                 "insert into bib_titulo (CodigoTitulo, CodigoTipoTitulo, Titulo, CodigoArea, "
                 "Cutter) values (2, 2, 'CIÊNCIA HOJE', 2, 'C569')",
                 "insert into bib_exemplar (CodigoTombo, CodigoTitulo, CodigoExemplar, Volume) "
                 "values (10, 1, 1, 'v.1')",
                 "insert into bib_exemplar (CodigoTombo, CodigoTitulo, CodigoExemplar, Volume) "
                 "values (11, 1, 2, 'v.2')",
                 "insert into bib_exemplar (CodigoTombo, CodigoTitulo, CodigoExemplar, Volume) "
                 "values (12, 1, 3, 'v. 2')",
                 "insert into bib_exemplar (CodigoTombo, CodigoTitulo, CodigoExemplar) "
                 "values (100000, 2, 1)",
             })
            m_db->exec(QString::fromUtf8(sql));
    }
};

// What a desk scanner reads from the printed sheets: the PDF rasterised as a printer puts it on
// paper, every Code 128 symbol found on each page decoded. Files go under `scratch`.
QStringList scannedBarcodes(const report::LaidOutReport& sheets, const QString& scratch);

} // namespace nuvo::test
