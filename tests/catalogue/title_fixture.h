#pragma once

#include "catalogue/new_title.h"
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
    static TitleValues describedTitle(const QString& titulo) {
        return {{"CodigoTipoTitulo", 1},
                {"Titulo", titulo},
                {"TituloOriginal", titulo},
                {"CodigoArea", 1},
                {"CodigoIdiomaAtual", 1},
                {"CodigoIdiomaOrigem", 1},
                {"Cutter", "M514r"},
                {"Volume", "2"},
                {"NumeroEdicao", "3"},
                {"AnoEdicao", "1998"},
                {"DescricaoFisica", "120 p."},
                {"Observacao", "Doação"},
                {"Notas", "Primeira edição"},
                {"cor1", "#ff0000"},
                {"cor2", "#0000ff"}};
    }

    int storedTitle(const QString& titulo) {
        TitleValues values = describedTitle(titulo);
        const auto key = NewTitle(session()).save(values);
        EXPECT_TRUE(key.has_value());
        return key.value_or(0);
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
