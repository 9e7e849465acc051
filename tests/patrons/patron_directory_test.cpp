/*
 * Tests PatronDirectory, which looks up library patrons by kind number and code across the
 * student, teacher and staff tables. Kinds 1 to 3 map to those tables. Kind 4 is only a row in
 * BIB_TipoUsuario, so every lookup with it returns nothing or an empty value. Desk lookups of
 * students go through a given school year's enrolments and through active cards, while name and
 * list lookups ignore the year. directory() builds a fresh PatronDirectory over the fixture
 * database on every call.
 */
#include "patrons/patron_directory.h"
#include "support/test_database.h"

using namespace nuvo;
using nuvo::test::DatabaseTest;

namespace {

// Taken from kindCode, so the tests follow the enum's stored numbers, which are checked as 1 to 3
// below.
constexpr int student = kindCode(PatronKind::Student);
constexpr int teacher = kindCode(PatronKind::Teacher);
constexpr int staff = kindCode(PatronKind::Staff);
constexpr int otherKind = 4; // listed in `BIB_TipoUsuario`, without a patron table

// Joins each entry's code, name and class into one string per patron. An empty class leaves a
// trailing space.
QStringList codesOf(const QList<PatronEntry>& entries) {
    QStringList codes;
    for (const PatronEntry& e : entries)
        codes << QString::number(e.codigo) + " " + e.nome + " " + e.cod_turma;
    return codes;
}

QStringList codesOf(const QList<PatronChoice>& choices) {
    QStringList codes;
    for (const PatronChoice& c : choices)
        codes << QString::number(c.codigo) + " " + c.nome;
    return codes;
}

} // namespace

// Students: 501 enrolled in 2024 (class 6A, card 900501), 502 enrolled in 2024 with a suspended
// enrolment (class 7B, stored untidied, card 900502), 503 enrolled in 2023 only, 504 with a special
// enrolment in 2024 only. A teacher (20) and a staff member (30).
class PatronDirectoryTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The photo bytes are bound for 501 only and are read back in the photo test.
        m_db->execute("insert into alu (cod_alu, nome, nome_sem_acento, email, status, foto) "
                      "values (501, 'ÂNGELA', 'ANGELA', 'angela@escola.br', 1, :foto), "
                      "(502, 'BRUNO', 'BRUNO', null, 1, null), "
                      "(503, 'CAIO', 'CAIO', 'caio@escola.br', 1, null), "
                      "(504, 'ÁUREA', 'AUREA', null, 1, null)",
                      {{"foto", QByteArray("\xFF\xD8\xFF\xE0 jpeg")}});
        // 502's class carries trailing text, and its status 0 is the suspended enrolment. 504's
        // only enrolment is flagged especial.
        m_db->execute("insert into matric (cod_matric, cod_alu, ano, cod_turma, status, especial) "
                      "values ('2024-501', 501, '2024', '6A', 1, 0), "
                      "('2024-502', 502, '2024', '7B ;;', 0, 0), "
                      "('2023-503', 503, '2023', '6A', 1, 0), "
                      "('2024-504', 504, '2024', 'AEE', 1, 1)");
        // 501 also has an older, inactive card.
        m_db->execute("insert into alu_carteira (cod_alu, carteira, ativo) values "
                      "(501, '900501', 1), (501, '800501', 0), (502, '900502', 1)");
        m_db->execute("insert into prof (cod_prof, nome, email, situacao, funcao) values "
                      "(20, 'HELENA', 'helena@escola.br', 1, 'PORTUGUES')");
        // Staff situacao 2 comes back unchanged as the list's status.
        m_db->execute("insert into func (cod_func, nome, email, situacao, funcao) values "
                      "(30, 'JOSE', null, 2, 'PORTEIRO')");
        m_db->execute("insert into BIB_TipoUsuario (CodigoTipoUsuario, Descricao) values "
                      "(4, 'Outro')");
    }

    PatronDirectory directory() { return PatronDirectory(*m_db); }
};

// Three kinds exist before SetUp adds the fourth, and the list runs in kind number order.
TEST_F(PatronDirectoryTest, ListsTheKindsByNumber) {
    const QList<PatronKindRow> kinds = directory().kinds();
    ASSERT_EQ(kinds.size(), 4);
    EXPECT_EQ(kinds.at(0).CodigoTipoUsuario, student);
    EXPECT_EQ(kinds.at(0).Descricao, "Aluno");
    EXPECT_EQ(kinds.at(1).Descricao, "Professor");
    EXPECT_EQ(kinds.at(2).Descricao, "Funcionário");
    EXPECT_EQ(kinds.at(3).CodigoTipoUsuario, otherKind);
}

TEST_F(PatronDirectoryTest, TheKindNumbersAreTheStoredOnes) {
    // Only 1 to 3 map to a kind. 4 and 0 give no kind.
    EXPECT_EQ(patronKind(1), PatronKind::Student);
    EXPECT_EQ(patronKind(2), PatronKind::Teacher);
    EXPECT_EQ(patronKind(3), PatronKind::Staff);
    EXPECT_EQ(patronKind(otherKind), std::nullopt);
    EXPECT_EQ(patronKind(0), std::nullopt);
    EXPECT_TRUE(isStudent(1));
    EXPECT_FALSE(isStudent(2));
}

TEST_F(PatronDirectoryTest, TheDeskFindsPatronsOfTheSchoolYearWithTheirLabel) {
    struct Case {
        const char* name;
        int kind;
        int code;
        const char* label; // nullptr: not found
    };
    // enrolledPatron needs an enrolment in the given year that is not special, whatever its
    // status. Teachers and staff are found by code in their own table only, regardless of the
    // year. A student's label adds the tidied class.
    const Case cases[] = {
        {"student enrolled in the year", student, 501, "ÂNGELA - 6A"},
        {"suspended enrolment still counts by code", student, 502, "BRUNO - 7B"},
        {"student enrolled in another year", student, 503, nullptr},
        {"special enrolment only", student, 504, nullptr},
        {"teacher", teacher, 20, "HELENA"},
        {"staff", staff, 30, "JOSE"},
        {"a teacher's code under the staff kind", staff, 20, nullptr},
        {"a kind without a table", otherKind, 20, nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<DeskPatron> found = directory().enrolledPatron(c.kind, c.code, "2024");
        if (!c.label) {
            EXPECT_FALSE(found) << c.name;
            continue;
        }
        ASSERT_TRUE(found) << c.name;
        EXPECT_EQ(found->kind, c.kind) << c.name;
        EXPECT_EQ(found->code, c.code) << c.name;
        EXPECT_EQ(found->label(), QString(c.label)) << c.name;
    }
    // 503 is found once its own year is asked for.
    EXPECT_EQ(directory().enrolledPatron(student, 503, "2023")->label(), "CAIO - 6A");
}

TEST_F(PatronDirectoryTest, AStudentCardNeedsAnActiveCardAndAnActiveEnrolment) {
    // The card must be active and the enrolment in the year must be active. A suspended enrolment
    // fails here, although the lookup by code accepts it.
    const std::optional<DeskPatron> found = directory().studentByCard("900501", "2024");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->kind, student);
    EXPECT_EQ(found->code, 501);
    EXPECT_EQ(found->label(), "ÂNGELA - 6A");
    EXPECT_FALSE(directory().studentByCard("800501", "2024")); // card no longer active
    EXPECT_FALSE(directory().studentByCard("900502", "2024")); // enrolment suspended
    EXPECT_FALSE(directory().studentByCard("900501", "2023"));
    EXPECT_FALSE(directory().studentByCard("501", "2024")); // a code is not a card
}

TEST_F(PatronDirectoryTest, TheDeskSearchListHoldsTheYearsStudentsAndEveryTeacherAndStaff) {
    // The student list holds only that year's regular enrolments, with suspended 502 included and
    // 503 and 504 left out. Names appear in their unaccented form and classes tidied.
    const auto students = directory().enrolledSearchList(student, "2024");
    ASSERT_TRUE(students);
    EXPECT_EQ(codesOf(*students), (QStringList{"501 ANGELA 6A", "502 BRUNO 7B"}));
    EXPECT_EQ(students->at(0).email, "angela@escola.br");
    EXPECT_EQ(students->at(0).status.toInt(), 1);

    // Teachers and staff are listed without a year filter, with their function in the class
    // position.
    const auto teachers = directory().enrolledSearchList(teacher, "2024");
    ASSERT_TRUE(teachers);
    EXPECT_EQ(codesOf(*teachers), QStringList{"20 HELENA PORTUGUES"});
    const auto staffList = directory().enrolledSearchList(staff, "2024");
    ASSERT_TRUE(staffList);
    EXPECT_EQ(codesOf(*staffList), QStringList{"30 JOSE PORTEIRO"});
    EXPECT_EQ(staffList->at(0).status.toInt(), 2);

    // Kind 4 yields no list at all rather than an empty one.
    EXPECT_FALSE(directory().enrolledSearchList(otherKind, "2024"));
}

TEST_F(PatronDirectoryTest, NamesAndListsOfAnyYear) {
    // Names come from any year and in their stored, accented form.
    EXPECT_EQ(directory().patronName(student, 503), "CAIO");
    EXPECT_EQ(directory().patronName(student, 504), "ÁUREA");
    EXPECT_EQ(directory().patronName(teacher, 20), "HELENA");
    EXPECT_EQ(directory().patronName(staff, 30), "JOSE");
    EXPECT_FALSE(directory().patronName(staff, 20));
    EXPECT_FALSE(directory().patronName(otherKind, 20));

    // All students sorted by unaccented name, whatever their enrolment: ANGELA, AUREA, BRUNO,
    // CAIO.
    const auto students = directory().everyPatronByName(student);
    ASSERT_TRUE(students);
    EXPECT_EQ(codesOf(*students),
              (QStringList{"501 ANGELA", "504 AUREA", "502 BRUNO", "503 CAIO"}));
    EXPECT_EQ(codesOf(*directory().everyPatronByName(teacher)), QStringList{"20 HELENA"});
    EXPECT_EQ(codesOf(*directory().everyPatronByName(staff)), QStringList{"30 JOSE"});
    EXPECT_FALSE(directory().everyPatronByName(otherKind));
}

TEST_F(PatronDirectoryTest, EmailByKind) {
    // A null email and a patron that is not found both give an empty string.
    EXPECT_EQ(directory().patronEmail(student, 503), "caio@escola.br");
    EXPECT_EQ(directory().patronEmail(student, 502), "");
    EXPECT_EQ(directory().patronEmail(teacher, 20), "helena@escola.br");
    EXPECT_EQ(directory().patronEmail(staff, 30), "");
    EXPECT_EQ(directory().patronEmail(staff, 20), "");
    EXPECT_EQ(directory().patronEmail(otherKind, 20), "");
}

TEST_F(PatronDirectoryTest, APhotoOnlyWhenTheSchoolKeepsPhotosInTheDatabase) {
    // Without an esc row, no photo is returned. Once fotos_db is 1, 501's bytes come back, and
    // 502, which has no photo, stays empty.
    EXPECT_TRUE(directory().studentPhoto(501).isEmpty());
    m_db->execute("insert into esc (cod_esc, fotos_db) values (1, 1)");
    EXPECT_EQ(directory().studentPhoto(501), QByteArray("\xFF\xD8\xFF\xE0 jpeg"));
    EXPECT_TRUE(directory().studentPhoto(502).isEmpty());
}

TEST_F(PatronDirectoryTest, TeachersAndStaffAreListedByNameInAnyLetterCase) {
    // Names typed as they come, accented capitals beside small letters. Letters compare by their
    // code once folded, so accented initials follow the plain ones.
    m_db->execute("insert into prof (cod_prof, nome, situacao) values (21, 'élio', 1), "
                  "(22, 'ÊNIO', 1), (23, 'Ágata', 1)");
    m_db->execute("insert into func (cod_func, nome, situacao) values (31, 'Úrsula', 1), "
                  "(32, 'ícaro', 1)");
    // Folded to lower case, á (E1) sorts before é (E9) and ê (EA), and all three sort after the
    // plain H. For staff, í (ED) sorts before ú (FA).
    EXPECT_EQ(codesOf(*directory().everyPatronByName(teacher)),
              (QStringList{"20 HELENA", "23 Ágata", "21 élio", "22 ÊNIO"}));
    // These patrons have no function, so each search entry ends in a space.
    EXPECT_EQ(codesOf(*directory().enrolledSearchList(teacher, "2024")),
              (QStringList{"20 HELENA PORTUGUES", "23 Ágata ", "21 élio ", "22 ÊNIO "}));
    EXPECT_EQ(codesOf(*directory().everyPatronByName(staff)),
              (QStringList{"30 JOSE", "32 ícaro", "31 Úrsula"}));
}
