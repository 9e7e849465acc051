#pragma once

#include "stocktaking/stocktakings.h"
#include "support/session_fixture.h"

#include <QFile>
#include <QProcess>

namespace nuvo::test {

// A small catalogue: two shelves ("ESTANTE A" 1, "ESTANTE B" 2) and a title with copies whose
// number, shelf and status each test picks.
class StocktakingTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Database& db = *m_db;
        db.exec("insert into bib_localizacao (CodigoLocalizacao, Descricao) values "
                "(1, 'ESTANTE A'), (2, 'ESTANTE B')");
        db.exec("insert into bib_tipotitulo (CodigoTipoTitulo, Descricao) values (1, 'LIVRO')");
        db.exec("insert into bib_area (CodigoArea, CodigoHierarquico, descricao) "
                "values (1, '869.0', 'LITERATURA')");
        db.exec("insert into bib_titulo (CodigoTitulo, CodigoTipoTitulo, Titulo, CodigoArea) "
                "values (1, 1, 'DOM CASMURRO', 1)");
    }

    // A copy of the title with its shelf (none: a null location) and status.
    void addCopy(int tombo, const QVariant& location, int status = 1) {
        m_db->exec("insert into bib_exemplar (CodigoTombo, CodigoTitulo, CodigoExemplar, "
                   "CodigoLocalizacao, CodigoSituacaoExemplar) values (:t, 1, :t, :l, :s)",
                   {{"t", tombo}, {"l", location}, {"s", status}});
    }

    int newStocktaking(const QVariant& location = {}) {
        StocktakingRow row;
        row.Descricao = "FIM DO SEMESTRE";
        row.data = QDate(2025, 6, 30);
        row.CodigoLocalizacao = location;
        return Stocktakings(*m_db).create(row);
    }

    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = tempPath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    // The XML of one sheet of a workbook, as the spreadsheet reads it.
    static QString sheetXml(const QString& path, int sheet) {
        QProcess unzip;
        unzip.start("unzip", {"-p", path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet)});
        unzip.waitForFinished();
        return QString::fromUtf8(unzip.readAllStandardOutput());
    }
    // The workbook's shared texts, where libxlsxwriter keeps the cells' strings unless it writes
    // them inline.
    static QString workbookText(const QString& path) {
        QProcess unzip;
        unzip.start("unzip", {"-p", path});
        unzip.waitForFinished();
        return QString::fromUtf8(unzip.readAllStandardOutput());
    }
};

} // namespace nuvo::test
