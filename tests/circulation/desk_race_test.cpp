#include "loan_desk_fixture.h"

using namespace nuvo;
using nuvo::test::LoanDeskFixture;

class LoanDeskRace : public LoanDeskFixture {
protected:
    int openLoansOf(int tombo) {
        return count("select count(*) from bib_retirada where CodigoTombo = :t and "
                     "DataDevolucao is null",
                     {{"t", tombo}});
    }
};

TEST_F(LoanDeskRace, TwoDesksLendingOneCopyAtOnceStoreOneLoan) {
    auto otherSession = otherWorkstation();
    auto theirs = openDesk(*otherSession, 1, studentFined);
    auto mine = openDesk(2, teacher);

    // Both desks have read the copy as available; the other one writes its loan first.
    CopyEntry theirEntry;
    bool raced = false;
    session().BASE.setBeforeCommand([&] {
        if (raced || mine->copyLabel().isEmpty())
            return;
        raced = true;
        theirEntry = theirs->addCopy("1001");
    });
    const CopyEntry myEntry = mine->addCopy("1001");
    session().BASE.setBeforeCommand({});

    ASSERT_TRUE(raced);
    EXPECT_EQ(theirEntry.result, CopyEntry::Result::Lent);
    EXPECT_EQ(myEntry.result, CopyEntry::Result::Refused);
    EXPECT_EQ(takeShown(), QStringList{"- Situação do Exemplar -|Exemplar Emprestado!\rVerifique "
                                       "os detalhes no cadastro de Títulos/Exemplares."});
    EXPECT_TRUE(mine->newLoans().isEmpty());
    EXPECT_EQ(theirs->newLoans().size(), 1);
    EXPECT_EQ(openLoansOf(1001), 1);
    EXPECT_EQ(count("select CodigoUsuario from bib_retirada where CodigoTombo = 1001"),
              studentFined);
    EXPECT_EQ(count("select count(*) from BIB_Emprestimo"), 1);
    EXPECT_EQ(copyStatus(1001), 2);

    // Each desk goes on lending other copies.
    EXPECT_EQ(mine->addCopy("1011").result, CopyEntry::Result::Lent);
    EXPECT_EQ(theirs->addCopy("1021").result, CopyEntry::Result::Lent);
    EXPECT_NE(mine->newLoans().at(0).CodigoRetirada, theirs->newLoans().at(0).CodigoRetirada);
}

// Another workstation marks the copy lost (no loan of it anywhere) between this desk reading it and
// writing the loan: the copy's status decides, not the one-open-loan rule.
TEST_F(LoanDeskRace, ACopyMarkedLostMeanwhileIsNotLent) {
    auto otherSession = otherWorkstation();
    auto mine = openDesk(2, teacher);
    bool raced = false;
    session().BASE.setBeforeCommand([&] {
        if (raced || mine->copyLabel().isEmpty())
            return;
        raced = true;
        otherSession->BASE.execute(
            "update bib_exemplar set CodigoSituacaoExemplar = 5 where CodigoTombo = 1001");
    });
    const CopyEntry entry = mine->addCopy("1001");
    session().BASE.setBeforeCommand({});

    ASSERT_TRUE(raced);
    EXPECT_EQ(entry.result, CopyEntry::Result::Refused);
    EXPECT_EQ(takeShown(), QStringList{"- Situação do Exemplar -|Exemplar Extraviado!\rVerifique "
                                       "os detalhes no cadastro de Títulos/Exemplares."});
    EXPECT_TRUE(mine->newLoans().isEmpty());
    EXPECT_EQ(openLoansOf(1001), 0);
    EXPECT_EQ(count("select count(*) from BIB_Emprestimo"), 0);
    EXPECT_EQ(copyStatus(1001), 5);
}

// A copy that shows as available although an open loan of it is recorded is never lent twice,
// also on a database without the one-open-loan index: the desk says the copy is on loan.
TEST_F(LoanDeskRace, AnOpenLoanIsNeverDoubledEvenWhenTheCopyShowsAvailable) {
    lend(1001, 2, teacher, {2024, 3, 11}, {2024, 3, 26}, teacherTerm);
    m_db->execute("update bib_exemplar set CodigoSituacaoExemplar = 1 where CodigoTombo = 1001");
    for (const bool indexed : {true, false}) {
        SCOPED_TRACE(indexed ? "with the index" : "without the index");
        if (!indexed)
            m_db->execute("drop index ux_retirada_aberta");
        auto desk = openDesk(1, studentFined);
        takeShown();
        EXPECT_EQ(desk->addCopy("1001").result, CopyEntry::Result::Refused);
        EXPECT_EQ(takeShown(),
                  QStringList{"- Situação do Exemplar -|Exemplar Emprestado!\rVerifique "
                              "os detalhes no cadastro de Títulos/Exemplares."});
        EXPECT_EQ(openLoansOf(1001), 1);
        EXPECT_EQ(count("select count(*) from BIB_Emprestimo"), 0);
        EXPECT_EQ(copyStatus(1001), 1);
        EXPECT_TRUE(desk->newLoans().isEmpty());
    }
}
