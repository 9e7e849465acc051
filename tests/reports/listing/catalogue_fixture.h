/*
 * Test fixture that writes a small library catalogue into the session database: SetUp seeds title
 * types and responsibility kinds, add stores a title with its linked rows, and addCopy stores a
 * copy at a location. Areas, authors, responsibility names and kinds, places, publishers and
 * locations all go through lookup, which reuses the row holding the same text or creates one, so a
 * name repeated across titles shares one code.
 */
#pragma once

#include "support/session_fixture.h"

#include <QStringList>

namespace nuvo::test {

// A small catalogue stored row by row: titles with their authors, responsibilities, places and
// publishers, and copies at locations.
class CatalogueTest : public SessionTest {
public:
    // One title to store; code is written to both CodigoTitulo and NumeroTitulo, every list may be
    // empty, and the default type 1 is the LIVRO row seeded in SetUp.
    struct Title {
        int code;
        QString titulo;
        QString area = QStringLiteral("372.811.134.1");
        QStringList authors = {};
        QList<QPair<QString, QString>> responsibilities = {}; // kind ("trad."), name
        // Edition and year are variants so a case can leave them null or give an empty string.
        QVariant edition = {};
        QStringList places = {};
        QStringList publishers = {};
        QVariant year = {};
        int type = 1;
    };

protected:
    void SetUp() override {
        SessionTest::SetUp();
        m_db->exec("insert into bib_tipotitulo (CodigoTipoTitulo, Descricao) values (1, 'LIVRO')");
        m_db->exec("insert into bib_tipotitulo (CodigoTipoTitulo, Descricao) values (2, 'DVD')");
        // Responsibility kinds get codes 1 to 6 in list order, with the short name written to both
        // description columns, so add can find them by DescricaoReduzida.
        int kind = 0;
        for (const char* shortName : {"trad.", "il.", "org.", "sup.", "ed.", "col."})
            m_db->exec("insert into bib_tiporesp (CodigoTipoResp, Descricao, DescricaoReduzida) "
                       "values (:k, :d, :d)",
                       {{"k", ++kind}, {"d", QString::fromUtf8(shortName)}});
    }

    // Returns the key of the row whose column equals value; when none does, inserts a row with the
    // next key (max + 1, or 1 on an empty table) and returns that, so a second call with the same
    // text returns the same code.
    int lookup(const QString& table, const QString& key, const QString& column,
               const QString& value) {
        const QVariant found =
            m_db->scalar(QStringLiteral("select %1 from %2 where %3 = :v").arg(key, table, column),
                         {{"v", value}});
        if (!found.isNull())
            return found.toInt();
        const int code =
            m_db->scalar(QStringLiteral("select coalesce(max(%1), 0) + 1 from %2").arg(key, table))
                .toInt();
        m_db->exec(
            QStringLiteral("insert into %1 (%2, %3) values (:k, :v)").arg(table, key, column),
            {{"k", code}, {"v", value}});
        return code;
    }

    void add(const Title& t) {
        // The area is resolved first because the title row stores its code.
        const int area = lookup("bib_area", "CodigoArea", "CodigoHierarquico", t.area);
        m_db->exec("insert into bib_titulo (CodigoTitulo, NumeroTitulo, CodigoTipoTitulo, Titulo, "
                   "CodigoArea, NumeroEdicao, AnoEdicao) values (:c, :c, :tipo, :t, :a, :e, :y)",
                   {{"c", t.code},
                    {"tipo", t.type},
                    {"t", t.titulo},
                    {"a", area},
                    {"e", t.edition},
                    {"y", t.year}});
        for (const QString& name : t.authors)
            m_db->exec("insert into bib_autortitulo (CodigoTitulo, CodigoAutor) values (:t, :a)",
                       {{"t", t.code}, {"a", lookup("bib_autor", "CodigoAutor", "Nome", name)}});
        // Responsibilities are stored in list order, each kind found by its short name among those
        // seeded in SetUp.
        for (const auto& [kind, name] : t.responsibilities)
            m_db->exec(
                "insert into bib_resptitulo (CodigoTitulo, CodigoResp, CodigoTipoResp) "
                "values (:t, :r, :k)",
                {{"t", t.code},
                 {"r", lookup("bib_resp", "CodigoResp", "Nome", name)},
                 {"k", lookup("bib_tiporesp", "CodigoTipoResp", "DescricaoReduzida", kind)}});
        for (const QString& place : t.places)
            m_db->exec("insert into bib_localedicaotitulo (CodigoTitulo, CodigoLocalEdicao) values "
                       "(:t, :p)",
                       {{"t", t.code},
                        {"p", lookup("bib_localedicao", "CodigoLocalEdicao", "Descricao", place)}});
        for (const QString& publisher : t.publishers)
            m_db->exec(
                "insert into bib_editoratitulo (CodigoTitulo, CodigoEditora) values (:t, :e)",
                {{"t", t.code}, {"e", lookup("bib_editora", "CodigoEditora", "Nome", publisher)}});
    }

    // A copy of a title at a location (made when new), with its volume and loan kind.
    void addCopy(int tombo, int title, const QString& location, const QVariant& volume = {},
                 int loanKind = 1, const QDateTime& registered = {}) {
        // tombo fills both CodigoTombo and CodigoExemplar; an invalid registered date is stored as
        // null.
        m_db->exec(
            "insert into bib_exemplar (CodigoTombo, CodigoTitulo, CodigoExemplar, Volume, "
            "CodigoLocalizacao, TipoEmprestimo, DataRegistro) values (:n, :t, :n, :v, :l, :k, :d)",
            {{"n", tombo},
             {"t", title},
             {"v", volume},
             {"l", lookup("bib_localizacao", "CodigoLocalizacao", "Descricao", location)},
             {"k", loanKind},
             {"d", registered.isValid() ? QVariant(registered) : QVariant()}});
    }
};

} // namespace nuvo::test
