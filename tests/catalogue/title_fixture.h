#pragma once

#include "catalogue/title_record.h"
#include "support/session_fixture.h"

namespace nuvo::test {

// A session with the few reference rows a title needs (a material type, an area, a language, two
// author roles and a responsibility role) and helpers that store titles and authority entries.
class TitleTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        for (const char* sql :
             {"insert into bib_tipotitulo (CodigoTipoTitulo, Descricao) values (1, 'Livro')",
              "insert into bib_area (CodigoArea, CodigoHierarquico) values (1, '869.0')",
              "insert into bib_idioma (CodigoIdioma, Descricao) values (1, 'Português')",
              "insert into bib_tipoautor (CodigoTipoAutor, Descricao, DescricaoReduzida) "
              "values (1, 'Autor', 'Aut.')",
              "insert into bib_tipoautor (CodigoTipoAutor, Descricao, DescricaoReduzida) "
              "values (2, 'Organizador', 'Org.')",
              "insert into bib_tiporesp (CodigoTipoResp, Descricao, DescricaoReduzida) "
              "values (1, 'Ilustrador', 'Il.')"})
            m_db->exec(QString::fromUtf8(sql));
    }

    // A complete title as the window would save it.
    static TitleRecord describedTitle(const QString& titulo) {
        TitleRecord t;
        t.CodigoTipoTitulo = 1;
        t.Titulo = titulo;
        t.TituloOriginal = titulo;
        t.CodigoArea = 1;
        t.CodigoIdiomaAtual = 1;
        t.CodigoIdiomaOrigem = 1;
        t.Cutter = "M514r";
        t.Volume = "2";
        t.NumeroEdicao = "3";
        t.AnoEdicao = "1998";
        t.DescricaoFisica = "120 p.";
        t.Observacao = "Doação";
        t.Notas = "Primeira edição";
        t.cor1 = "#ff0000";
        t.cor2 = "#0000ff";
        return t;
    }

    int storedTitle(const QString& titulo) {
        TitleRecord title = describedTitle(titulo);
        EXPECT_EQ(TitleRecords(session()).save(title, std::nullopt), std::nullopt);
        return title.CodigoTitulo.toInt();
    }

    // An authority entry: `table` (key, name column) with the given key and name.
    int entry(const QString& table, const QString& key, const QString& name, int code,
              const QString& text) {
        m_db->exec(QStringLiteral("insert into %1 (%2, %3) values (:k, :n)").arg(table, key, name),
                   {{"k", code}, {"n", text}});
        return code;
    }

    int count(const QString& sql, const Params& params = {}) {
        return m_db->scalar(sql, params).toInt();
    }
};

} // namespace nuvo::test
