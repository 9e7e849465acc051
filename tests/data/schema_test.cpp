/*
 * Tests that updateSchema builds, extends and repairs the library database. The helpers read
 * column names out of the schema definitions and flatten query results into text, so that two
 * states of a file can be compared. The tests cover a complete fresh schema, repeated updates that
 * must leave data and seed rows alone, an older layout gaining tables and columns, reference rows,
 * cascades, unique rules and generated keys. On SQLite they check that the file stays readable by
 * plain tools, and that a file built with the program's own collation is rebuilt without it. On
 * PostgreSQL they check how a getdate() owned by another login is handled.
 */
#include "data/dialect.h"
#include "data/schema.h"
#include "data/schema_tables.h"
#include "support/plain_sqlite.h"
#include "support/test_database.h"

#include <QDateTime>
#include <QTemporaryDir>

using namespace nuvo;
using nuvo::test::DatabaseTest;

namespace {

// Reads a definition's column names from its body, one per line, taking each line's first word in
// lower case. Empty lines are skipped, so a body of "CodigoTitulo int," and "Titulo {TEXT}" yields
// codigotitulo and titulo. Reading stops at the first line opening with constraint or references,
// so every column line must come before those.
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

// Every row of a query, each as one line of text.
QStringList dump(Database& db, const QString& sql) {
    // Values are joined by '|' in column order, so a row of 1 and 'ANA' becomes "1|ANA" and a null
    // becomes an empty field. Rows keep the order the query gives, so callers order their queries
    // to get a stable dump.
    QStringList rows;
    QSqlQuery q = db.exec(sql);
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i).toString();
        rows << values.join('|');
    }
    return rows;
}

} // namespace

// Uses the shared fixture unchanged. Each test starts on a database whose schema and reference
// rows already exist, as the first and fourth tests show without calling updateSchema.
class SchemaTest : public DatabaseTest {};

// Only the embedded database is a file that other tools open.
#define SKIP_UNLESS_EMBEDDED()                                                                     \
    if (m_db->backend() != Backend::SQLite)                                                        \
    GTEST_SKIP() << "the shared server is no file"

TEST_F(SchemaTest, EveryTableAndColumnExists) {
    // Checks against the live catalogue. A table or column present in the definitions but not
    // created by the schema update fails here, and the message names the table and column.
    for (const TableDefinition& table : schemaTables()) {
        ASSERT_TRUE(m_db->dialect().tableExists(*m_db, table.name)) << table.name.toStdString();
        const QStringList existing = m_db->dialect().columnsOf(*m_db, table.name);
        for (const QString& column : columnNames(table))
            EXPECT_TRUE(existing.contains(column))
                << table.name.toStdString() << "." << column.toStdString();
    }
}

TEST_F(SchemaTest, SecondUpdateChangesNothing) {
    // An operator's change to a seeded row must survive later updates, so the seeding step may
    // only add rows that are missing and never overwrite existing ones.
    m_db->execute("update bib set biblioteca = 'SALA DE LEITURA' where cod_bib = 1");
    // The number of term rows is taken before the updates, to show that running the update twice
    // adds none.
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
    // Recreates bib_titulo with only two of its columns under the same name. The update must then
    // add the missing columns, among them capa, to a table that already holds data.
    m_db->execute("create table bib_titulo_old as select CodigoTitulo, Titulo from bib_titulo");
    m_db->execute("drop table bib_titulo");
    m_db->execute("alter table bib_titulo_old rename to bib_titulo");
    m_db->execute("insert into bib_titulo (CodigoTitulo, Titulo) values (7, 'DOM CASMURRO')");

    // The two dropped audit tables must be created again, and row 7 must come through the change
    // of columns intact.
    updateSchema(*m_db);

    EXPECT_TRUE(m_db->dialect().tableExists(*m_db, "BIB_Emprestimo"));
    EXPECT_TRUE(m_db->dialect().columnsOf(*m_db, "bib_titulo").contains("capa"));
    EXPECT_EQ(m_db->scalar("select Titulo from bib_titulo where CodigoTitulo = 7").toString(),
              "DOM CASMURRO");
}

TEST_F(SchemaTest, ReferenceRowsForANewLibrary) {
    // A fresh database already holds its reference rows: three patron kinds, the copy states,
    // library profile 1, one row each in param and fbanco, and terms for all three patron kinds.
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
    // The google flag of the seeded library starts at 0.
    EXPECT_EQ(m_db->scalar("select google from bib").toInt(), 0);
}

TEST_F(SchemaTest, DeletingALoanDeletesItsAuditRows) {
    m_db->execute("insert into bib_retirada (CodigoRetirada, CodigoTitulo, CodigoExemplar, "
                  "CodigoTombo, CodigoUsuario, CodigoTipoUsuario, DataRetirada) "
                  "values (1, 1, 1, 100, 5, 1, :d)",
                  {{"d", QDate(2024, 3, 4)}});
    // Both audit tables point at loan 1, so deleting the loan must cascade to them. getdate() is
    // written into the SQL on whichever backend runs the test.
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
    // The same loan cannot be renewed twice on one date, but it can be renewed again on another
    // day.
    m_db->execute(renewal, {{"d", QDate(2024, 3, 4)}});
    EXPECT_THROW(m_db->execute(renewal, {{"d", QDate(2024, 3, 4)}}), DatabaseError);
    m_db->execute(renewal, {{"d", QDate(2024, 3, 5)}});

    const QString found = "insert into BIB_InventarioItem (CodigoInventario, CodigoTombo) "
                          "values (1, 10)";
    m_db->execute(found);
    // The second identical stocktaking row must fail as a unique violation specifically, which
    // DatabaseError reports apart from other failures.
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
    // This update has no filter, but only loan 1 exists, so it closes that loan and frees the
    // copy. A new loan of the same copy under code 2 is then accepted.
    m_db->execute("update bib_retirada set DataDevolucao = :d", {{"d", QDate(2024, 3, 5)}});
    m_db->execute(loan, {{"r", 2}, {"d", QDate(2024, 3, 5)}});
}

TEST_F(SchemaTest, ServerAssignedKeys) {
    // Neither insert gives cod_user, so the keys come from the database. The second login must get
    // exactly the next key after the first.
    m_db->execute("insert into usuarios (nome, login, cod_perfil) values ('ANA', 'ANA', 88)");
    m_db->execute("insert into usuarios (nome, login, cod_perfil) values ('BIA', 'BIA', 88)");
    EXPECT_EQ(m_db->scalar("select cod_user from usuarios where login = 'BIA'").toInt(),
              m_db->scalar("select cod_user from usuarios where login = 'ANA'").toInt() + 1);
    // The remaining inserts also leave their keys out, and each generated key must be positive.
    m_db->execute("insert into bib_autortitulo (CodigoTitulo, CodigoAutor) values (1, 1)");
    m_db->execute("insert into BIB_Inventario (Descricao) values ('2024')");
    m_db->execute("insert into fpix (CodigoUsuario, tipo, valor) values (1, 'A', 1.5)");
    EXPECT_GT(m_db->scalar("select contador from bib_autortitulo").toInt(), 0);
    EXPECT_GT(m_db->scalar("select CodigoInventario from BIB_Inventario").toInt(), 0);
    EXPECT_GT(m_db->scalar("select id from fpix").toInt(), 0);
}

TEST_F(SchemaTest, EmbeddedFileOpensInAnySqliteTool) {
    // Only SQLite keeps the database in a file that the tools can open, so this test is skipped on
    // the server.
    SKIP_UNLESS_EMBEDDED();
    // Accented text in indexed and unique columns: an index sorted by a comparison that the tools
    // lack would fail their integrity check.
    m_db->execute("insert into usuarios (nome, login, cod_perfil) values ('JOÃO', 'JOÃO', 88)");
    // The login 'érica' is lower case with an accent, while 'ÉRICA' is upper case. Both reach the
    // unique and indexed columns.
    m_db->execute("insert into usuarios (nome, login, cod_perfil) values ('ÉRICA', 'érica', 88)");
    m_db->execute("insert into alu (cod_alu, nome, nome_sem_acento) values "
                  "(1, 'Conceição', 'CONCEICAO')");
    m_db->execute("insert into alu_carteira (cod_alu, carteira) values (1, 'Ç-0001')");
    m_db->execute("insert into bib_titulo (CodigoTitulo, Titulo, TituloFiltrado) values "
                  "(1, 'Ação e reação', 'ACAO E REACAO')");
    m_db->execute("insert into bib_autor (CodigoAutor, Nome) values (1, 'ÉRICO VERÍSSIMO')");

    // The file must pass the tools' own checks. SQLite's LIKE ignores ASCII case, so the count
    // also finds NUVO_CI, and no stored definition may name it.
    test::expectReadableByAnySqliteTool(m_settings.database);
    test::PlainSqlite plain(m_settings.database);
    EXPECT_EQ(plain.firstRow("select count(*) from sqlite_master where sql like '%nuvo_ci%'")
                  .toStdString(),
              "0");
    // Support staff repair a row with the tool; the program reads it afterwards.
    plain.rows("update usuarios set login = 'JOAO' where nome = 'JOÃO'");
    // The plain tool's update must succeed and leave the file intact. The program must then find
    // the row even when the login is typed in lower case.
    EXPECT_TRUE(plain.error().isEmpty()) << plain.error().toStdString();
    EXPECT_EQ(plain.firstRow("pragma integrity_check").toStdString(), "ok");
    EXPECT_EQ(m_db->scalar("select nome from usuarios where login = 'joao'").toString(), "JOÃO");
}

TEST_F(SchemaTest, FileWithTheProgramsOwnCollationIsRebuiltInPlace) {
    SKIP_UNLESS_EMBEDDED();
    QTemporaryDir dir;
    ConnectionSettings settings;
    // The old file is built in a temporary directory, apart from the fixture's database, and is
    // removed when dir goes out of scope.
    settings.database = dir.filePath("antiga.db");
    settings.createIfMissing = true;
    // These queries capture the rows, BIB_Log's rowids, the AUTOINCREMENT counters in
    // sqlite_sequence and the list of schema objects. Comparing them before and after the rebuild
    // shows that every row, key and counter is kept.
    const QStringList rowQueries = {
        "select * from usuarios order by cod_user",
        "select rowid, * from BIB_Log order by rowid",
        "select * from bib_autor order by CodigoAutor",
        "select * from bib_retirada order by CodigoRetirada",
        "select * from BIB_Emprestimo order by CodigoRetirada",
        "select * from BIB_Feriados order by mes, dia",
        "select * from sqlite_sequence order by name",
        "select type, name, tbl_name from sqlite_master order by name",
    };
    QStringList before;
    {
        // As earlier versions created the file: every text column declared with the program's
        // own collation, which the program's connection provides.
        Database old("nuvo_test_old_collation");
        ASSERT_TRUE(old.open(settings));
        for (const TableDefinition& table : schemaTables()) {
            QString body = table.body;
            // The {TEXT} placeholder is replaced by hand with a text type bound to NUVO_CI, and
            // expandDdl then turns the rest of the body into this backend's DDL.
            body.replace("{TEXT}", "TEXT COLLATE NUVO_CI");
            old.exec(
                QString("create table %1 (%2\n)").arg(table.name, old.dialect().expandDdl(body)));
        }
        for (const QString& index : schemaIndexes())
            old.exec(index);
        for (const SubstringColumn& column : schemaSubstringColumns())
            old.dialect().createSubstringIndex(old, column);
        // The seeded reference rows are also part of the data that must survive the rebuild.
        insertReferenceRows(old);
        // A view must survive the rebuild and still read its table afterwards.
        old.exec("create view autores_vistos as select Nome from bib_autor");
        for (const char* login : {"JOÃO", "maria", "ZÉ"})
            old.execute("insert into usuarios (nome, login, cod_perfil) values (:l, :l, 88)",
                        {{"l", login}});
        // Deleting ZÉ leaves the usuarios counter at 3 while only keys 1 and 2 remain. The next
        // user's key then shows whether the counter was carried over.
        old.execute("delete from usuarios where login = 'ZÉ'");
        for (const char* text : {"primeiro", "segundo", "terceiro"})
            old.execute("insert into BIB_Log (evento, usuario, descricao) values (1, 'JOÃO', :t)",
                        {{"t", text}});
        // Deleting the first log row leaves a gap in the rowids, and the rowid dump must still
        // show that gap afterwards.
        old.execute("delete from BIB_Log where descricao = 'primeiro'");
        old.execute("insert into bib_autor (CodigoAutor, Nome) values (1, 'Conceição Evaristo')");
        old.execute("insert into bib_autor (CodigoAutor, Nome) values (2, 'ÉRICO VERÍSSIMO')");
        old.execute("insert into bib_retirada (CodigoRetirada, CodigoTitulo, CodigoExemplar, "
                    "CodigoTombo, CodigoUsuario, CodigoTipoUsuario, DataRetirada) "
                    "values (1, 1, 1, 100, 5, 1, '2024-03-04 10:00:00')");
        old.execute("insert into BIB_Emprestimo (CodigoRetirada, Data, Usuario) "
                    "values (1, '2024-03-04 10:00:00', 'JOÃO')");
        old.execute("insert into BIB_Feriados (dia, mes) values (25, 12)");
        for (const QString& sql : rowQueries)
            before << dump(old, sql);
    }
    {
        test::PlainSqlite plain(settings.database);
        // Plain SQLite must fail on this file because its columns name a collation the tool does
        // not know. This confirms that the starting file really depends on the program.
        plain.rows("select count(*), min(Nome) from bib_autor");
        ASSERT_FALSE(plain.error().isEmpty()) << "the old file already opens without the program";
    }

    Database db("nuvo_test_rebuilt");
    ASSERT_TRUE(db.open(settings));
    // Opening the file with the program and updating it is the step that rebuilds the tables
    // without the collation.
    updateSchema(db);

    QStringList after;
    for (const QString& sql : rowQueries)
        after << dump(db, sql);
    // Comparing one joined string prints every differing row in the failure message.
    EXPECT_EQ(after.join('\n').toStdString(), before.join('\n').toStdString());
    const QStringList definitions = dump(db, "select name, sql from sqlite_master order by name");
    EXPECT_FALSE(definitions.join('\n').contains("NUVO_CI", Qt::CaseInsensitive));
    // A second start must find nothing to rebuild: every stored definition stays exactly as the
    // first rebuild left it.
    updateSchema(db);
    EXPECT_EQ(
        dump(db, "select name, sql from sqlite_master order by name").join('\n').toStdString(),
        definitions.join('\n').toStdString())
        << "the second start rebuilt again";

    test::expectReadableByAnySqliteTool(settings.database);
    {
        test::PlainSqlite plain(settings.database);
        // Through a plain tool, the view still reads both authors.
        EXPECT_EQ(plain.firstRow("select count(*) from autores_vistos").toStdString(), "2");
    }

    // The program still folds accented letters, and keys, constraints and counters still hold.
    const QString nome = db.dialect().caseless("Nome");
    EXPECT_EQ(db.scalar(QString("select CodigoAutor from bib_autor where %1 = :n").arg(nome),
                        {{"n", "CONCEIÇÃO EVARISTO"}})
                  .toInt(),
              1);
    // 'MARIA' collides with the stored 'maria', so after the rebuild the login's uniqueness still
    // ignores case. The holiday 25/12 is also still refused as a duplicate.
    EXPECT_THROW(db.execute("insert into usuarios (nome, login) values ('X', 'MARIA')"),
                 DatabaseError);
    EXPECT_THROW(db.execute("insert into BIB_Feriados (dia, mes) values (25, 12)"), DatabaseError);
    // Keys 1 and 2 remain and 3 went to the deleted user, so a counter that was kept hands out 4,
    // not 3.
    db.execute("insert into usuarios (nome, login) values ('NOVO', 'NOVO')");
    EXPECT_EQ(db.scalar("select cod_user from usuarios where login = 'NOVO'").toInt(), 4);
    // Foreign keys must be on in the program's connection after the rebuild, so the cascade from a
    // loan to its audit rows still runs.
    EXPECT_EQ(db.scalar("pragma foreign_keys").toInt(), 1);
    db.execute("delete from bib_retirada where CodigoRetirada = 1");
    EXPECT_EQ(db.scalar("select count(*) from BIB_Emprestimo").toInt(), 0);
}

// A database restored by the server's administrator keeps the administrator as the owner of the
// server functions, and only an owner may replace a function. The login that owns the database
// builds the library over a function that does what the program's does; one that does something
// else stops the build with what to ask the administrator, and once that is done the program's
// own takes its place.
TEST_F(SchemaTest, ServerFunctionsOwnedByAnotherLoginAreKeptWhenTheyAreTheProgramsOwn) {
    // Functions have owners only on PostgreSQL, so this test is skipped on SQLite.
    if (m_db->backend() != Backend::PostgreSQL)
        GTEST_SKIP() << "only a server has owners of functions";
    // The role's name ends in a clock value below one million, so reruns are unlikely to meet a
    // leftover role.
    const QString role = QString("Nuvo_Dono_%1").arg(QDateTime::currentMSecsSinceEpoch() % 1000000);
    m_db->execute(QString("create role \"%1\" login").arg(role));
    // In both cases the administrator installs getdate(), and only its body differs: one matches
    // the program's own, the other returns a coarser clock.
    const struct {
        const char* name;
        const char* clock; // the body of the administrator's getdate()
        bool same;
    } cases[] = {{"the program's own function", "select localtimestamp(3)", true},
                 {"a clock of its own", "select localtimestamp(0)", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own empty database on the server.
        test::EmptyServerDatabase restored;
        ConnectionSettings asLogin = restored.settings();
        asLogin.user = role;
        Database admin("nuvo_test_restoring_admin");
        ASSERT_TRUE(admin.open(restored.settings()));
        // The database passes to the new login, while getdate(), created next through the
        // administrator's connection, stays the administrator's, as after a restore.
        admin.execute(
            QString("alter database %1 owner to \"%2\"").arg(restored.settings().database, role));
        admin.execute(QString("create function getdate() returns timestamp(3) language sql stable "
                              "as $$ %1 $$")
                          .arg(c.clock));
        // Reads the function's current owner through the administrator's connection each time it
        // is called.
        const auto getdateOwner = [&] {
            return admin
                .scalar("select pg_get_userbyid(proowner) from pg_proc where "
                        "oid = 'getdate()'::regprocedure")
                .toString();
        };
        const QString administrator = getdateOwner();
        // The case proves nothing if the login already owns the function.
        ASSERT_NE(administrator, role);

        Database login("nuvo_test_restored_login");
        ASSERT_TRUE(login.open(asLogin));
        // A function with the program's body is left in place: the update succeeds, builds the
        // tables and leaves the owner unchanged.
        if (c.same) {
            EXPECT_NO_THROW(updateSchema(login));
            EXPECT_TRUE(login.dialect().tableExists(login, "bib_titulo"));
            EXPECT_EQ(getdateOwner(), administrator);
            continue;
        }
        QString told;
        // A different body stops the update. The error is not a permission failure but the full
        // message naming the database, the owner, the login and the statement to run.
        try {
            updateSchema(login);
        } catch (const DatabaseError& e) {
            told = e.text();
            EXPECT_FALSE(e.isPermissionDenied());
        }
        const QString hint = QString("ALTER FUNCTION getdate() OWNER TO \"%1\";").arg(role);
        // The message's two parts are separated by a carriage return, and the database name,
        // owner, login and hint are filled in in that order.
        EXPECT_EQ(told.toStdString(),
                  QString("A função getdate da base de dados \"%1\" pertence ao usuário \"%2\" e "
                          "não é a que o programa usa; só o dono dela pode trocá-la.\rNo "
                          "servidor, como administrador, conecte-se a essa base, torne o usuário "
                          "\"%3\" dono dela (%4) e conecte de novo.")
                      .arg(restored.settings().database, administrator, role, hint)
                      .toStdString());
        // The check runs before any table is made, so a refused update leaves the database without
        // bib_titulo.
        EXPECT_FALSE(login.dialect().tableExists(login, "bib_titulo"));

        // Once the administrator hands the function to the login, the same update succeeds, takes
        // ownership and puts the program's body in place.
        admin.execute(hint);
        EXPECT_NO_THROW(updateSchema(login));
        EXPECT_EQ(getdateOwner(), role);
        EXPECT_EQ(admin.scalar("select prosrc from pg_proc where oid = 'getdate()'::regprocedure")
                      .toString()
                      .trimmed(),
                  "select localtimestamp(3)");
    }
    // The role is dropped only after both cases have run.
    m_db->execute(QString("drop role \"%1\"").arg(role));
}
