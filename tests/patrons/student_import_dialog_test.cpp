/*
 * Drives the roll import dialog end to end with scripted prompts. A queued path answers the file
 * picker and a queued yes or no answers the confirmation. The fixture sets the session's school
 * year, which names the enrolment codes. rollFile truncates and rewrites the same file in a
 * temporary folder on each call, so each import reads only the bytes last written.
 */
#include "common/cp1252.h"
#include "patrons/windows/student_import_dialog.h"
#include "support/find_by_name.h"
#include "support/session_fixture.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>

using namespace nuvo;

class StudentImportDialogTest : public test::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        session().school_year = "2025";
    }
    QString rollFile(const QByteArray& bytes) {
        const QString path = m_folder.filePath("alunos.csv");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    QTemporaryDir m_folder;
};

// The secretary picks a Windows-1252 roll, confirms it, and reads the summary; the students are
// stored with their enrolments of the year. Declining the file imports nothing; an empty file
// and a header line are told apart.
TEST_F(StudentImportDialogTest, ARollIsChosenConfirmedAndSummed) {
    StudentImportDialog dialog(session());
    EXPECT_EQ(dialog.windowTitle(), "ImportaAlunos");
    const QString path = rollFile(toCp1252("301;JOÃO DA SILVA;6A\r\n302;CÉLIA;6B\r\n"));

    // Declining the confirmation stops the import before any row is stored, as the count below
    // shows.
    prompts().queuePath(path);
    prompts().queueAnswer(false);
    dialog.chooseAndImport();
    EXPECT_EQ(prompts().lastText(), "Confirmar o arquivo " + path + "?");
    EXPECT_EQ(m_db->scalar("select count(*) from alu").toInt(), 0);

    prompts().queuePath(path);
    prompts().queueAnswer(true);
    dialog.chooseAndImport();
    EXPECT_EQ(prompts().lastText(), "Alunos Novos ou que não estavam cadastrados: 2\rTotal de "
                                    "alunos: 2\rTotal de matrículas: 2");
    // The accented name comes back intact, so the Windows-1252 bytes were decoded as such rather
    // than taken as UTF-8.
    EXPECT_EQ(m_db->scalar("select nome from alu where cod_alu = 301").toString(), "JOÃO DA SILVA");
    EXPECT_EQ(m_db->scalar("select nome_sem_acento from alu where cod_alu = 302").toString(),
              "CELIA");
    // The enrolment code is the school year followed by the student code padded with zeros to
    // seven digits, so student 302 gets the year plus 0000302.
    EXPECT_EQ(
        m_db->scalar("select cod_turma from matric where cod_matric = '20250000302'").toString(),
        "6B");
    // After a finished import the progress bar is back at zero and the current-line label is
    // empty.
    EXPECT_EQ(test::byName<QProgressBar>(&dialog, "progress")->value(), 0);
    EXPECT_TRUE(test::byName<QLabel>(&dialog, "line")->text().isEmpty());

    prompts().queuePath(rollFile(""));
    prompts().queueAnswer(true);
    dialog.chooseAndImport();
    EXPECT_EQ(prompts().lastText(), "Arquivo está vazio. Não há dados para processar.");

    prompts().queuePath(rollFile("codigo;nome;turma\r\n303;DANI;7A\r\n"));
    prompts().queueAnswer(true);
    dialog.chooseAndImport();
    EXPECT_TRUE(prompts().lastText().startsWith("Erro! \r"));
    EXPECT_TRUE(prompts().lastText().endsWith("Linha 1: codigo;nome;turma"));
    EXPECT_EQ(m_db->scalar("select count(*) from alu").toInt(), 2);
}
