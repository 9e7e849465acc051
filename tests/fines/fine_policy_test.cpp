#include "fines/fine_policy.h"
#include "patrons/patron_kind.h"
#include "support/test_database.h"

using namespace nuvo;
using nuvo::test::DatabaseTest;

namespace {

constexpr int student = kindCode(PatronKind::Student);
constexpr int teacher = kindCode(PatronKind::Teacher);
constexpr int staff = kindCode(PatronKind::Staff);
constexpr int otherKind = 4;

// Copies: 1001 at a location that fines, 1002 at one that does not.
constexpr int finedCopy = 1001;
constexpr int freeCopy = 1002;

} // namespace

// Grades: 6 fines, 7 does not. Classes: 6A (grade 6), 7B (grade 7); "X9" has no row in `turma`.
// Students of 2024: 501 in 6A, 502 in 7B, 503 enrolled in 2023 only, 505 in both 7B and 6A,
// 506 with a special enrolment in 6A only, 507 in X9.
class FinePolicyTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_db->execute("insert into bib_localizacao (CodigoLocalizacao, Descricao, Sigla, "
                      "AplicaMulta) values (1, 'BIBLIOTECA CENTRAL', 'BC', 1), "
                      "(2, 'REFERENCIA', 'REF', 0)");
        m_db->execute("insert into bib_titulo (CodigoTitulo, NumeroTitulo, Titulo) values "
                      "(100, 100, 'DOM CASMURRO')");
        m_db->execute("insert into bib_exemplar (CodigoTombo, CodigoTitulo, CodigoExemplar, "
                      "CodigoLocalizacao) values (1001, 100, 1, 1), (1002, 100, 2, 2)");
        m_db->execute("insert into serie (cod_serie, descricao, AplicaMulta) values "
                      "(6, '6 ANO', 1), (7, '7 ANO', 0)");
        m_db->execute("insert into turma (cod_turma, cod_serie) values ('6A', 6), ('7B', 7)");
        m_db->execute("insert into matric (cod_matric, cod_alu, ano, cod_turma, status, especial) "
                      "values ('2024-501', 501, '2024', '6A', 1, 0), "
                      "('2024-502', 502, '2024', '7B', 1, 0), "
                      "('2023-503', 503, '2023', '6A', 1, 0), "
                      "('2024-505a', 505, '2024', '7B', 1, 0), "
                      "('2024-505b', 505, '2024', '6A', 1, 0), "
                      "('2024-506', 506, '2024', '6A', 1, 1), "
                      "('2024-507', 507, '2024', 'X9', 1, 0)");
    }

    FinePolicy policy() { return FinePolicy(*m_db); }
};

TEST_F(FinePolicyTest, TheLocationDecidesFirst) {
    EXPECT_TRUE(policy().locationFines(finedCopy));
    EXPECT_FALSE(policy().locationFines(freeCopy));
    EXPECT_FALSE(policy().locationFines(9999)); // no such copy
}

// The fine one return writes, over location, kind, grade and days late. Every student case is
// judged by the enrolments of 2024 as they stand.
TEST_F(FinePolicyTest, TheFineOfOneReturn) {
    struct Case {
        const char* name;
        int kind;
        int code;
        int tombo;
        int daysLate;
        double finePerDay;
        double fine;
    };
    const Case cases[] = {
        {"teacher, 3 days at a location that fines", teacher, 20, finedCopy, 3, 0.5, 1.5},
        {"teacher, location without fines", teacher, 20, freeCopy, 3, 0.5, 0},
        {"staff", staff, 30, finedCopy, 3, 0.5, 1.5},
        {"a kind without a table pays like a teacher", otherKind, 1, finedCopy, 3, 0.5, 1.5},
        {"student whose grade fines", student, 501, finedCopy, 3, 0.5, 1.5},
        {"student whose grade fines, location without fines", student, 501, freeCopy, 3, 0.5, 0},
        {"student whose grade does not fine", student, 502, finedCopy, 3, 0.5, 0},
        {"student without an enrolment of the year", student, 503, finedCopy, 3, 0.5, 1.5},
        {"student in two classes, one fining", student, 505, finedCopy, 3, 0.5, 1.5},
        {"student with a special enrolment only", student, 506, finedCopy, 3, 0.5, 1.5},
        {"student in a class without a grade", student, 507, finedCopy, 3, 0.5, 1.5},
        {"not late", teacher, 20, finedCopy, 0, 0.5, 0},
        {"no fine per day", teacher, 20, finedCopy, 3, 0, 0},
        // Never rounded: 3 x 0.35 is stored as the product.
        {"odd fine per day", teacher, 20, finedCopy, 3, 0.35, 3 * 0.35},
        {"a week late", teacher, 20, finedCopy, 5, 1.25, 6.25},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(
            policy().returnFine(c.kind, c.code, "2024", c.tombo, c.daysLate, c.finePerDay), c.fine)
            << c.name;
}

TEST_F(FinePolicyTest, WhetherThePatronPaysAsOfNowOrByTheLoadedClass) {
    struct Case {
        const char* name;
        int kind;
        int code;
        const char* turma; // the class the desk loaded the patron with
        bool asOfNow;
        bool byLoadedClass;
    };
    const Case cases[] = {
        {"teacher", teacher, 20, "", true, true},
        {"staff", staff, 30, "", true, true},
        {"a kind without a table", otherKind, 1, "", true, true},
        {"grade fines", student, 501, "6A", true, true},
        {"grade does not fine", student, 502, "7B", false, false},
        // The two judgements differ on purpose in these.
        {"two classes, loaded with the one that does not fine", student, 505, "7B", true, false},
        {"class without a grade", student, 507, "X9", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(policy().patronPaysFines(c.kind, c.code, "2024"), c.asOfNow) << c.name;
        EXPECT_EQ(policy().loadedPatronPaysFines(c.kind, c.turma), c.byLoadedClass) << c.name;
    }
    // In another year the student has other enrolments, or none.
    EXPECT_TRUE(policy().patronPaysFines(student, 502, "2023"));
    EXPECT_TRUE(policy().patronPaysFines(student, 503, "2023"));
}

// Classes stored with blanks around them, the ";" of a roll's empty columns after them, or in
// other letters are the classes of `turma`: both judgements find their grade and agree.
TEST_F(FinePolicyTest, AClassStoredUntidiedIsTheSameClassForBothJudgements) {
    m_db->execute("insert into matric (cod_matric, cod_alu, ano, cod_turma, status, especial) "
                  "values ('2024-511', 511, '2024', '6A ', 1, 0), "
                  "('2024-512', 512, '2024', '6a;;', 1, 0), "
                  "('2024-513', 513, '2024', ' 7B', 1, 0), "
                  "('2024-514', 514, '2024', '7b ; ', 1, 0)");
    struct Case {
        int code;
        const char* turma; // as stored, which the desk may hand over as it is
        bool pays;
    };
    const Case cases[] = {
        {511, "6A ", true},
        {512, "6a;;", true},
        {513, " 7B", false},
        {514, "7b ; ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(policy().patronPaysFines(student, c.code, "2024"), c.pays);
        EXPECT_EQ(policy().loadedPatronPaysFines(student, c.turma), c.pays);
        EXPECT_DOUBLE_EQ(policy().returnFine(student, c.code, "2024", finedCopy, 2, 0.5),
                         c.pays ? 1.0 : 0.0);
    }
}

TEST_F(FinePolicyTest, UnderTheDesksFlagTheLocationStillDecides) {
    EXPECT_TRUE(policy().finedUnderDeskFlag(true, finedCopy));
    EXPECT_FALSE(policy().finedUnderDeskFlag(true, freeCopy));
    EXPECT_FALSE(policy().finedUnderDeskFlag(false, finedCopy));
    EXPECT_DOUBLE_EQ(FinePolicy::amount(3, 0.5), 1.5);
    EXPECT_DOUBLE_EQ(FinePolicy::amount(0, 0.5), 0);
}
