/*
 * Tests the routine that gives a new library its starting lists: label models, title types,
 * languages, origins, locations, a classification tree and holidays, plus turning on patron entry
 * in the profile row. isNewLibrary decides whether the library counts as new, and
 * furnishNewLibrary fills it only then, returning false and writing nothing otherwise. The tests
 * check that the chosen classification picks the tree and that a library with entries of its own
 * is left alone. They also check that a failure partway undoes everything, so a later attempt can
 * still succeed.
 */
#include "support/test_database.h"

#include "reports/labels/built_in_label_models.h"
#include "reports/labels/label_models.h"
#include "shell/new_library.h"

namespace nuvo::test {
namespace {

class NewLibraryTest : public DatabaseTest {
protected:
    // Returns the first column of every row as text, in the order the query gives.
    QStringList column(const QString& sql) {
        QStringList values;
        QSqlQuery q = m_db->exec(sql);
        while (q.next())
            values << q.value(0).toString();
        return values;
    }
    // The table name is spliced into the SQL, so only literal table names are passed.
    int count(const QString& table) {
        return m_db->scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
    }
    // The lists a new library is given, one row count each.
    QList<int> listSizes() {
        QList<int> sizes;
        // The counts come in a fixed table order, so two lists can be compared element by element.
        for (const char* table : {"BIB_TemplateEtiqueta", "bib_tipotitulo", "bib_idioma",
                                  "bib_origem", "bib_localizacao", "bib_area", "BIB_Feriados"})
            sizes << count(QString::fromLatin1(table));
        return sizes;
    }
};

// What a school needs before its first title and first loan, once.
TEST_F(NewLibraryTest, ANewLibraryGetsItsStartingListsOnce) {
    // The starting schema must count as new before it is furnished.
    ASSERT_TRUE(isNewLibrary(*m_db));
    ASSERT_TRUE(furnishNewLibrary(*m_db, Classification::CDD));

    QStringList models;
    // The label models written match the built-in list in both names and order.
    for (const BuiltInLabelModel& model : builtInLabelModels())
        models << model.name;
    EXPECT_EQ(LabelModels(*m_db).names(), models);

    const QStringList types = column("select Descricao from bib_tipotitulo order by "
                                     "CodigoTipoTitulo");
    for (const char* type : {"Livro", "Periódico", "DVD", "Mapa"})
        EXPECT_TRUE(types.contains(QString::fromUtf8(type))) << type;
    // Periodicals number their copies in a range of their own.
    EXPECT_EQ(column("select Descricao from bib_tipotitulo where periodico = 1 order by "
                     "CodigoTipoTitulo")
                  .first(),
              QString::fromUtf8("Periódico"));
    // The book type takes code 1.
    EXPECT_EQ(column("select CodigoTipoTitulo from bib_tipotitulo where Descricao = 'Livro'"),
              QStringList{"1"});
    const QStringList languages = column("select Descricao from bib_idioma order by CodigoIdioma");
    EXPECT_EQ(languages.mid(0, 3), (QStringList{"Português", "Inglês", "Espanhol"}));
    EXPECT_EQ(column("select Descricao from bib_origem order by CodigoOrigem"),
              (QStringList{"Compra", "Doação", "Permuta"}));
    // Exactly one location is written, and it applies fines.
    EXPECT_EQ(column("select Descricao || '|' || Sigla || '|' || AplicaMulta from "
                     "bib_localizacao"),
              QStringList{"Acervo Geral|AG|1"});
    // With CDD the roots are the ten codes 000 to 900, whose parent code is '-1'.
    EXPECT_EQ(column("select CodigoHierarquico from bib_area where CodigoHierarquicoPai = '-1' "
                     "order by CodigoHierarquico"),
              (QStringList{"000", "100", "200", "300", "400", "500", "600", "700", "800", "900"}));
    const QStringList holidays = column("select dia || '/' || mes from BIB_Feriados");
    // Nine holiday rows, eight of them checked by day and month.
    EXPECT_EQ(holidays.size(), 9);
    for (const char* day : {"1/1", "21/4", "7/9", "12/10", "2/11", "15/11", "20/11", "25/12"})
        EXPECT_TRUE(holidays.contains(QString::fromLatin1(day))) << day;
    // The patron kinds and a loan term for each, with its days and fine per day, come with the
    // schema.
    EXPECT_EQ(count("BIB_TipoUsuario"), 3);
    EXPECT_EQ(m_db->scalar("select count(distinct CodigoTipoUsuario) from BIB_UsuarioPrazo where "
                           "prazo > 0 and MultaDia > 0")
                  .toInt(),
              3);

    // Its students and teachers are entered here.
    EXPECT_EQ(column("select CadastroAluno from bib"), QStringList{"1"});

    // Made once: the library is no longer new, and a second attempt writes nothing.
    EXPECT_FALSE(isNewLibrary(*m_db));
    // Counts are taken after the first run, so the refused second run, even with another
    // classification, can be shown to change nothing.
    const QList<int> sizes = listSizes();
    EXPECT_FALSE(furnishNewLibrary(*m_db, Classification::CDU));
    EXPECT_EQ(listSizes(), sizes);
    EXPECT_EQ(count("bib_titulo"), 0);
}

// A profile row written before the lists (another workstation's profile window) keeps its names
// and gets the patron editing a new library has.
TEST_F(NewLibraryTest, AProfileRowAlreadyThereKeepsItsNamesAndEditsPatrons) {
    // The profile row is replaced with one that has its own name and patron entry off; furnishing
    // keeps the name and turns patron entry on.
    m_db->execute("delete from bib");
    m_db->execute("insert into bib (cod_bib, biblioteca, CadastroAluno) values (1, 'CORA', 0)");
    ASSERT_TRUE(furnishNewLibrary(*m_db, Classification::CDU));
    EXPECT_EQ(column("select biblioteca || '|' || CadastroAluno from bib"), QStringList{"CORA|1"});
}

TEST_F(NewLibraryTest, TheClassificationChosenIsTheStartingTree) {
    struct Case {
        const char* name;
        Classification classification;
        QStringList codes;
    };
    // Names are matched regardless of letter case, as the lower-case "cdd" shows. The CDU tree has
    // nine roots with no 4, while CDD has ten.
    const Case cases[] = {
        {"cdd",
         Classification::CDD,
         {"000", "100", "200", "300", "400", "500", "600", "700", "800", "900"}},
        {"CDU", Classification::CDU, {"0", "1", "2", "3", "5", "6", "7", "8", "9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every starting list is emptied before each case, so the library counts as new again and
        // the tree is rebuilt from scratch.
        m_db->execute("delete from bib_area");
        m_db->execute("delete from BIB_Feriados");
        m_db->execute("delete from BIB_TemplateEtiqueta");
        for (const char* table : {"bib_tipotitulo", "bib_idioma", "bib_origem", "bib_localizacao"})
            m_db->execute(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        ASSERT_EQ(classificationNamed(QString::fromLatin1(c.name)), c.classification);
        ASSERT_TRUE(furnishNewLibrary(*m_db, c.classification));
        EXPECT_EQ(column("select CodigoHierarquico from bib_area order by CodigoArea"), c.codes);
        // Every area written carries a description.
        EXPECT_EQ(m_db->scalar("select count(*) from bib_area where descricao is null").toInt(), 0);
    }
    // An unrecognised name gives no classification.
    EXPECT_EQ(classificationNamed("dewey"), std::nullopt);
}

// A library that has started a list of its own, or a title, is not new: nothing is added to it.
TEST_F(NewLibraryTest, ALibraryWithEntriesOfItsOwnIsLeftAlone) {
    const struct {
        const char* table;
        const char* insert;
    } started[] = {
        {"bib_area", "insert into bib_area (CodigoArea, CodigoHierarquico) values (1, '869.0')"},
        {"BIB_Feriados", "insert into BIB_Feriados (dia, mes) values (19, 3)"},
        {"bib_titulo", "insert into bib_titulo (CodigoTitulo, Titulo) values (1, 'Iracema')"},
    };
    // Each row on its own makes the library not new. It is deleted again after its case, so the
    // cases do not build on one another.
    for (const auto& entry : started) {
        SCOPED_TRACE(entry.table);
        m_db->execute(QString::fromUtf8(entry.insert));
        EXPECT_FALSE(isNewLibrary(*m_db));
        EXPECT_FALSE(furnishNewLibrary(*m_db, Classification::CDD));
        // None of the starting lists were written.
        EXPECT_EQ(count("bib_tipotitulo") + count("bib_idioma") + count("BIB_TemplateEtiqueta"), 0);
        m_db->execute(QStringLiteral("delete from %1").arg(QLatin1String(entry.table)));
    }
}

// Everything or nothing: a list that cannot be written leaves every other list empty.
TEST_F(NewLibraryTest, AFailureMidwayLeavesTheLibraryAsItWas) {
    // Holiday inserts are blocked with a failing check constraint on PostgreSQL and an aborting
    // trigger on SQLite, so furnishing fails at the holiday list and throws DatabaseError.
    const bool server = m_db->backend() == Backend::PostgreSQL;
    m_db->execute(server ? QStringLiteral("alter table BIB_Feriados add constraint "
                                          "nuvo_teste_sem_feriados check (dia < 0)")
                         : QStringLiteral("create trigger nuvo_teste_sem_feriados before insert "
                                          "on BIB_Feriados begin select raise(abort, 'recusado'); "
                                          "end"));
    EXPECT_THROW(furnishNewLibrary(*m_db, Classification::CDD), DatabaseError);
    m_db->execute(server ? QStringLiteral("alter table BIB_Feriados drop constraint "
                                          "nuvo_teste_sem_feriados")
                         : QStringLiteral("drop trigger nuvo_teste_sem_feriados"));
    // All seven counts are zero, so whatever was written before the failure was undone. Once the
    // block is removed the library is still new and can be furnished.
    EXPECT_EQ(listSizes(), (QList<int>{0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(isNewLibrary(*m_db));
    EXPECT_TRUE(furnishNewLibrary(*m_db, Classification::CDD));
}

} // namespace
} // namespace nuvo::test
