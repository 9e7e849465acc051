#include "common/cp1252.h"
#include "data/dialect.h"
#include "patrons/student_import.h"
#include "support/session_fixture.h"

using namespace nuvo;

class StudentImportTest : public test::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        session().school_year = "2024";
        session().clock.pin(QDateTime(QDate(2024, 2, 5), QTime(8, 30)));
    }

    RollImportResult import(const QStringList& lines) {
        return StudentImport(session()).run(lines);
    }
    QStringList students() {
        QStringList rows;
        m_db->forEach("select cod_alu, nome, nome_sem_acento from alu order by cod_alu", {},
                      [&](const QSqlRecord& r) {
                          rows << r.value(0).toString() + "|" + r.value(1).toString() + "|" +
                                      r.value(2).toString();
                      });
        return rows;
    }
    QStringList enrolments() {
        QStringList rows;
        m_db->forEach("select cod_matric, cod_alu, ano, cod_turma from matric order by cod_matric",
                      {}, [&](const QSqlRecord& r) {
                          rows << r.value(0).toString() + "|" + r.value(1).toString() + "|" +
                                      r.value(2).toString() + "|" + r.value(3).toString();
                      });
        return rows;
    }
};

// Each line of a roll, alone in a file: the rows it leaves and what the summary or the error says.
TEST_F(StudentImportTest, EachKindOfLineGivesItsRowsOrItsError) {
    struct Case {
        const char* line;
        QStringList students;
        QStringList enrolments;
        int newStudents;
        const char* error; // empty: imported
    };
    const Case cases[] = {
        {"123;MARIA SOUZA;5A", {"123|MARIA SOUZA|MARIA SOUZA"}, {"20240000123|123|2024|5A"}, 1, ""},
        {"7;;3B", {"7||"}, {"20240000007|7|2024|3B"}, 1, ""},
        {"8;6C", {"8||"}, {"20240000008|8|2024|6C"}, 1, ""},
        // Blanks around the class and the ";" of empty columns after it are not part of it.
        {"9;ANA;7A;;", {"9|ANA|ANA"}, {"20240000009|9|2024|7A"}, 1, ""},
        {"10;BIA;  5B \t", {"10|BIA|BIA"}, {"20240000010|10|2024|5B"}, 1, ""},
        {"11;CAU;6C ; ;", {"11|CAU|CAU"}, {"20240000011|11|2024|6C"}, 1, ""},
        {"12345678;JOÃO DA SILVA;8B",
         {"12345678|JOÃO DA SILVA|JOAO DA SILVA"},
         {"202412345678|12345678|2024|8B"},
         1,
         ""},
        {"codigo;nome;turma", {}, {}, 0, "\"codigo\" não é um código de aluno (número inteiro)."},
        {"", {}, {}, 0, "A linha não tem o separador \";\"."},
        {"12A;PEDRO;1A", {}, {}, 0, "\"12A\" não é um código de aluno (número inteiro)."},
        // A class holding a separator or a control character is not a class.
        {"9;ANA;7A;TARDE", {}, {}, 0, "A turma \"7A;TARDE\" contém o separador \";\"."},
        {"123;MARIA;5A\r124;JOAO;5B",
         {},
         {},
         0,
         "A turma contém um caractere de controle (código 13)."},
        {"13;EVA;5\tA", {}, {}, 0, "A turma contém um caractere de controle (código 9)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        m_db->execute("delete from alu");
        m_db->execute("delete from matric");
        const RollImportResult result = import({QString::fromUtf8(c.line)});
        EXPECT_EQ(students(), c.students);
        EXPECT_EQ(enrolments(), c.enrolments);
        EXPECT_EQ(result.newStudents, c.newStudents);
        if (*c.error) {
            ASSERT_TRUE(result.error);
            EXPECT_EQ(*result.error, QString::fromUtf8(c.error));
            EXPECT_EQ(result.errorMessage(), "Erro! \r" + QString::fromUtf8(c.error) +
                                                 "\rLinha 1: " + QString::fromUtf8(c.line));
        } else {
            EXPECT_FALSE(result.error);
            EXPECT_EQ(result.summary(), QString("Alunos Novos ou que não estavam cadastrados: "
                                                "%1\rTotal de alunos: 1\rTotal de matrículas: 1")
                                            .arg(c.newStudents));
        }
    }
}

// The same roll twice: nothing new the second time; an enrolled student keeps their class and a
// known student their name; a failing line keeps every line before it, across batches, and the
// re-run of the mended file goes on from there.
TEST_F(StudentImportTest, ReRunsAreSafeAndAFailureKeepsWhatCameBefore) {
    m_db->execute("insert into alu (cod_alu, nome, nome_sem_acento) values (2, 'BIA', 'BIA')");
    m_db->execute("insert into matric (cod_matric, cod_alu, ano, cod_turma) "
                  "values ('20240000002', 2, '2024', '9A')");
    const QStringList roll = {"1;ANA;5A", "2;BEATRIZ;5A", "3;CAIO;5B"};
    RollImportResult first = import(roll);
    EXPECT_EQ(first.summary(), "Alunos Novos ou que não estavam cadastrados: 2\rTotal de alunos: "
                               "3\rTotal de matrículas: 2");
    const RollImportResult second = import(roll);
    EXPECT_EQ(second.summary(), "Alunos Novos ou que não estavam cadastrados: 0\rTotal de "
                                "alunos: 3\rTotal de matrículas: 0");
    EXPECT_EQ(students(), QStringList({"1|ANA|ANA", "2|BIA|BIA", "3|CAIO|CAIO"}));
    EXPECT_EQ(enrolments().at(1), "20240000002|2|2024|9A");

    QStringList long_roll;
    for (int code = 100; code < 100 + StudentImport::batchSize + 10; ++code)
        long_roll << QString("%1;ALUNO %1;1A").arg(code);
    long_roll.insert(StudentImport::batchSize + 5, "x;ERRADO;1A");
    const RollImportResult stopped = import(long_roll);
    ASSERT_TRUE(stopped.error);
    EXPECT_EQ(stopped.failedLine, StudentImport::batchSize + 6);
    EXPECT_EQ(stopped.total, StudentImport::batchSize + 5);
    EXPECT_EQ(m_db->scalar("select count(*) from alu where cod_alu >= 100").toInt(),
              StudentImport::batchSize + 5);

    long_roll.removeAt(StudentImport::batchSize + 5);
    const RollImportResult resumed = import(long_roll);
    EXPECT_FALSE(resumed.error);
    EXPECT_EQ(resumed.newStudents, 5);
    EXPECT_EQ(resumed.total, StudentImport::batchSize + 10);
}

// A line the database refuses stops the import; the lines before it in its batch stay stored.
TEST_F(StudentImportTest, ALineTheDatabaseRefusesKeepsTheLinesBeforeIt) {
    // Student 5's enrolment code is already taken by an enrolment of another student: the
    // insert breaks the key.
    m_db->execute("insert into alu (cod_alu, nome, nome_sem_acento) values (6, 'DORA', 'DORA')");
    m_db->execute("insert into matric (cod_matric, cod_alu, ano, cod_turma) "
                  "values ('20240000005', 6, '2023', '4A')");
    const RollImportResult result = import({"4;EVA;1A", "5;FABIO;1A", "7;GIL;1A"});
    ASSERT_TRUE(result.error) << result.summary().toStdString();
    EXPECT_EQ(result.failedLine, 2);
    EXPECT_EQ(result.total, 1);
    EXPECT_EQ(m_db->scalar("select count(*) from alu where cod_alu in (4, 5, 7)").toInt(), 1);
    EXPECT_EQ(m_db->scalar("select count(*) from matric where cod_alu = 4").toInt(), 1);
}

// UTF-8 files (with or without a byte-order mark) are read as UTF-8, anything else as
// Windows-1252; lines end in CR LF, LF or a CR alone, a final line break not counted.
TEST_F(StudentImportTest, FilesAreReadInTheirOwnEncoding) {
    const QString text = "1;JOÃO;5A\r\n2;CONCEIÇÃO;5B\r\n";
    EXPECT_EQ(StudentImport::decode(text.toUtf8()), text);
    EXPECT_EQ(StudentImport::decode("\xEF\xBB\xBF" + text.toUtf8()), text);
    EXPECT_EQ(StudentImport::decode(toCp1252(text)), text);
    struct Case {
        const char* text;
        QStringList lines;
    };
    const Case cases[] = {
        {"1;A;1\r\n2;B;2\r\n", {"1;A;1", "2;B;2"}},
        {"1;A;1\n2;B;2", {"1;A;1", "2;B;2"}},
        {"1;A;1\r2;B;2\r", {"1;A;1", "2;B;2"}},
        {"1;A;1\r2;B;2\n3;C;3\r\n4;D;4", {"1;A;1", "2;B;2", "3;C;3", "4;D;4"}},
        {"1;A;1\n\n2;B;2", {"1;A;1", "", "2;B;2"}},
        {"1;A;1\r\r2;B;2", {"1;A;1", "", "2;B;2"}},
        {"", {}},
        {"\r\n", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StudentImport::lines(QString::fromUtf8(c.text)), c.lines) << c.text;

    // A spreadsheet's "CSV (Macintosh)" export: every student gets their own class.
    const RollImportResult result = import(
        StudentImport::lines(StudentImport::decode(toCp1252("123;MARIA;5A\r124;JOÃO;5B\r"))));
    EXPECT_EQ(result.summary(), "Alunos Novos ou que não estavam cadastrados: 2\rTotal de alunos: "
                                "2\rTotal de matrículas: 2");
    EXPECT_EQ(enrolments(), QStringList({"20240000123|123|2024|5A", "20240000124|124|2024|5B"}));
}

// A student enrolled in an earlier year and listed on this year's roll is enrolled for this
// year too, with this year's class; the earlier enrolment stays as it was.
TEST_F(StudentImportTest, AReturningStudentIsEnrolledForTheNewYear) {
    m_db->execute("insert into alu (cod_alu, nome, nome_sem_acento) values (5, 'DORA', 'DORA')");
    m_db->execute("insert into matric (cod_matric, cod_alu, ano, cod_turma) "
                  "values ('20230000005', 5, '2023', '4A')");
    m_db->execute("insert into matric (cod_matric, cod_alu, ano, cod_turma) "
                  "values ('0225', 5, '2022', '3A')");
    const RollImportResult result = import({"5;DORA;5A"});
    EXPECT_FALSE(result.error);
    EXPECT_EQ(result.summary(), "Alunos Novos ou que não estavam cadastrados: 0\rTotal de alunos: "
                                "1\rTotal de matrículas: 1");
    EXPECT_EQ(enrolments(),
              QStringList({"0225|5|2022|3A", "20230000005|5|2023|4A", "20240000005|5|2024|5A"}));
}

// Enrolments are dated by the database's clock, not the workstation's.
TEST_F(StudentImportTest, EnrolmentsAreDatedByTheDatabasesClock) {
    const QDateTime before = asDateTime(m_db->scalar("select getdate()"));
    import({"1;ANA;5A"});
    const QDateTime after = asDateTime(m_db->scalar("select getdate()"));
    const QDateTime stored = asDateTime(m_db->scalar("select data_matric from matric"));
    EXPECT_NE(stored.date(), session().clock.today());
    EXPECT_GE(stored.addMSecs(1), before) << stored.toString(Qt::ISODateWithMs).toStdString();
    EXPECT_LE(stored, after.addMSecs(1)) << stored.toString(Qt::ISODateWithMs).toStdString();
}

// When the database fails and then cannot even start the transaction that would store the
// lines before the failing one again, the import stops and says so; nothing is thrown at the
// window, and every earlier batch stays stored.
TEST_F(StudentImportTest, ADatabaseThatCannotStartATransactionStopsTheImportWithItsReason) {
    QStringList roll;
    for (int code = 1; code <= StudentImport::batchSize + 3; ++code)
        roll << QString("%1;ALUNO %1;1A").arg(code);
    bool lost = false;
    session().BASE.setBeforeCommand([&lost] {
        if (lost)
            throw DatabaseError(
                QSqlError("no connection to the server", {}, QSqlError::ConnectionError), "begin");
    });
    const RollImportResult stopped =
        StudentImport(session()).run(roll, [&lost](int line, const QString&) {
            if (line == StudentImport::batchSize + 2)
                lost = true;
        });
    session().BASE.setBeforeCommand({});
    ASSERT_TRUE(stopped.error);
    EXPECT_EQ(*stopped.error, "no connection to the server");
    EXPECT_EQ(stopped.failedLine, StudentImport::batchSize + 1);
    EXPECT_EQ(stopped.total, StudentImport::batchSize);
    EXPECT_EQ(m_db->scalar("select count(*) from alu").toInt(), StudentImport::batchSize);

    // Lost from the start: not even the first transaction begins.
    m_db->execute("delete from matric");
    m_db->execute("delete from alu");
    session().BASE.setBeforeCommand([] {
        throw DatabaseError(
            QSqlError("no connection to the server", {}, QSqlError::ConnectionError), "begin");
    });
    const RollImportResult never = import(roll);
    session().BASE.setBeforeCommand({});
    ASSERT_TRUE(never.error);
    EXPECT_EQ(never.failedLine, 1);
    EXPECT_EQ(never.total, 0);
    EXPECT_EQ(never.errorMessage(), "Erro! \rno connection to the server\rLinha 1: 1;ALUNO 1;1A");
    EXPECT_EQ(m_db->scalar("select count(*) from alu").toInt(), 0);
}
