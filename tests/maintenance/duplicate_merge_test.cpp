#include "support/session_fixture.h"

#include "maintenance/duplicate_merge.h"

using namespace nuvo;

namespace {

// Each list as the merge sees it: its table, key and name, and where titles refer to it.
struct ListTables {
    const char* caption;
    const char* table;
    const char* key;
    const char* name;
    const char* reference; // table that refers to the list; bib_titulo for collections
};

const ListTables lists[] = {
    {"Autor", "bib_autor", "CodigoAutor", "Nome", "bib_autortitulo"},
    {"LocalEdicao", "bib_localedicao", "CodigoLocalEdicao", "Descricao", "bib_localedicaotitulo"},
    {"Editora", "bib_editora", "CodigoEditora", "Nome", "bib_editoratitulo"},
    {"Colecao", "bib_colecao", "CodigoColecao", "Descricao", "bib_titulo"},
};

const MergeableList& mergeable(const char* caption) {
    for (const MergeableList& list : mergeableLists())
        if (list.caption == QLatin1String(caption))
            return list;
    throw std::logic_error("no such list");
}

// Entries 1 and 2 carry the same name, 3 another one that no title uses. Title 10 refers to
// entry 1 (and, for the listed kinds, to entry 2 as well, after it); title 11 to entry 2.
class DuplicateMergeTest : public test::SessionTest {
protected:
    void seed(const ListTables& l) {
        for (const auto& [code, name] :
             {std::pair{1, "EDITORA ABRIL"}, {2, "EDITORA ABRIL"}, {3, "SEM TITULOS"}})
            m_db->execute(QStringLiteral("insert into %1 (%2, %3) values (:c, :n)")
                              .arg(l.table, l.key, l.name),
                          {{"c", code}, {"n", name}});
        const bool collection = QLatin1String(l.reference) == QLatin1String("bib_titulo");
        for (int title : {10, 11})
            m_db->execute(
                "insert into bib_titulo (CodigoTitulo, NumeroTitulo, Titulo, "
                "CodigoColecao) values (:t, :t, 'T', :c)",
                {{"t", title}, {"c", collection ? QVariant(title == 10 ? 1 : 2) : QVariant()}});
        if (collection)
            return;
        const QString link = QStringLiteral("insert into %1 (CodigoTitulo, %2) values (:t, :c)")
                                 .arg(l.reference, l.key);
        for (const auto& [title, code] : {std::pair{10, 1}, {10, 2}, {11, 2}})
            m_db->execute(link, {{"t", title}, {"c", code}});
    }

    QStringList references(const ListTables& l) {
        QStringList out;
        m_db->forEach(QStringLiteral("select CodigoTitulo, %1 from %2 order by CodigoTitulo, %1")
                          .arg(l.key, l.reference),
                      {}, [&](const QSqlRecord& r) {
                          out << r.value(0).toString() + ":" + r.value(1).toString();
                      });
        return out;
    }

    QStringList codes(const ListTables& l) {
        QStringList out;
        m_db->forEach(QStringLiteral("select %1 from %2 order by %1").arg(l.key, l.table), {},
                      [&](const QSqlRecord& r) { out << r.value(0).toString(); });
        return out;
    }
};

TEST_F(DuplicateMergeTest, RepointsEveryTitleAndDeletesOnlyTheMergedDuplicates) {
    for (const ListTables& l : lists) {
        SCOPED_TRACE(l.caption);
        seed(l);
        DuplicateMerge merge(session().BASE, mergeable(l.caption));
        const std::vector<AuthorityEntry> named = merge.entriesNamed("editora abril");
        ASSERT_EQ(named.size(), 2u);
        EXPECT_EQ(merge.entries().size(), 3u);

        // The second one is kept, as the operator's cursor says.
        const MergeResult result = merge.merge(2, {1, 2});
        EXPECT_TRUE(result.merged) << result.message.toStdString();
        EXPECT_EQ(result.deleted, 1);
        EXPECT_EQ(codes(l), (QStringList{"2", "3"}));
        // Title 10 listed both duplicates: it lists the kept one once.
        EXPECT_EQ(references(l), (QStringList{"10:2", "11:2"}));
        EXPECT_EQ(merge.entriesNamed("EDITORA ABRIL").size(), 1u);

        m_db->execute("delete from bib_titulo");
        m_db->execute(QStringLiteral("delete from %1").arg(l.reference));
        m_db->execute(QStringLiteral("delete from %1").arg(l.table));
    }
}

// An author listed twice in one title in two roles (author and translator) stays twice.
TEST_F(DuplicateMergeTest, KeepsAnAuthorListedInTwoRoles) {
    seed(lists[0]);
    m_db->execute("update bib_autortitulo set CodigoTipoAutor = 5 where CodigoTitulo = 10 and "
                  "CodigoAutor = 2");
    const MergeResult result = DuplicateMerge(session().BASE, mergeable("Autor")).merge(1, {1, 2});
    ASSERT_TRUE(result.merged);
    EXPECT_EQ(references(lists[0]), (QStringList{"10:1", "10:1", "11:1"}));
}

// A reference the merge does not move (a foreign key from elsewhere) makes the last delete fail:
// the references already moved go back as they were.
TEST_F(DuplicateMergeTest, AMergeThatFailsHalfWayChangesNothing) {
    const ListTables& l = lists[0];
    seed(l);
    m_db->execute("create table merge_blocker (CodigoAutor integer references "
                  "bib_autor (CodigoAutor))");
    m_db->execute("insert into merge_blocker values (1)");
    const QStringList before = references(l);

    const MergeResult result = DuplicateMerge(session().BASE, mergeable("Autor")).merge(2, {1, 2});
    EXPECT_FALSE(result.merged);
    EXPECT_TRUE(result.message.startsWith("Erro ao realizar o processo; nada foi alterado.\r"));
    EXPECT_EQ(references(l), before);
    EXPECT_EQ(codes(l), (QStringList{"1", "2", "3"}));
    EXPECT_FALSE(session().BASE.inTransaction());
    m_db->execute("drop table merge_blocker");
}

TEST_F(DuplicateMergeTest, RefusesAKeptEntryThatIsGone) {
    seed(lists[0]);
    const QStringList before = references(lists[0]);
    const MergeResult result = DuplicateMerge(session().BASE, mergeable("Autor")).merge(9, {1, 2});
    EXPECT_FALSE(result.merged);
    EXPECT_EQ(result.message, "O registro a manter não existe mais.");
    EXPECT_EQ(references(lists[0]), before);
}

} // namespace
