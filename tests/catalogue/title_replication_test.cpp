/*
 * Tests TitleReplication, which copies a stored title into a new one. confirmed asks the operator
 * first. replicate then writes the new bib_titulo row followed by the five lists, reports progress
 * through an optional callback, and returns the new key, or nothing on failure. describedSource
 * builds a fully described source, so the copy can be compared column by column and list by list.
 * The second test makes the callback throw part-way through, to show that a failure leaves no
 * partial rows and that a later replication still numbers its title after the last stored one.
 */
#include "catalogue/title_lists.h"
#include "catalogue/title_replication.h"
#include "title_fixture.h"

using namespace nuvo;

namespace {

class TitleReplicationTest : public test::TitleTest {
protected:
    // A title with two rows in each list, an "et al." author, a copy, a cover and colours.
    int describedSource() {
        // All the rows below hang off this key.
        const int title = storedTitle("Romanceiro da Inconfidência");
        // A cover is set only so the test can show the replica does not get one.
        m_db->exec("update bib_titulo set capa = :capa where CodigoTitulo = :t",
                   {{"capa", QByteArray("\xff\xd8\xff\xe0jpeg")}, {"t", title}});
        // One copy, which the replica must not receive.
        m_db->exec("insert into bib_exemplar (CodigoTombo, CodigoTitulo, CodigoExemplar) "
                   "values (1, :t, 1)",
                   {{"t", title}});
        TitleLists lists(session());
        // Each list with the table, key column and name column of its entries, so entry can create
        // the entries the list rows refer to.
        const QList<std::pair<TitleList, QStringList>> lists5 = {
            {TitleList::Authors, {"bib_autor", "CodigoAutor", "Nome"}},
            {TitleList::ResponsibleParties, {"bib_resp", "CodigoResp", "Nome"}},
            {TitleList::PlacesOfEdition, {"bib_localedicao", "CodigoLocalEdicao", "Descricao"}},
            {TitleList::Publishers, {"bib_editora", "CodigoEditora", "Nome"}},
            {TitleList::Subjects, {"bib_assunto", "CodigoAssunto", "Descricao"}},
        };
        for (const auto& [list, table] : lists5) {
            // Two rows per list. Code 6 is the et-al row and, in the authors list, has role 2,
            // while code 2 has role 1; the other lists use role 0.
            for (const int code : {6, 2}) {
                entry(table[0], table[1], table[2], code, QStringLiteral("ENTRADA %1").arg(code));
                TitleListRow row;
                row.code = code;
                row.role = list == TitleList::Authors ? (code == 6 ? 2 : 1) : 0;
                row.etal = code == 6;
                EXPECT_TRUE(lists.add(list, title, row));
            }
        }
        return title;
    }

    // A list's rows without their place numbers, to compare two titles' lists.
    QList<std::tuple<int, int, bool>> content(TitleList list, int title) {
        QList<std::tuple<int, int, bool>> rows;
        // The comparison keeps the order rows returns, so a replica whose lists come back
        // reordered would not match.
        for (const TitleListRow& row : TitleLists(session()).rows(list, title))
            rows << std::tuple{row.code, row.role, row.etal};
        return rows;
    }

    // The five lists a replica must carry over.
    static constexpr TitleList allLists[] = {TitleList::Authors, TitleList::ResponsibleParties,
                                             TitleList::PlacesOfEdition, TitleList::Publishers,
                                             TitleList::Subjects};
};

TEST_F(TitleReplicationTest, TheReplicaHasTheSameDescriptionAndListsButNoCopies) {
    const int source = describedSource();
    // A second title with no lists, replicated last to show a bare title gives empty lists.
    const int empty = storedTitle("Ou Isto ou Aquilo");
    QStringList status;
    // The queued yes answers the confirmation prompt that confirmed shows.
    prompts().queueAnswer(true);
    ASSERT_TRUE(TitleReplication(session()).confirmed(source));
    const auto replica =
        TitleReplication(session()).replicate(source, [&](const QString& s) { status << s; });
    ASSERT_TRUE(replica);
    // Key 3 follows the two titles stored above.
    EXPECT_EQ(*replica, 3);
    // The question and the title are joined by a carriage return.
    EXPECT_EQ(prompts().shown()[0].text,
              "Deseja realmente Replicar este Título?\rRomanceiro da Inconfidência");
    EXPECT_EQ(prompts().shown()[0].title, "Confirmação");
    EXPECT_EQ(status.first(), "Replicando Título.....");
    EXPECT_EQ(status.last(), "Replica Concluída com sucesso");

    QSqlQuery a = m_db->exec("select * from bib_titulo where CodigoTitulo = :t", {{"t", source}});
    QSqlQuery b = m_db->exec("select * from bib_titulo where CodigoTitulo = :t", {{"t", *replica}});
    ASSERT_TRUE(a.next() && b.next());
    // The descriptive columns, including the filtered search text, are copied as they are.
    for (const char* same :
         {"Titulo", "TituloOriginal", "TituloFiltrado", "CodigoArea", "CodigoIdiomaOrigem",
          "CodigoIdiomaAtual", "CodigoColecao", "CodigoTipoTitulo", "DescricaoFisica", "Observacao",
          "Cutter", "Volume", "NumeroEdicao", "AnoEdicao"})
        EXPECT_EQ(a.value(same), b.value(same)) << same;
    // The replica gets its own public number, the next one after 1 and 2.
    EXPECT_EQ(b.value("NumeroTitulo").toInt(), 3) << "the next title number";
    // The notes, cover and both colours are left null.
    for (const char* notCopied : {"Notas", "capa", "cor1", "cor2"})
        EXPECT_TRUE(b.value(notCopied).isNull()) << notCopied;

    for (const TitleList list : allLists) {
        // The same codes, roles and et-al flags in the same order, two rows each.
        EXPECT_EQ(content(list, *replica), content(list, source));
        EXPECT_EQ(content(list, *replica).size(), 2);
    }
    // No copies are carried over.
    EXPECT_EQ(count("select count(*) from bib_exemplar where CodigoTitulo = :t", {{"t", *replica}}),
              0);

    // replicate also works without a progress callback.
    const auto bare = TitleReplication(session()).replicate(empty);
    ASSERT_TRUE(bare);
    for (const TitleList list : allLists)
        EXPECT_TRUE(content(list, *bare).isEmpty());
}

TEST_F(TitleReplicationTest, AFailureOrARefusalLeavesNothingBehind) {
    const int source = describedSource();
    // Sums the rows of the title table and all five list tables, so any leftover from a half-done
    // replication shows up as a difference.
    const auto stored = [&] {
        return count("select count(*) from bib_titulo") +
               count("select count(*) from bib_autortitulo") +
               count("select count(*) from bib_assuntotitulo") +
               count("select count(*) from bib_editoratitulo") +
               count("select count(*) from bib_localedicaotitulo") +
               count("select count(*) from bib_resptitulo");
    };
    const int before = stored();

    // A no answer makes confirmed return false.
    prompts().queueAnswer(false);
    EXPECT_FALSE(TitleReplication(session()).confirmed(source));

    // The last list fails after the title and four lists were written.
    QStringList status;
    // The DatabaseError comes out of the progress callback, so replicate must catch it anywhere in
    // the run, undo what it wrote, and return nothing.
    EXPECT_FALSE(TitleReplication(session()).replicate(source, [&](const QString& s) {
        status << s;
        if (s == "Replicando Responsáveis.....")
            throw DatabaseError(QSqlError("servidor indisponível", {}, QSqlError::ConnectionError),
                                {});
    }));
    // The title and the four lists already written were all undone.
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(status.last(), "Erro na Replica do Título");
    // The operator sees the database's error text after a carriage return.
    EXPECT_EQ(prompts().lastText(), "Erro na execução do Comando!\rservidor indisponível");

    // A title another desk deleted meanwhile.
    EXPECT_FALSE(TitleReplication(session()).replicate(99));
    // A missing source yields nothing and writes nothing.
    EXPECT_EQ(stored(), before);

    // And the next replication works as usual: the shared server may skip the keys drawn by
    // the failed attempts, but the title number follows the last title stored.
    const auto replica = TitleReplication(session()).replicate(source);
    ASSERT_TRUE(replica);
    // The count helper returns the selected scalar here. The number is 2 because the failed
    // attempt left no title for the numbering to count.
    EXPECT_EQ(
        count("select NumeroTitulo from bib_titulo where CodigoTitulo = :t", {{"t", *replica}}), 2);
}

} // namespace
