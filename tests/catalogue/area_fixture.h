#pragma once

#include "support/session_fixture.h"

#include <QStringList>

namespace nuvo::test {

// A session over `bib_area` rows written straight into the table, as other programs and older
// versions left them.
class AreaTest : public SessionTest {
protected:
    struct Row {
        int CodigoArea;
        const char* CodigoHierarquico;
        // nullptr: no value, as an area saved without a parent.
        const char* CodigoHierarquicoPai;
        const char* descricao = "";
    };

    void addAreas(std::initializer_list<Row> rows) {
        for (const Row& r : rows)
            m_db->execute(
                "insert into bib_area (CodigoArea, CodigoHierarquico, "
                "CodigoHierarquicoPai, descricao) values (:k, :c, :p, :d)",
                {{"k", r.CodigoArea},
                 {"c", QString::fromUtf8(r.CodigoHierarquico)},
                 {"p", r.CodigoHierarquicoPai ? QVariant(QString::fromUtf8(r.CodigoHierarquicoPai))
                                              : QVariant(QMetaType::fromType<QString>())},
                 {"d", QString::fromUtf8(r.descricao)}});
    }
    void addTitle(int CodigoTitulo, int CodigoArea) {
        m_db->execute(
            "insert into bib_titulo (CodigoTitulo, Titulo, CodigoArea) values (:t, :n, :a)",
            {{"t", CodigoTitulo}, {"n", "TITULO"}, {"a", CodigoArea}});
    }
    // Every stored area as "key|code|parent|description", NULL shown as "<null>", in key order.
    QStringList storedAreas() {
        QStringList rows;
        QSqlQuery q = m_db->exec("select CodigoArea, CodigoHierarquico, CodigoHierarquicoPai, "
                                 "descricao from bib_area order by CodigoArea");
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < 4; ++i)
                fields << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            rows << fields.join(QLatin1Char('|'));
        }
        return rows;
    }
};

} // namespace nuvo::test
