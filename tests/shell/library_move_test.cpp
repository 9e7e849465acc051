#include "circulation/loan_desk.h"
#include "data/dialect.h"
#include "data/key_allocator.h"
#include "data/schema.h"
#include "data/schema_tables.h"
#include "demo/demo_library.h"
#include "shell/library_move.h"
#include "shell/new_library.h"
#include "shell/windows/library_move_dialog.h"
#include "support/find_by_name.h"
#include "support/session_fixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlField>
#include <QSqlRecord>

namespace nuvo::test {
namespace {

const QDate schoolDay(2024, 5, 15);
// Bytes no text could carry: a NUL, a quote, a backslash and the JPEG mark.
const QByteArray picture("\xFF\xD8\xFF\xE0\x00\x01'\\\x80\xFF", 10);

QByteArray fileDigest(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// A value as both databases mean it, in one text form: the server's column type decides, since
// the embedded file keeps moments as text and money as whatever number was stored.
QString comparable(const QVariant& value, const QMetaType& serverType) {
    if (value.isNull())
        return QStringLiteral("<null>");
    switch (serverType.id()) {
    case QMetaType::QDateTime:
        return asDateTime(value).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray().toHex());
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'f', 2);
    default:
        return value.toString();
    }
}

// Every row of a table, each as one line, sorted: the two databases list rows in orders of
// their own.
QStringList tableRows(Database& db, const QString& table, const QStringList& columns,
                      const QList<QMetaType>& serverTypes) {
    QStringList rows;
    QSqlQuery q = db.exec(QStringLiteral("select %1 from %2").arg(columns.join(", "), table));
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < columns.size(); ++i)
            values << comparable(q.value(i), serverTypes.at(i));
        rows << values.join(QLatin1Char('|'));
    }
    rows.sort();
    return rows;
}

// Table name and row count of every table of a server database's schema.
QStringList serverContents(Database& db) {
    QStringList contents;
    QStringList tables;
    QSqlQuery q = db.exec(QStringLiteral("select c.relname from pg_class c join pg_namespace n "
                                         "on n.oid = c.relnamespace where n.nspname = "
                                         "current_schema() and c.relkind = 'r' order by 1"));
    while (q.next())
        tables << q.value(0).toString();
    for (const QString& table : tables)
        contents
            << table + QLatin1Char('=') +
                   db.scalar(QStringLiteral("select count(*) from \"%1\"").arg(table)).toString();
    return contents;
}

// Every table of the library holds on the server exactly the rows it holds in the file; returns
// how many rows that is.
qint64 expectSameRows(Database& file, Database& server) {
    qint64 rows = 0;
    for (const TableDefinition& table : schemaTables()) {
        SCOPED_TRACE(table.name.toStdString());
        const QStringList columns = server.dialect().columnsOf(server, table.name);
        QSqlQuery shape = server.exec(
            QStringLiteral("select %1 from %2 where 1 = 0").arg(columns.join(", "), table.name));
        QList<QMetaType> types;
        for (int i = 0; i < columns.size(); ++i)
            types << shape.record().field(i).metaType();
        const QStringList fromFile = tableRows(file, table.name, columns, types);
        const QStringList moved = tableRows(server, table.name, columns, types);
        EXPECT_EQ(moved.join('\n').toStdString(), fromFile.join('\n').toStdString());
        rows += moved.size();
    }
    return rows;
}

// The demo library in an embedded file, with a cover, a student's photo and the school's logo,
// moved once into an empty server database that every test of the suite reads.
class LibraryMoveTest : public SessionTest {
protected:
    static void SetUpTestSuite() {
        if (backendUnderTest() != Backend::PostgreSQL || !testServerConfigured())
            return;
        s_folder = std::make_unique<QTemporaryDir>();
        s_file = s_folder->filePath(QStringLiteral("biblioteca.db"));
        createDemoFile(s_file);
        s_fileDigest = fileDigest(s_file);
        s_server = std::make_unique<EmptyServerDatabase>();
        s_result = moveLibrary(embedded(), s_server->settings());
    }
    static void TearDownTestSuite() {
        s_server.reset();
        s_folder.reset();
    }

    void SetUp() override {
        if (backendUnderTest() != Backend::PostgreSQL)
            GTEST_SKIP() << "a library moves from an embedded file to a server";
        SessionTest::SetUp();
    }

    static ConnectionSettings embedded() {
        ConnectionSettings s;
        s.database = s_file;
        return s;
    }

    static void createDemoFile(const QString& path) {
        ConnectionSettings s;
        s.database = path;
        s.createIfMissing = true;
        Database db(QStringLiteral("demo_file"));
        ASSERT_TRUE(db.open(s));
        updateSchema(db);
        fillDemoLibrary(db, schoolDay);
        db.execute(QStringLiteral("update bib_titulo set capa = :p where CodigoTitulo = "
                                  "(select min(CodigoTitulo) from bib_titulo)"),
                   {{QStringLiteral("p"), picture}});
        db.execute(QStringLiteral("update alu set foto = :p where cod_alu = "
                                  "(select min(cod_alu) from alu)"),
                   {{QStringLiteral("p"), picture}});
        db.execute(QStringLiteral("update bib set Logotipo = :p"),
                   {{QStringLiteral("p"), picture}});
        // Everything in the file itself, so that its bytes tell whether anything wrote to it.
        db.exec(QStringLiteral("pragma wal_checkpoint(truncate)"));
    }

    // A copy of the demo file of the suite, for a test that spoils it.
    QString copyOfDemoFile() {
        const QString path = tempPath(QStringLiteral("copia.db"));
        QFile::copy(s_file, path);
        return path;
    }

    std::unique_ptr<Database> openServer(const ConnectionSettings& settings) {
        auto db = std::make_unique<Database>(QStringLiteral("moved"));
        QString error;
        EXPECT_TRUE(db->open(settings, &error)) << error.toStdString();
        return db;
    }

    static std::unique_ptr<QTemporaryDir> s_folder;
    static QString s_file;
    static QByteArray s_fileDigest;
    static std::unique_ptr<EmptyServerDatabase> s_server;
    static LibraryMoveResult s_result;
};

std::unique_ptr<QTemporaryDir> LibraryMoveTest::s_folder;
QString LibraryMoveTest::s_file;
QByteArray LibraryMoveTest::s_fileDigest;
std::unique_ptr<EmptyServerDatabase> LibraryMoveTest::s_server;
LibraryMoveResult LibraryMoveTest::s_result;

TEST_F(LibraryMoveTest, EveryTableMovesWithItsRowsKeysAndPicturesAndTheFileStaysAsItWas) {
    ASSERT_TRUE(s_result.moved) << s_result.message.toStdString();
    ASSERT_EQ(s_result.tables.size(), schemaTables().size());
    EXPECT_EQ(fileDigest(s_file), s_fileDigest);

    Database file(QStringLiteral("demo_file"));
    ASSERT_TRUE(file.open(embedded()));
    auto server = openServer(s_server->settings());
    const qint64 movedRows = expectSameRows(file, *server);
    EXPECT_GT(movedRows, 1000) << "the demo library was not there to move";
    EXPECT_EQ(server
                  ->scalar(QStringLiteral("select count(*) from bib_titulo where capa = :p"),
                           {{QStringLiteral("p"), picture}})
                  .toInt(),
              1);
    // The schema came with its indexes and substring indexes.
    for (const SubstringColumn& column : schemaSubstringColumns())
        EXPECT_TRUE(server->dialect().hasSubstringIndex(*server, column))
            << column.table.toStdString();
}

// Keys the server gives and keys the program draws both continue after the moved ones, so the
// desk lends at once: the loan takes the next loan number and the copy goes out.
TEST_F(LibraryMoveTest, TheMovedLibraryLendsAtTheDeskWithKeysAfterTheMovedOnes) {
    ASSERT_TRUE(s_result.moved) << s_result.message.toStdString();
    auto server = openServer(s_server->settings());
    const int lastOperator =
        server->scalar(QStringLiteral("select max(cod_user) from usuarios")).toInt();
    server->execute(QStringLiteral("insert into usuarios (nome, login) values ('NOVO', 'NOVO')"));
    EXPECT_EQ(server->scalar(QStringLiteral("select cod_user from usuarios where login = 'NOVO'"))
                  .toInt(),
              lastOperator + 1);

    // A student enrolled this year with nothing on loan and no fine, and a copy on the shelf.
    const int student =
        server
            ->scalar(
                QStringLiteral(
                    "select min(a.cod_alu) from alu a join matric m on m.cod_alu = a.cod_alu "
                    "where m.ano = :ano and a.status = 1 and not exists (select 1 from "
                    "bib_retirada r where r.CodigoTipoUsuario = 1 and r.CodigoUsuario = a.cod_alu "
                    "and (r.DataDevolucao is null or r.ValorMulta > 0))"),
                {{QStringLiteral("ano"), QString::number(schoolDay.year())}})
            .toInt();
    const int tombo =
        server
            ->scalar(QStringLiteral(
                "select min(e.CodigoTombo) from bib_exemplar e where "
                "e.CodigoSituacaoExemplar = 1 and e.TipoEmprestimo = 1 and not exists "
                "(select 1 from bib_reserva r where r.CodigoTombo = e.CodigoTombo)"))
            .toInt();
    ASSERT_GT(student, 0);
    ASSERT_GT(tombo, 0);
    const int lastLoan =
        server->scalar(QStringLiteral("select max(CodigoRetirada) from bib_retirada")).toInt();

    std::unique_ptr<Session> desk = makeSession();
    ASSERT_TRUE(desk->BASE.open(s_server->settings()));
    desk->takeConnectionSettings(s_server->settings());
    desk->clock.pin(schoolDay);
    desk->school_year = QString::number(schoolDay.year());
    desk->operator_login = QString::fromLatin1(demoOperatorLogin);
    LoanDesk loans(*desk);
    loans.open();
    ASSERT_EQ(loans.loadPatron(QString::number(student)), PatronLoad::Loaded);
    EXPECT_EQ(loans.addCopy(QString::number(tombo)).result, CopyEntry::Result::Lent)
        << prompts().shownTexts().join(" / ").toStdString();
    EXPECT_EQ(server
                  ->scalar(QStringLiteral("select CodigoRetirada from bib_retirada where "
                                          "CodigoTombo = :t and DataDevolucao is null"),
                           {{QStringLiteral("t"), tombo}})
                  .toInt(),
              lastLoan + 1);
    EXPECT_EQ(server
                  ->scalar(QStringLiteral("select CodigoSituacaoExemplar from bib_exemplar "
                                          "where CodigoTombo = :t"),
                           {{QStringLiteral("t"), tombo}})
                  .toInt(),
              2);
}

// A database with no library in it yet takes the move: one only built by the schema step, or one
// holding only the starting lists of a new library nobody has started. Those rows give way to the
// moved library's own, in the move's one transaction.
TEST_F(LibraryMoveTest, ATargetWithNoLibraryYetTakesTheMoveAndItsStartingRowsGiveWay) {
    const struct {
        const char* name;
        bool furnished;
    } cases[] = {{"only the schema step ran", false}, {"a new library nobody started", true}};
    Database file(QStringLiteral("demo_file"));
    ASSERT_TRUE(file.open(embedded()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyServerDatabase target;
        {
            auto server = openServer(target.settings());
            updateSchema(*server);
            if (c.furnished) {
                ASSERT_TRUE(furnishNewLibrary(*server, Classification::CDU));
            }
        }
        const LibraryMoveResult result = moveLibrary(embedded(), target.settings());
        ASSERT_TRUE(result.moved) << result.message.toStdString();
        auto server = openServer(target.settings());
        EXPECT_GT(expectSameRows(file, *server), 1000);
        // Numbered keys continue after the moved library's, not after the lists it replaced.
        EXPECT_EQ(
            KeyAllocator(*server).next(QStringLiteral("bib_area"), QStringLiteral("CodigoArea")),
            server->scalar(QStringLiteral("select max(CodigoArea) from bib_area")).toInt() + 1);
    }
}

// A target that holds a library's own rows, or rows of another program, is refused with the
// reason and the way out, and keeps exactly what it held.
TEST_F(LibraryMoveTest, ATargetThatHoldsRowsIsRefusedAndKeepsWhatItHeld) {
    struct Case {
        const char* name;
        const char* table;
        std::function<ConnectionSettings()> target;
    };
    EmptyServerDatabase other;
    EmptyServerDatabase started;
    const Case cases[] = {
        {"a library whose first operator is registered", "usuarios",
         [&] {
             m_db->execute(QStringLiteral("insert into usuarios (nome, login) values "
                                          "('ANA', 'ANA')"));
             return m_settings;
         }},
        {"a new library whose first title was entered", "bib_titulo",
         [&] {
             auto db = openServer(started.settings());
             updateSchema(*db);
             furnishNewLibrary(*db, Classification::CDD);
             db->execute(QStringLiteral("insert into bib_titulo (CodigoTitulo, Titulo) values "
                                        "(1, 'DOM CASMURRO')"));
             return started.settings();
         }},
        {"a table of another program", "notas", [&] {
             auto db = openServer(other.settings());
             db->exec(QStringLiteral("create table notas (texto text)"));
             db->exec(QStringLiteral("insert into notas values ('da secretaria')"));
             return other.settings();
         }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ConnectionSettings target = c.target();
        auto before = openServer(target);
        const QStringList held = serverContents(*before);
        const LibraryMoveResult result = moveLibrary(embedded(), target);
        EXPECT_FALSE(result.moved);
        EXPECT_EQ(result.message.toStdString(),
                  QStringLiteral(
                      "A base de dados \"%1\" do servidor já tem dados (tabela %2).\rA "
                      "biblioteca só pode ser movida para uma base de dados vazia; nada foi "
                      "alterado.\rUse outra base de dados, vazia: no servidor, crie uma com "
                      "scripts/server-setup (por exemplo, sudo scripts/server-setup --network "
                      "192.168.0.0/24 BIBLIOTECA2 %3) e mova a biblioteca para ela. Se a base "
                      "\"%1\" foi preenchida por engano e nada do que ela tem é preciso, o "
                      "administrador do servidor pode apagá-la (DROP DATABASE \"%1\";) e criá-la "
                      "de novo com o mesmo script.")
                      .arg(target.database, QLatin1String(c.table), target.user)
                      .toStdString());
        EXPECT_EQ(serverContents(*before), held);
    }
}

// The server refuses a value halfway through the tables: nothing of the move stays behind.
TEST_F(LibraryMoveTest, AFailureMidwayLeavesTheTargetAsItWas) {
    const QString path = copyOfDemoFile();
    {
        ConnectionSettings s;
        s.database = path;
        Database file(QStringLiteral("spoiled"));
        ASSERT_TRUE(file.open(s));
        file.execute(QStringLiteral("update bib_exemplar set CodigoSituacaoExemplar = 'x' where "
                                    "CodigoTombo = (select max(CodigoTombo) from bib_exemplar)"));
    }
    EmptyServerDatabase target;
    ConnectionSettings spoiled;
    spoiled.database = path;
    const LibraryMoveResult result = moveLibrary(spoiled, target.settings());
    EXPECT_FALSE(result.moved);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("Não foi possível mover a biblioteca")))
        << result.message.toStdString();
    auto server = openServer(target.settings());
    EXPECT_EQ(serverContents(*server), QStringList{});
    EXPECT_EQ(server
                  ->scalar(QStringLiteral("select count(*) from pg_extension where extname in "
                                          "('citext', 'pg_trgm')"))
                  .toInt(),
              0);
}

// "Utilitários" > "Mover Biblioteca para o Servidor": for a supervisor on an embedded library;
// once moved, the workstation's settings name the server and the program ends.
TEST_F(LibraryMoveTest, TheSupervisorsDialogMovesTheLibraryAndPointsTheWorkstationAtTheServer) {
    std::unique_ptr<Session> embeddedDesk = makeSession();
    const QString path = copyOfDemoFile();
    ConnectionSettings file;
    file.database = path;
    file.workstation = QStringLiteral("BALCAO2");
    ASSERT_TRUE(embeddedDesk->BASE.open(file));
    embeddedDesk->connection.write(file);
    embeddedDesk->takeConnectionSettings(file);

    LibraryMoveDialog::openForSupervisor(*embeddedDesk, nullptr);
    EXPECT_EQ(prompts().lastText(), "Somente o Supervisor tem esse acesso");
    embeddedDesk->super_user = true;
    session().super_user = true;
    LibraryMoveDialog::openForSupervisor(session(), nullptr);
    EXPECT_EQ(prompts().lastText(),
              "Esta estação já trabalha num servidor: não há biblioteca local para mover.");

    EmptyServerDatabase target;
    LibraryMoveDialog dialog(*embeddedDesk);
    byName<QLineEdit>(&dialog, "server")->setText(target.settings().server);
    byName<QSpinBox>(&dialog, "port")->setValue(target.settings().port);
    byName<QLineEdit>(&dialog, "database")->setText(target.settings().database);
    byName<QLineEdit>(&dialog, "user")->setText(target.settings().user);
    byName<QLineEdit>(&dialog, "pass")->setText(QStringLiteral("segredo"));
    // The desk goes by the name it had; on the server it may take another.
    auto* workstation = byName<QLineEdit>(&dialog, "workstation");
    EXPECT_EQ(workstation->text(), "BALCAO2");
    workstation->clear();
    byName<QPushButton>(&dialog, "moveButton")->click();
    EXPECT_EQ(prompts().lastText(), "Parâmetros Incorretos!");
    workstation->setText(QStringLiteral("BALCAO-SERVIDOR"));
    prompts().queueAnswer(true);
    byName<QPushButton>(&dialog, "moveButton")->click();
    EXPECT_TRUE(prompts().lastText().startsWith("Biblioteca movida: "))
        << prompts().lastText().toStdString();
    EXPECT_EQ(terminatedWith(), 0);

    const ConnectionSettings stored = embeddedDesk->connection.read();
    EXPECT_EQ(stored.backend, Backend::PostgreSQL);
    EXPECT_EQ(stored.server, target.settings().server);
    EXPECT_EQ(stored.port, target.settings().port);
    EXPECT_EQ(stored.database, target.settings().database);
    EXPECT_EQ(stored.user, target.settings().user);
    EXPECT_EQ(stored.workstation, "BALCAO-SERVIDOR");
    EXPECT_EQ(stored.password, "segredo");
    auto server = openServer(target.settings());
    EXPECT_GT(server->scalar(QStringLiteral("select count(*) from bib_titulo")).toInt(), 100);
}

} // namespace
} // namespace nuvo::test
