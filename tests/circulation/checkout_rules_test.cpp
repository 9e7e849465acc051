/*
 * Exercises the checkout side of the loan desk. Each test arranges loans, returns and reservations
 * through the fixture's helpers, opens a desk for a patron kind and code, and scans accession
 * numbers with addCopy. It then checks the CopyEntry outcome, the messages collected by takeShown
 * and the rows left in the loan, copy and reservation tables. Prompt answers come from a queue
 * that must be filled before the call that asks, and takeShown hands back what was shown since its
 * last call, so tests call it right after opening a desk to drop earlier messages. The dates
 * assume the fixture's today is Wednesday 13 March 2024.
 */
#include "loan_desk_fixture.h"

#include <functional>

using namespace nuvo;
using nuvo::test::LoanDeskFixture;

namespace {

// Appended to both copy-situation refusals. In the expected texts, the bar separates a message's
// title from its text, and \r separates lines within the text.
const QString statusTail = "!\rVerifique os detalhes no cadastro de Títulos/Exemplares.";

} // namespace

class LoanDeskCheckout : public LoanDeskFixture {
protected:
    // Counts loans of one copy that have no return date, that is, loans still open. Later tests
    // use it to prove whether a scan actually lent the copy.
    int openLoansOf(int tombo) {
        return count("select count(*) from bib_retirada where CodigoTombo = :t and "
                     "DataDevolucao is null",
                     {{"t", tombo}});
    }
};

TEST_F(LoanDeskCheckout, LendsTheCopyWithItsDueDateStatusAndAuditRow) {
    // Declaring 20 March a holiday pushes the seven-day due date off that day, which the
    // DataDevolucao checks below rely on.
    m_db->execute("insert into BIB_Feriados (dia, mes) values (20, 3)");
    auto desk = openDesk(1, studentFined);
    const CopyEntry entry = desk->addCopy("1001");
    EXPECT_EQ(entry.result, CopyEntry::Result::Lent);
    // A successful scan asks for the copy box to be cleared so the next accession number can be
    // typed.
    EXPECT_TRUE(entry.clearCopyBox);
    // The label is the title and the volume joined by a space.
    EXPECT_EQ(desk->copyLabel(), "DOM CASMURRO V.1");
    EXPECT_EQ(desk->addCopy("1021").result, CopyEntry::Result::Lent);
    // Neither scan showed a message, so no rule refused or asked.
    EXPECT_TRUE(takeShown().isEmpty());

    // Newest on top.
    ASSERT_EQ(desk->newLoans().size(), 2);
    EXPECT_EQ(desk->newLoans().at(0).CodigoTombo, 1021);
    const NewLoanRow& row = desk->newLoans().at(1);
    EXPECT_EQ(row.Titulo, "DOM CASMURRO");
    EXPECT_EQ(row.Volume, "V.1");
    EXPECT_EQ(row.Local, "BC");
    // Seven days from Wednesday 13 is Wednesday 20, a holiday: Thursday 21.
    EXPECT_EQ(row.DataDevolucao, QDate(2024, 3, 21));
    // lastTombo follows the latest scan, 1021, while row 1 below holds the earlier 1001.
    EXPECT_EQ(desk->lastTombo(), 1021);

    // The remaining checks read the stored loan row by the key kept in the list row, so list and
    // table must agree.
    const int loan = row.CodigoRetirada;
    EXPECT_EQ(loanValue(loan, "CodigoTombo").toInt(), 1001);
    EXPECT_EQ(loanValue(loan, "CodigoTitulo").toInt(), domCasmurro);
    EXPECT_EQ(loanValue(loan, "CodigoExemplar").toInt(), 1);
    EXPECT_EQ(loanDate(loan, "DataRetirada"), today());
    EXPECT_EQ(loanDate(loan, "DataPrevistaDevolucao"), QDate(2024, 3, 21));
    EXPECT_EQ(loanValue(loan, "CodigoUsuario").toInt(), studentFined);
    EXPECT_EQ(loanValue(loan, "CodigoTipoUsuario").toInt(), 1);
    EXPECT_EQ(loanValue(loan, "CodigoPrazo").toInt(), studentWeek);
    // local is 0 under a term with days; the zero-day test expects 1.
    EXPECT_EQ(loanValue(loan, "local").toInt(), 0);
    EXPECT_TRUE(loanValue(loan, "DataDevolucao").isNull());
    // Status 2 marks the copy as lent; returns and cancellations in later tests bring it back to
    // 1.
    EXPECT_EQ(copyStatus(1001), 2);
    // Each new loan also writes an audit row in BIB_Emprestimo keyed by the loan, holding the
    // session's user string.
    EXPECT_EQ(
        m_db->scalar("select Usuario from BIB_Emprestimo where CodigoRetirada = :k", {{"k", loan}})
            .toString(),
        "MARIA");
}

// Each rule refuses on its own, with its message, and writes nothing.
TEST_F(LoanDeskCheckout, EachRuleRefusesWithItsMessage) {
    // One refusal per case: arrange builds the circulation that triggers it, tombo is scanned, and
    // shown is the only message expected.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* tombo;
        QString shown;
        // The answer to the question the refusal asks, if it asks one.
        std::optional<bool> answer;
    };
    // All arranged loans start on 1 March, so only their due and return dates decide which rule
    // fires.
    const QDate earlier(2024, 3, 1);
    const Case cases[] = {
        {"open-loan limit of the term",
         [&] {
             // Two open loans under the week term reach its limit of 2, the number the message
             // reports.
             lend(1001, 1, studentFined, earlier, {2024, 3, 18}, studentWeek);
             lend(1011, 1, studentFined, earlier, {2024, 3, 18}, studentWeek);
         },
         "1041", "- LIMITES -|Limite de Exemplares do Usuário Ultrapassado: 2"},
        {"unpaid fine",
         [&] {
             // A returned loan that still carries a 1.5 fine is what the fine rule counts as open.
             lendReturned(1001, 1, studentFined, earlier, {2024, 3, 11}, 0, 1.5);
         },
         "1041", "- LIMITES -|Exemplares com Multa em aberto para este Usuário: 1"},
        // Due yesterday: late by calendar days.
        {"overdue loan",
         [&] {
             lend(1001, 1, studentFined, earlier, {2024, 3, 12}, studentWeek);
         },
         "1041", "- LIMITES -|Exemplares em Atraso para este Usuário: 1"},
        {"copy never lent", [&] { addCopy(1042, senhora, 2, finedShelf, 3); }, "1042",
         "- Empréstimo -|Exemplar Indisponível para Empréstimo!"},
        {"copy for consultation only", [&] { addCopy(1043, senhora, 3, finedShelf, 2); }, "1043",
         "- CONSULTA LOCAL -|Exemplar Marcado Somente para Consulta Local!"},
        {"copy on loan to someone else",
         [&] {
             // A loan to another patron makes the copy's situation, not a patron limit, refuse it.
             lend(1041, 2, teacher, earlier, {2024, 3, 18});
         },
         "1041", "- Situação do Exemplar -|Exemplar Emprestado" + statusTail},
        {"copy lost", [&] { addCopy(1044, senhora, 4, finedShelf, 1, 0, 5); }, "1044",
         "- Situação do Exemplar -|Exemplar Extraviado" + statusTail},
        {"title returned recently",
         [&] {
             // Seven days must pass between the patron's last return of the title and a new loan.
             // A return on 7 March is 6 days before 13 March, the number shown. Copy 1002 shares
             // its title with the scanned 1001.
             setTerm(studentWeek, "NovoEmprestimo", 7);
             lendReturned(1002, 1, studentFined, earlier, {2024, 3, 7});
         },
         "1001", "- LIMITES -|Título Emprestado Recentemente: 6"},
        {"area limit, cancelled",
         [&] {
             // Loans under studentReading do not count toward the week term's limit, so only the
             // area limit of 2 is hit. Answering yes to its question cancels, which gives Refused.
             lend(1021, 1, studentFined, earlier, {2024, 3, 18}, studentReading);
             lend(1031, 1, studentFined, earlier, {2024, 3, 18}, studentReading);
         },
         "1041",
         " - LIMITES -|Limite de Exemplar(es) por Área Ultrapassado!\rCancelar o Empréstimo?",
         true},
        {"reserved for someone else",
         [&] {
             // Answering no declines viewing the other patron's queue, and the scan is still
             // refused.
             reserve(1041, 2, teacher, QDateTime(earlier, {8, 0}));
         },
         "1041",
         "RESERVA|Exemplar Reservado para outro usuário!\rQuer visualizar a lista de Reservas "
         "dele?",
         false},
    };
    // Each case starts from empty circulation. Resetting NovoEmprestimo to 0 turns the
    // recent-title rule off unless the case's arrange sets it again, which is why the reset
    // precedes arrange.
    for (const Case& c : cases) {
        clearCirculation();
        setTerm(studentWeek, "NovoEmprestimo", 0);
        c.arrange();
        // Counts taken before the scan let the loop prove that a refusal writes no loan and leaves
        // the copy status as it was.
        const int loansBefore = count("select count(*) from bib_retirada");
        const int statusBefore = copyStatus(QString(c.tombo).toInt());
        auto desk = openDesk(1, studentFined);
        // Drops anything shown while opening the desk, so only the refusal's message is compared.
        takeShown();
        // The answer has to be queued before addCopy, because the question is asked during the
        // scan.
        if (c.answer)
            prompts().queueAnswer(*c.answer);
        const CopyEntry entry = desk->addCopy(c.tombo);
        EXPECT_EQ(entry.result, CopyEntry::Result::Refused) << c.name;
        EXPECT_TRUE(entry.clearCopyBox) << c.name;
        EXPECT_EQ(takeShown(), QStringList{c.shown}) << c.name;
        EXPECT_TRUE(desk->newLoans().isEmpty()) << c.name;
        EXPECT_EQ(count("select count(*) from bib_retirada"), loansBefore) << c.name;
        EXPECT_EQ(copyStatus(QString(c.tombo).toInt()), statusBefore) << c.name;
    }
}

// With soft limits the first three rules ask instead of refusing.
TEST_F(LoanDeskCheckout, SoftLimitsAskAndLendOnYes) {
    // Soft limits are read when each scan runs, so setting the flag on the session turns the three
    // limit refusals into confirmation questions for every case.
    session().soft_limits = true;
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString question;
    };
    const QDate earlier(2024, 3, 1);
    const Case cases[] = {
        {"open-loan limit of the term",
         [&] {
             lend(1001, 1, studentFined, earlier, {2024, 3, 18}, studentWeek);
             lend(1011, 1, studentFined, earlier, {2024, 3, 18}, studentWeek);
         },
         " - LIMITES -|Limite de Exemplares do usuário ultrapassado!\rConfirma o Empréstimo?"},
        {"unpaid fine",
         [&] {
             lendReturned(1001, 1, studentFined, earlier, {2024, 3, 11}, 0, 1.5);
         },
         " - LIMITES -|Exemplares com Multa em aberto para este Usuário: 1\rConfirma o "
         "Empréstimo?"},
        {"overdue loan",
         [&] {
             lend(1001, 1, studentFined, earlier, {2024, 3, 12}, studentWeek);
         },
         " - LIMITES -|Exemplares em atraso para este usuário: 1\rConfirma o Empréstimo?"},
    };
    for (const Case& c : cases) {
        clearCirculation();
        c.arrange();
        auto desk = openDesk(1, studentFined);
        takeShown();
        // Answering no keeps the refusal; the same desk then scans the copy again.
        prompts().queueAnswer(false);
        EXPECT_EQ(desk->addCopy("1041").result, CopyEntry::Result::Refused) << c.name;
        EXPECT_EQ(takeShown(), QStringList{c.question}) << c.name;
        EXPECT_EQ(openLoansOf(1041), 0) << c.name;

        // The second scan asks the same question again, and yes lets the loan through.
        prompts().queueAnswer(true);
        EXPECT_EQ(desk->addCopy("1041").result, CopyEntry::Result::Lent) << c.name;
        EXPECT_EQ(takeShown(), QStringList{c.question}) << c.name;
        EXPECT_EQ(openLoansOf(1041), 1) << c.name;
        // Cancel undoes the new loan and ends the visit before the next case clears the tables.
        desk->cancel();
    }
}

TEST_F(LoanDeskCheckout, RulesRunInOrderAndTheFirstRefusalStops) {
    const QDate earlier(2024, 3, 1);
    // The patron hits all three limit rules at once: 1001 is overdue, there are two open week
    // loans, and a 2.0 fine is unpaid.
    lend(1001, 1, studentFined, earlier, {2024, 3, 12}, studentWeek); // overdue
    lend(1011, 1, studentFined, earlier, {2024, 3, 18}, studentWeek);
    lendReturned(1002, 1, studentFined, earlier, {2024, 3, 11}, 0, 2.0); // unpaid fine
    auto desk = openDesk(1, studentFined);
    takeShown();
    // Without soft limits only the loan limit's message appears, so that rule is checked first and
    // stops the rest.
    desk->addCopy("1041");
    EXPECT_EQ(takeShown(),
              QStringList{"- LIMITES -|Limite de Exemplares do Usuário Ultrapassado: 2"});

    session().soft_limits = true;
    // Two yeses pass the limit and fine questions, and the no answers the overdue question. Three
    // questions are therefore shown in that order and nothing is lent.
    prompts().queueAnswer(true);
    prompts().queueAnswer(true);
    prompts().queueAnswer(false);
    EXPECT_EQ(desk->addCopy("1041").result, CopyEntry::Result::Refused);
    const QStringList asked = takeShown();
    ASSERT_EQ(asked.size(), 3);
    // Matched with contains because the soft questions add a title and a confirmation line around
    // the text.
    EXPECT_TRUE(asked[0].contains("Limite de Exemplares do usuário ultrapassado!"));
    EXPECT_TRUE(asked[1].contains("Exemplares com Multa em aberto para este Usuário: 1"));
    EXPECT_TRUE(asked[2].contains("Exemplares em atraso para este usuário: 1"));
    EXPECT_EQ(openLoansOf(1041), 0);
}

TEST_F(LoanDeskCheckout, TheLoanLimitCountsOnlyTheSelectedTerm) {
    const QDate earlier(2024, 3, 1);
    // Both older loans use the reading term, so they fall outside the week term's count.
    lend(1001, 1, studentFined, earlier, {2024, 3, 18}, studentReading);
    lend(1011, 1, studentFined, earlier, {2024, 3, 18}, studentReading);
    auto desk = openDesk(1, studentFined);
    EXPECT_EQ(desk->addCopy("1021").result, CopyEntry::Result::Lent);
    EXPECT_EQ(desk->addCopy("1031").result, CopyEntry::Result::Lent);
    // Two loans under the week term now.
    EXPECT_EQ(desk->addCopy("1041").result, CopyEntry::Result::Refused);
    // lastText holds only the message text, without the title that takeShown pairs with it.
    EXPECT_EQ(prompts().lastText(), "Limite de Exemplares do Usuário Ultrapassado: 2");
}

TEST_F(LoanDeskCheckout, ATitleMayBeBorrowedAgainOnlyAfterTheTermsNumberOfDays) {
    // Set once before the loop: clearCirculation resets circulation rows, but the term setting
    // survives it.
    setTerm(studentWeek, "NovoEmprestimo", 7);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString refusal; // empty: lent
    };
    const QDate earlier(2024, 3, 1);
    const Case cases[] = {
        {"returned 6 days ago",
         [&] {
             // Returned 7 March, which is 6 days before 13 March and under the 7 required.
             lendReturned(1002, 1, studentFined, earlier, {2024, 3, 7});
         },
         "Título Emprestado Recentemente: 6"},
        {"returned 7 days ago",
         [&] {
             // Returned 6 March, exactly 7 days ago, which is enough, so the boundary is
             // inclusive.
             lendReturned(1002, 1, studentFined, earlier, {2024, 3, 6});
         },
         ""},
        {"another copy still held",
         [&] {
             // An open loan of another copy of the title counts as returned 0 days ago.
             lend(1002, 1, studentFined, {2024, 3, 11}, {2024, 3, 18}, studentWeek);
         },
         "Título Emprestado Recentemente: 0"},
        {"only the latest return counts",
         [&] {
             // Only the 10 March return counts, 3 days ago; the January return alone would have
             // passed.
             lendReturned(1002, 1, studentFined, {2024, 3, 4}, {2024, 3, 10});
             lendReturned(1002, 1, studentFined, {2024, 1, 2}, {2024, 1, 9});
         },
         "Título Emprestado Recentemente: 3"},
        {"consultation loans are left out",
         [&] {
             // The argument 1 marks a consultation loan, which the rule skips even though it ended
             // the day before.
             lendReturned(1002, 1, studentFined, {2024, 3, 12}, {2024, 3, 12}, 1);
         },
         ""},
        {"another patron's return",
         [&] {
             // The rule looks only at the scanning patron's own returns.
             lendReturned(1002, 1, studentUnfined, earlier, {2024, 3, 12});
         },
         ""},
    };
    for (const Case& c : cases) {
        clearCirculation();
        c.arrange();
        auto desk = openDesk(1, studentFined);
        takeShown();
        const CopyEntry entry = desk->addCopy("1001");
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(entry.result, CopyEntry::Result::Lent) << c.name;
            EXPECT_TRUE(takeShown().isEmpty()) << c.name;
        } else {
            EXPECT_EQ(entry.result, CopyEntry::Result::Refused) << c.name;
            EXPECT_EQ(takeShown(), QStringList{"- LIMITES -|" + c.refusal}) << c.name;
        }
        // Cancel undoes the loan a passing case made before the next case runs.
        desk->cancel();
    }
}

TEST_F(LoanDeskCheckout, TheAreaLimitAsksEvenWithoutSoftLimitsButSparesMadicAndConsultation) {
    const QDate earlier(2024, 3, 1);
    // Two open loans in area 20 under the consultation term (the week term's limit is free).
    lend(1021, 1, studentFined, earlier, {2024, 3, 18}, studentReading);
    lend(1031, 1, studentFined, earlier, {2024, 3, 18}, studentReading);
    // The argument 1 marks the copy madic, which the area rule skips, so this scan lends without a
    // question although area 20 is full.
    addCopy(1045, senhora, 5, finedShelf, 1, 1); // madic
    const QString question =
        " - LIMITES -|Limite de Exemplar(es) por Área Ultrapassado!\rCancelar o Empréstimo?";

    auto desk = openDesk(1, studentFined);
    takeShown();
    EXPECT_EQ(desk->addCopy("1045").result, CopyEntry::Result::Lent);
    EXPECT_TRUE(takeShown().isEmpty());

    // No to "Cancelar o Empréstimo?" lends anyway: the area rule asks even with soft limits off,
    // and only yes refuses.
    prompts().queueAnswer(false); // do not cancel
    EXPECT_EQ(desk->addCopy("1041").result, CopyEntry::Result::Lent);
    EXPECT_EQ(takeShown(), QStringList{question});

    // Cancelling frees 1041 and ends the visit, so a fresh desk can scan it under another term.
    desk->cancel();

    // A term of 0 days lends for consultation: no area question.
    auto reading = openDesk(1, studentFined);
    // Switching to the zero-day reading term makes the loan a consultation, which the area rule
    // skips.
    reading->setTerm(studentReading);
    takeShown();
    EXPECT_EQ(reading->addCopy("1041").result, CopyEntry::Result::Lent);
    EXPECT_TRUE(takeShown().isEmpty());
}

TEST_F(LoanDeskCheckout, AZeroDayTermLendsConsultationCopiesForToday) {
    // The trailing 2 gives the same copy that the week term refused as consultation-only.
    addCopy(1043, senhora, 3, finedShelf, 2);
    auto desk = openDesk(1, studentFined);
    desk->setTerm(studentReading);
    EXPECT_EQ(desk->addCopy("1043").result, CopyEntry::Result::Lent);
    const NewLoanRow& row = desk->newLoans().at(0);
    // Zero days means the copy is due the day it is taken, and its loan is stored with local 1.
    EXPECT_EQ(row.DataDevolucao, today());
    EXPECT_EQ(loanValue(row.CodigoRetirada, "local").toInt(), 1);
    EXPECT_EQ(loanValue(row.CodigoRetirada, "CodigoPrazo").toInt(), studentReading);
}

TEST_F(LoanDeskCheckout, OnlyTheFirstPatronInTheQueueMayTakeAReservedCopy) {
    // The teacher reserved first, on 1 March, so the student's reservation of 2 March waits behind
    // it.
    reserve(1001, 2, teacher, QDateTime({2024, 3, 1}, {8, 0}));
    reserve(1001, 1, studentFined, QDateTime({2024, 3, 2}, {8, 0}));
    QList<int> listed;

    auto second = openDesk(1, studentFined);
    // Called with the tombo when the patron agrees to see the reservation list.
    second->hooks.openReservationList = [&](int tombo) { listed << tombo; };
    prompts().queueAnswer(true);
    // The student is second in line and is refused; the yes queued above makes the desk call the
    // list hook once.
    EXPECT_EQ(second->addCopy("1001").result, CopyEntry::Result::Refused);
    EXPECT_EQ(listed, QList<int>{1001});
    // A refused scan leaves the copy label empty.
    EXPECT_TRUE(second->copyLabel().isEmpty());
    EXPECT_EQ(openLoansOf(1001), 0);

    auto first = openDesk(2, teacher);
    // The first patron in line lends the copy normally.
    EXPECT_EQ(first->addCopy("1001").result, CopyEntry::Result::Lent);
    // The reservation is used up when the visit is confirmed.
    EXPECT_EQ(count("select count(*) from bib_reserva"), 2);
    // Confirm consumes the teacher's reservation and keeps the student's.
    EXPECT_TRUE(first->confirm());
    EXPECT_EQ(count("select count(*) from bib_reserva where CodigoTipoUsuario = 2"), 0);
    EXPECT_EQ(
        count("select count(*) from bib_reserva where CodigoUsuario = :u", {{"u", studentFined}}),
        1);
}

TEST_F(LoanDeskCheckout, ScanningACopyThePatronHoldsReturnsIt) {
    // Due 8 March, so on 13 March the copy is late and its return charges the 1.5 checked below.
    const int loan = lend(1001, 2, teacher, {2024, 3, 1}, {2024, 3, 8}, teacherTerm);
    auto desk = openDesk(2, teacher);
    const CopyEntry entry = desk->addCopy("1001");
    EXPECT_EQ(entry.result, CopyEntry::Result::Returned);
    EXPECT_TRUE(entry.clearCopyBox);
    EXPECT_TRUE(takeShown().isEmpty());
    // The holder's own scan marks the current-loan row for return instead of lending again, and no
    // new loan is created.
    EXPECT_TRUE(desk->currentLoans().at(0).devol);
    EXPECT_EQ(loanDate(loan, "DataDevolucao"), today());
    EXPECT_DOUBLE_EQ(loanValue(loan, "ValorMulta").toDouble(), 1.5);
    // Status 1 makes the copy available again.
    EXPECT_EQ(copyStatus(1001), 1);
    EXPECT_EQ(count("select count(*) from BIB_Devolucao"), 1);
    EXPECT_TRUE(desk->newLoans().isEmpty());
}

TEST_F(LoanDeskCheckout, ScanningWithoutAPatronLoadsTheHolderAndReturns) {
    const int loan = lend(1001, 2, teacher, {2024, 3, 11}, {2024, 3, 26}, teacherTerm);
    auto desk = openDesk(); // student kind, nobody loaded
    // The loan belongs to a teacher, so the desk switches kind, term and code to the holder before
    // returning the copy.
    const CopyEntry entry = desk->addCopy("1001");
    EXPECT_EQ(entry.result, CopyEntry::Result::Returned);
    EXPECT_EQ(desk->kind(), 2);
    EXPECT_EQ(desk->term().CodigoPrazo, teacherTerm);
    EXPECT_EQ(desk->codeText(), "20");
    EXPECT_EQ(desk->patronLabel(), "PROFESSORA HELENA");
    EXPECT_TRUE(desk->currentLoans().at(0).devol);
    EXPECT_EQ(loanDate(loan, "DataDevolucao"), today());
    // Due 26 March and not late on 13 March, so no fine is charged.
    EXPECT_DOUBLE_EQ(loanValue(loan, "ValorMulta").toDouble(), 0.0);
}

TEST_F(LoanDeskCheckout, ScanningAnAvailableCopyWithoutAPatronOffersItsStatement) {
    QList<int> statements;
    auto desk = openDesk();
    desk->hooks.openCopyStatement = [&](int tombo) { statements << tombo; };
    // Both answers show the same question and leave focus and text in the copy box; only yes calls
    // the statement hook.
    for (bool yes : {false, true}) {
        prompts().queueAnswer(yes);
        const CopyEntry entry = desk->addCopy("1011");
        EXPECT_EQ(entry.result, CopyEntry::Result::HolderNotFound);
        EXPECT_EQ(entry.focus, DeskFocus::CopyBox);
        EXPECT_FALSE(entry.clearCopyBox);
        EXPECT_EQ(takeShown(),
                  QStringList{"Nuvo|Exemplar não está Emprestado!\rGostaria de verificar o "
                              "extrato?"});
    }
    EXPECT_EQ(statements, QList<int>{1011});
}

TEST_F(LoanDeskCheckout, ACodeTypedButNotLoadedIsAnInvalidPatron) {
    auto desk = openDesk(2);
    // A code typed but never loaded makes the scan stop with focus sent back to the code box, and
    // nothing is written.
    desk->setCodeText("20");
    const CopyEntry entry = desk->addCopy("1001");
    EXPECT_EQ(entry.result, CopyEntry::Result::InvalidPatron);
    EXPECT_EQ(entry.focus, DeskFocus::CodeBox);
    EXPECT_FALSE(entry.clearCopyBox);
    EXPECT_EQ(takeShown(), QStringList{"Nuvo|Usuário Inválido!!"});
    EXPECT_EQ(count("select count(*) from bib_retirada"), 0);
}

TEST_F(LoanDeskCheckout, AnUnknownAccessionNumberChangesNothingSilently) {
    auto desk = openDesk(1, studentFined);
    // An empty scan is ignored without a message.
    EXPECT_EQ(desk->addCopy("").result, CopyEntry::Result::Ignored);
    // An unknown number is refused silently and leaves focus and the label alone, but it is still
    // recorded as lastTombo.
    const CopyEntry entry = desk->addCopy("9999");
    EXPECT_EQ(entry.result, CopyEntry::Result::Refused);
    EXPECT_EQ(entry.focus, DeskFocus::Unchanged);
    EXPECT_TRUE(takeShown().isEmpty());
    EXPECT_TRUE(desk->copyLabel().isEmpty());
    EXPECT_EQ(desk->lastTombo(), 9999);
    EXPECT_EQ(count("select count(*) from bib_retirada"), 0);
}

TEST_F(LoanDeskCheckout, CancellingANewLoanDeletesItAndFreesTheCopy) {
    auto desk = openDesk(1, studentFined);
    desk->addCopy("1001");
    desk->addCopy("1011");
    // Newest loans sit on top, so row 1 is the first scan, 1001.
    const int loan = desk->newLoans().at(1).CodigoRetirada;
    desk->cancelNewLoan(1);
    ASSERT_EQ(desk->newLoans().size(), 1);
    EXPECT_EQ(desk->newLoans().at(0).CodigoTombo, 1011);
    // A null CodigoRetirada means the loan row is gone.
    EXPECT_TRUE(loanValue(loan, "CodigoRetirada").isNull());
    EXPECT_EQ(count("select count(*) from BIB_Emprestimo where CodigoRetirada = :k", {{"k", loan}}),
              0);
    EXPECT_EQ(copyStatus(1001), 1);
    EXPECT_EQ(copyStatus(1011), 2);
}

TEST_F(LoanDeskCheckout, TheDueDateOfANewLoanCanBeChangedToAnyDate) {
    auto desk = openDesk(1, studentFined);
    desk->addCopy("1001");
    const int loan = desk->newLoans().at(0).CodigoRetirada;

    // No calendar check is applied here: a Saturday is kept as typed.
    EXPECT_TRUE(desk->changeDueDate(0, "23/03/2024")); // a Saturday
    EXPECT_EQ(desk->newLoans().at(0).DataDevolucao, QDate(2024, 3, 23));
    EXPECT_EQ(loanDate(loan, "DataPrevistaDevolucao"), QDate(2024, 3, 23));

    // Each bad text is rejected with an Erro message and leaves the stored date alone. The cases
    // are an impossible day, words, an empty text and a negative year.
    for (const char* bad : {"31/02/2024", "amanhã", "", "09/02/-0124"}) {
        EXPECT_FALSE(desk->changeDueDate(0, bad)) << bad;
        EXPECT_TRUE(prompts().lastText().startsWith("Erro: ")) << bad;
    }
    EXPECT_EQ(loanDate(loan, "DataPrevistaDevolucao"), QDate(2024, 3, 23));

    // askDueDate reads the date from the input queue, and single-digit day and month are accepted.
    prompts().queueInput("2/4/2024");
    EXPECT_TRUE(desk->askDueDate(0));
    EXPECT_EQ(prompts().shown().at(prompts().shown().size() - 1).title, "Informar a Data");
    EXPECT_EQ(loanDate(loan, "DataPrevistaDevolucao"), QDate(2024, 4, 2));
    // A cancelled input returns false and keeps the 2 April date.
    prompts().queueCancelledInput();
    EXPECT_FALSE(desk->askDueDate(0));
    EXPECT_EQ(desk->newLoans().at(0).DataDevolucao, QDate(2024, 4, 2));
}

// The checkout rules need only the session, a calendar and a visit: no desk.
TEST_F(LoanDeskCheckout, TheRulesWorkOnAVisitWithoutTheDesk) {
    // The rule objects share the session, the calendar and the visit. CheckoutRules writes new
    // loan rows and the copy label into the visit, and it is also given ReturnRules.
    Calendar calendar(session());
    DeskVisit visit;
    visit.kind = 1;
    visit.codeText = "501";
    visit.patronLoaded = true;
    visit.patronCode = studentFined;
    visit.term.CodigoPrazo = studentWeek;
    // No patron is loaded from the database, so the term's days and limits are set on the visit
    // directly.
    visit.term.prazo = 7;
    visit.term.LimiteEmp = 2;
    visit.term.LimiteArea = 2;
    ReturnRules returns(session(), calendar, visit);
    CheckoutRules checkout(session(), calendar, visit, returns);

    EXPECT_EQ(checkout.enter(1001).result, CopyEntry::Result::Lent);
    ASSERT_EQ(visit.newLoans.size(), 1);
    // No holiday is declared here, so seven days from 13 March stays 20 March.
    EXPECT_EQ(visit.newLoans.at(0).DataDevolucao, QDate(2024, 3, 20));
    EXPECT_EQ(visit.copyLabel, "DOM CASMURRO V.1");
    EXPECT_EQ(copyStatus(1001), 2);

    reserve(1011, 2, teacher, QDateTime({2024, 3, 1}, {8, 0}));
    QList<int> queuesShown;
    // Without a desk, the reservation hook is set on CheckoutRules itself.
    checkout.openReservationList = [&](int tombo) { queuesShown << tombo; };
    prompts().queueAnswer(true);
    EXPECT_EQ(checkout.enter(1011).result, CopyEntry::Result::Refused);
    EXPECT_EQ(queuesShown, QList<int>{1011});
    EXPECT_TRUE(visit.copyLabel.isEmpty());

    // cancelNewLoan on the rules frees the copy just as the desk's version does.
    checkout.cancelNewLoan(0);
    EXPECT_TRUE(visit.newLoans.isEmpty());
    EXPECT_EQ(copyStatus(1001), 1);
}
