/*
 * Saving a patron through Students or Teachers is checked against the row as it was read earlier.
 * If another workstation changed or deleted that row in the meantime, save returns false and
 * leaves the table as the other desk left it. Each test reads and saves through the same object
 * and passes the read values back as the baseline.
 */
#include "patron_test_data.h"
#include "support/session_fixture.h"

#include "patrons/students.h"
#include "patrons/teachers.h"

using namespace nuvo;

// Edits are written only over the row as it was read: what another desk stored meanwhile stays.
class PatronRecords : public nuvo::test::SessionTest {
protected:
    // Patron editing is switched on only after SessionTest's setup ran and neither skipped nor
    // failed.
    void SetUp() override {
        SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        session().patron_editing = true;
    }
};

TEST_F(PatronRecords, AStudentChangedAtAnotherDeskIsNotOverwritten) {
    test::addStudent(*m_db, 9, "ANA", "ANA");
    Students students(session());
    const std::optional<PatronValues> read = students.read(9);
    ASSERT_TRUE(read);
    auto other = openOtherWorkstation();
    other->execute("update alu set fone1='1111' where cod_alu=9");

    PatronValues mine = *read;
    mine.insert("nome", "ANA MARIA");
    // Only nome was edited here, yet the save is refused because fone1 no longer matches what was
    // read, so both columns keep the other desk's values.
    EXPECT_FALSE(students.save(mine, read));
    EXPECT_TRUE(prompts().lastText().startsWith("Este aluno foi alterado ou excluído"));
    EXPECT_EQ(m_db->scalar("select nome || '|' || fone1 from alu where cod_alu=9").toString(),
              "ANA|1111");

    // A fresh read carries the other desk's phone, so the same edit now succeeds; the blanks
    // around the name are trimmed and nome_sem_acento is written from it.
    const std::optional<PatronValues> again = students.read(9);
    mine = *again;
    mine.insert("nome", " ANA MARIA ");
    EXPECT_TRUE(students.save(mine, again));
    EXPECT_EQ(m_db->scalar("select nome || '|' || nome_sem_acento || '|' || fone1 from alu where "
                           "cod_alu=9")
                  .toString(),
              "ANA MARIA|ANA MARIA|1111");
}

TEST_F(PatronRecords, ATeacherDeletedAtAnotherDeskIsNotStoredAgainNorLogged) {
    m_db->execute("insert into prof (nome, situacao) values ('ANA', 1)");
    const int code = m_db->scalar("select cod_prof from prof").toInt();
    Teachers teachers(session());
    const std::optional<PatronValues> read = teachers.read(code);
    ASSERT_TRUE(read);
    // The row is gone before the save, so a successful save here would have had to insert it
    // again.
    openOtherWorkstation()->execute("delete from prof");
    PatronValues mine = *read;
    mine.insert("nome", "ANA MARIA");
    EXPECT_FALSE(teachers.save(mine, read));
    EXPECT_EQ(m_db->scalar("select count(*) from prof").toInt(), 0);
    EXPECT_EQ(m_db->scalar("select count(*) from log").toInt(), 0);
}
