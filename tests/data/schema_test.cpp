#include "data/dialect.h"
#include "data/schema.h"
#include "data/schema_tables.h"
#include "support/test_database.h"

using namespace nuvo;
using nuvo::test::DatabaseTest;

namespace {

QStringList columnNames(const TableDefinition& table) {
    QStringList names;
    for (QString line : table.body.split('\n', Qt::SkipEmptyParts)) {
        line = line.trimmed();
        if (line.startsWith("constraint") || line.startsWith("references"))
            break;
        names << line.section(' ', 0, 0).toLower();
    }
    return names;
}

} // namespace

class SchemaTest : public DatabaseTest {};

TEST_F(SchemaTest, EveryTableAndColumnExists) {
    for (const TableDefinition& table : schemaTables()) {
        ASSERT_TRUE(m_db->dialect().tableExists(*m_db, table.name)) << table.name.toStdString();
        const QStringList existing = m_db->dialect().columnsOf(*m_db, table.name);
        for (const QString& column : columnNames(table))
            EXPECT_TRUE(existing.contains(column))
                << table.name.toStdString() << "." << column.toStdString();
    }
}

TEST_F(SchemaTest, SecondUpdateChangesNothing) {
    m_db->execute("update bib set biblioteca = 'SALA DE LEITURA' where cod_bib = 1");
    const int terms = m_db->scalar("select count(*) from BIB_UsuarioPrazo").toInt();
    updateSchema(*m_db);
    updateSchema(*m_db);
    EXPECT_EQ(m_db->scalar("select biblioteca from bib where cod_bib = 1").toString(),
              "SALA DE LEITURA");
    EXPECT_EQ(m_db->scalar("select count(*) from BIB_UsuarioPrazo").toInt(), terms);
    EXPECT_EQ(m_db->scalar("select count(*) from bib").toInt(), 1);
}

TEST_F(SchemaTest, OlderDatabaseGainsMissingTablesAndColumns) {
    // A database from before the audit tables, the cover picture and the version stamp.
    m_db->execute("drop table BIB_Emprestimo");
    m_db->execute("drop table BIB_Devolucao");
    m_db->execute("create table bib_titulo_old as select CodigoTitulo, Titulo from bib_titulo");
    m_db->execute("drop table bib_titulo");
    m_db->execute("alter table bib_titulo_old rename to bib_titulo");
    m_db->execute("insert into bib_titulo (CodigoTitulo, Titulo) values (7, 'DOM CASMURRO')");

    updateSchema(*m_db);

    EXPECT_TRUE(m_db->dialect().tableExists(*m_db, "BIB_Emprestimo"));
    EXPECT_TRUE(m_db->dialect().columnsOf(*m_db, "bib_titulo").contains("capa"));
    EXPECT_EQ(m_db->scalar("select Titulo from bib_titulo where CodigoTitulo = 7").toString(),
              "DOM CASMURRO");
}

TEST_F(SchemaTest, ReferenceRowsForANewLibrary) {
    EXPECT_EQ(m_db->scalar("select count(*) from BIB_TipoUsuario").toInt(), 3);
    EXPECT_EQ(m_db->scalar("select Descricao from bib_situacaoexemplar where "
                           "CodigoSituacaoExemplar = 1")
                  .toString(),
              "Disponivel");
    EXPECT_EQ(m_db->scalar("select count(*) from bib where cod_bib = 1").toInt(), 1);
    EXPECT_EQ(m_db->scalar("select count(*) from param").toInt(), 1);
    EXPECT_EQ(m_db->scalar("select count(*) from fbanco").toInt(), 1);
    EXPECT_EQ(
        m_db->scalar("select count(distinct CodigoTipoUsuario) from BIB_UsuarioPrazo").toInt(), 3);
    EXPECT_EQ(m_db->scalar("select google from bib").toInt(), 0);
}

TEST_F(SchemaTest, DeletingALoanDeletesItsAuditRows) {
    m_db->execute("insert into bib_retirada (CodigoRetirada, CodigoTitulo, CodigoExemplar, "
                  "CodigoTombo, CodigoUsuario, CodigoTipoUsuario, DataRetirada) "
                  "values (1, 1, 1, 100, 5, 1, :d)",
                  {{"d", QDate(2024, 3, 4)}});
    m_db->execute("insert into BIB_Emprestimo (CodigoRetirada, Data, Usuario) "
                  "values (1, getdate(), 'ANA')");
    m_db->execute("insert into BIB_Devolucao (CodigoRetirada, Data, Usuario) "
                  "values (1, getdate(), 'ANA')");
    m_db->execute("delete from BIB_Retirada where CodigoRetirada = 1");
    EXPECT_EQ(m_db->scalar("select count(*) from BIB_Emprestimo").toInt(), 0);
    EXPECT_EQ(m_db->scalar("select count(*) from bib_devolucao").toInt(), 0);
}

TEST_F(SchemaTest, ConstraintsRefuseDuplicates) {
    const QString renewal = "insert into bib_renovacao (CodigoRetirada, DataRenovacao, Usuario, "
                            "Local) values (1, :d, 'ANA', 'LAN')";
    m_db->execute(renewal, {{"d", QDate(2024, 3, 4)}});
    EXPECT_THROW(m_db->execute(renewal, {{"d", QDate(2024, 3, 4)}}), DatabaseError);
    m_db->execute(renewal, {{"d", QDate(2024, 3, 5)}});

    const QString found = "insert into BIB_InventarioItem (CodigoInventario, CodigoTombo) "
                          "values (1, 10)";
    m_db->execute(found);
    try {
        m_db->execute(found);
        FAIL() << "second stocktaking row accepted";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.isUniqueViolation());
    }

    // A copy cannot be on two open loans.
    const QString loan = "insert into bib_retirada (CodigoRetirada, CodigoTitulo, CodigoExemplar, "
                         "CodigoTombo, CodigoUsuario, CodigoTipoUsuario, DataRetirada) "
                         "values (:r, 1, 1, 100, 5, 1, :d)";
    m_db->execute(loan, {{"r", 1}, {"d", QDate(2024, 3, 4)}});
    EXPECT_THROW(m_db->execute(loan, {{"r", 2}, {"d", QDate(2024, 3, 4)}}), DatabaseError);
    m_db->execute("update bib_retirada set DataDevolucao = :d", {{"d", QDate(2024, 3, 5)}});
    m_db->execute(loan, {{"r", 2}, {"d", QDate(2024, 3, 5)}});
}

TEST_F(SchemaTest, ServerAssignedKeys) {
    m_db->execute("insert into usuarios (nome, login, cod_perfil) values ('ANA', 'ANA', 88)");
    m_db->execute("insert into usuarios (nome, login, cod_perfil) values ('BIA', 'BIA', 88)");
    EXPECT_EQ(m_db->scalar("select cod_user from usuarios where login = 'BIA'").toInt(),
              m_db->scalar("select cod_user from usuarios where login = 'ANA'").toInt() + 1);
    m_db->execute("insert into bib_autortitulo (CodigoTitulo, CodigoAutor) values (1, 1)");
    m_db->execute("insert into BIB_Inventario (Descricao) values ('2024')");
    m_db->execute("insert into fpix (CodigoUsuario, tipo, valor) values (1, 'A', 1.5)");
    EXPECT_GT(m_db->scalar("select contador from bib_autortitulo").toInt(), 0);
    EXPECT_GT(m_db->scalar("select CodigoInventario from BIB_Inventario").toInt(), 0);
    EXPECT_GT(m_db->scalar("select id from fpix").toInt(), 0);
}
