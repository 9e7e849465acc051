#include "fine_ledger_fixture.h"
#include "fines/pix_charges.h"
#include "support/test_database.h"

using namespace nuvo;
using nuvo::test::FineLedgerFixture;

namespace {

QStringList shownRows(const FineLedger& ledger) {
    QStringList rows;
    for (const FineRow& r : ledger.rows())
        rows << QStringList{QString::number(r.CodigoTombo),
                            r.Titulo,
                            r.DataRetirada.toString("dd/MM/yyyy"),
                            r.DataPrevistaDevolucao.toString("dd/MM/yyyy"),
                            r.DataDevolucao.toString("dd/MM/yyyy"),
                            QString::number(r.ValorMulta),
                            QString::number(r.ValorDesconto),
                            QString::number(r.ValorPago)}
                    .join("|");
    return rows;
}

} // namespace

class FineLedgerTest : public FineLedgerFixture {};

// --- The search -------------------------------------------------------------------------------

TEST_F(FineLedgerTest, SearchShowsThePatronsOpenFinesInLoanOrder) {
    FineLedger ledger(session());
    EXPECT_TRUE(ledger.canClose());
    EXPECT_EQ(ledger.search(1, ""), FineSearch::Ignored);
    EXPECT_EQ(ledger.search(1, "501"), FineSearch::Found);
    EXPECT_EQ(ledger.patron().nome, "ANA LÚCIA");
    EXPECT_EQ(ledger.patron().email, "ana@escola.br");
    EXPECT_EQ(shownRows(ledger),
              (QStringList{"1001|DOM CASMURRO|01/03/2024|08/03/2024|13/03/2024|150|0|0",
                           "1011|IRACEMA|04/03/2024|11/03/2024|13/03/2024|30|0|0",
                           "1021|O CORTIÇO|04/03/2024|11/03/2024|13/03/2024|200|0|0"}));
    // Open fines shown: the window now closes only by confirming or cancelling.
    EXPECT_FALSE(ledger.canClose());
    EXPECT_TRUE(takeShown().isEmpty());
}

TEST_F(FineLedgerTest, AnUnknownPatronIsRefusedButTheFinesOfThatCodeStillShow) {
    FineLedger ledger(session());
    ASSERT_EQ(ledger.search(3, "30"), FineSearch::Found);
    m_db->execute("delete from func where cod_func = 30");
    // The grid is read for the code typed even when nobody has it any more; the name shown stays.
    EXPECT_EQ(ledger.search(3, "30"), FineSearch::UnknownPatron);
    EXPECT_EQ(takeShown(), QStringList{"Nuvo|Usuário Inválido!"});
    EXPECT_EQ(ledger.patron().nome, "JOSE DA PORTARIA");
    ASSERT_EQ(ledger.rows().size(), 1);
    EXPECT_EQ(ledger.rows().at(0).CodigoRetirada, m_staffFine);
    // Those fines are nobody's now: no PIX charge in a name left from the earlier search.
    EXPECT_FALSE(ledger.patronOfTheFines());
    ledger.settle(0, "Pix");
    EXPECT_FALSE(ledger.pixRequest());
    EXPECT_TRUE(takeShown().isEmpty());
    // A kind without a patron table has nobody to find.
    EXPECT_EQ(ledger.search(4, "501"), FineSearch::UnknownPatron);
    EXPECT_TRUE(ledger.rows().isEmpty());
    EXPECT_EQ(takeShown(), QStringList{"Nuvo|Usuário Inválido!"});
}

// --- Settling ---------------------------------------------------------------------------------

// Each way of settling, on DOM CASMURRO (R$ 1,50): what the row holds afterwards.
TEST_F(FineLedgerTest, SettlingStoresTodayTheOperatorTheMethodAndThePaidAmount) {
    struct Case {
        const char* name;
        qint64 discount; // -1: "Baixar", otherwise "Baixar c/ Desconto" with it
        const char* method;
        const char* stored;
    } cases[] = {
        {"in full", -1, "Dinheiro", "150|0|13/03/2024|MARIA|Dinheiro|NULL"},
        {"with a discount", 50, "Pix", "100|50|13/03/2024|MARIA|Pix|NULL"},
        {"discount larger than the fine", 500, "Dinheiro", "0|500|13/03/2024|MARIA|Dinheiro|NULL"},
        {"discount of nothing", 0, "Dinheiro", "0|0|NULL|NULL|NULL|NULL"},
    };
    for (const Case& c : cases) {
        m_db->execute("update bib_retirada set ValorPago = 0, ValorDesconto = 0, "
                      "DataPagamento = null, UMulta = null, meio_pag = null "
                      "where CodigoRetirada = :k",
                      {{"k", m_domCasmurro}});
        auto ledger = anaLucia();
        if (c.discount < 0)
            ledger->settle(0, c.method);
        else
            ledger->settleWithDiscount(0, c.discount, c.method);
        EXPECT_EQ(fineColumns(m_domCasmurro), c.stored) << c.name;
        EXPECT_EQ(ledger->paidTotal(), fineColumns(m_domCasmurro).section('|', 0, 0).toLongLong())
            << c.name;
    }
    EXPECT_TRUE(takeShown().isEmpty());
}

// A fine settled with the amount shown is no longer open, whatever binary fraction the database
// kept it as; settled rows stay on screen until the next search.
TEST_F(FineLedgerTest, SettledFinesLeaveTheGridAtTheNextSearch) {
    auto ledger = anaLucia();
    ledger->settle(1, "Dinheiro");                  // IRACEMA, 3 x 0,10
    ledger->settleWithDiscount(2, 300, "Dinheiro"); // O CORTIÇO, all discounted
    EXPECT_EQ(ledger->rows().size(), 3);
    EXPECT_EQ(ledger->paidTotal(), 30);
    ASSERT_EQ(ledger->search(1, "501"), FineSearch::Found);
    EXPECT_EQ(shownRows(*ledger),
              QStringList{"1001|DOM CASMURRO|01/03/2024|08/03/2024|13/03/2024|150|0|0"});
    // The checkout rules count no open fine for a row the window settled, discount or not.
    EXPECT_EQ(count("select count(*) from bib_retirada where CodigoUsuario = 501 and "
                    "round(ValorMulta * 100) > 0 and round((ValorPago + ValorDesconto) * 100) = 0"),
              1);
}

// Typing a note alone, then leaving the row, settles it with the full amount, today, and says
// who did it.
TEST_F(FineLedgerTest, ANoteTypedAloneSettlesTheRowWhenItIsLeft) {
    auto ledger = anaLucia();
    ledger->editNote(2, "PAGOU NA SECRETARIA");
    EXPECT_EQ(ledger->pendingRow(), 2);
    EXPECT_EQ(fineColumns(m_cortico), "0|0|NULL|NULL|NULL|NULL"); // nothing stored while typing
    ledger->editMethod(0, "Cheque"); // moving to another row posts the first
    EXPECT_EQ(fineColumns(m_cortico), "200|0|13/03/2024|MARIA|NULL|PAGOU NA SECRETARIA");
    EXPECT_EQ(ledger->pendingRow(), 0);
    ledger->cancelEdit();
    EXPECT_EQ(ledger->rows().at(0).meio_pag, "");
    EXPECT_EQ(fineColumns(m_domCasmurro), "0|0|NULL|NULL|NULL|NULL");
    ledger->editMethod(0, "Cheque");
    ledger->post();
    EXPECT_EQ(fineColumns(m_domCasmurro), "150|0|13/03/2024|MARIA|Cheque|NULL");
}

TEST_F(FineLedgerTest, ChangingTheMethodSettlesTheCurrentRowWithItAndSaysWhetherPixIsOffered) {
    auto ledger = anaLucia();
    const struct {
        const char* method;
        bool pix;
    } changes[] = {{"Pix", true}, {"Dinheiro", false}, {"Cartão", true}};
    for (const auto& change : changes) {
        EXPECT_EQ(ledger->changeMethod(0, change.method), change.pix) << change.method;
        EXPECT_EQ(fineColumns(m_domCasmurro),
                  QString("150|0|13/03/2024|MARIA|%1|NULL").arg(change.method));
    }
    EXPECT_EQ(fineColumns(m_iracema), "0|0|NULL|NULL|NULL|NULL");
}

// "Cancelar Tudo" puts every row loaded back to open, the untouched ones too, and keeps who
// settled it and how; another patron's fines and those not loaded are left alone.
TEST_F(FineLedgerTest, CancelAllResetsPaidDiscountDayAndNoteOfEveryRowLoaded) {
    auto ledger = anaLucia();
    ledger->settleWithDiscount(0, 50, "Pix");
    ledger->editNote(0, "PARCIAL");
    ledger->editNote(2, "SEM TROCO"); // still pending when the button is pressed
    ASSERT_TRUE(ledger->cancelAll());
    EXPECT_TRUE(ledger->canClose());
    EXPECT_EQ(fineColumns(m_domCasmurro), "0|0|NULL|MARIA|Pix|NULL");
    EXPECT_EQ(fineColumns(m_iracema), "0|0|NULL|NULL|NULL|NULL");
    EXPECT_EQ(fineColumns(m_cortico), "0|0|NULL|MARIA|NULL|NULL");
    EXPECT_EQ(fineColumns(m_paidLoan), "100|0|20/02/2024|ANTIGA|NULL|NULL");
    EXPECT_EQ(fineColumns(m_othersFine), "0|0|NULL|NULL|NULL|NULL");
    EXPECT_EQ(ledger->paidTotal(), 0);

    FineLedger empty(session());
    EXPECT_FALSE(empty.cancelAll());
    EXPECT_FALSE(empty.confirm());
}

// Two desks show the same fines; the other one settles DOM CASMURRO first. This desk's settling,
// note and "Cancelar Tudo" must not overwrite that payment: each is reported and the row shows
// what the other desk stored.
TEST_F(FineLedgerTest, AFineSettledAtAnotherDeskIsReportedNotOverwritten) {
    auto otherSession = otherWorkstation();
    auto mine = anaLucia();
    auto theirs = anaLucia(*otherSession);
    theirs->settle(0, "Pix");
    const QString theirPayment = "150|0|13/03/2024|JOAO|Pix|NULL";
    ASSERT_EQ(fineColumns(m_domCasmurro), theirPayment);

    const QString report = "Alerta|A multa do exemplar 1001 foi alterada em outra estação "
                           "enquanto esta tela estava aberta.\rNada foi gravado nela: confira os "
                           "valores atuais.";
    mine->settleWithDiscount(0, 100, "Dinheiro");
    EXPECT_EQ(fineColumns(m_domCasmurro), theirPayment);
    EXPECT_EQ(takeShown(), QStringList{report});
    EXPECT_TRUE(mine->rows().at(0).settledElsewhere);
    EXPECT_EQ(mine->rows().at(0).UMulta, "JOAO");
    EXPECT_EQ(mine->paidTotal(), 0); // not this desk's money

    // Shown as settled there, it cannot be settled, changed or noted again from here.
    const QString refused = "Alerta|A multa do exemplar 1001 já foi baixada em outra estação e "
                            "não pode ser alterada nesta tela.";
    mine->settle(0, "Dinheiro");
    mine->changeMethod(0, "Cartão");
    mine->editNote(0, "PAGOU DUAS VEZES");
    mine->post();
    EXPECT_EQ(fineColumns(m_domCasmurro), theirPayment);
    EXPECT_EQ(takeShown(), (QStringList{refused, refused, refused}));
    EXPECT_EQ(mine->pendingRow(), -1);

    // This desk settles IRACEMA after the other one read it; the other desk's "Cancelar Tudo"
    // keeps that payment and is told so.
    mine->settle(1, "Dinheiro");
    theirs->cancelAll();
    EXPECT_EQ(fineColumns(m_iracema), "30|0|13/03/2024|MARIA|Dinheiro|NULL");
    EXPECT_EQ(takeShown(),
              QStringList{"Alerta|A multa do exemplar 1011 foi alterada em outra estação "
                          "enquanto esta tela estava aberta.\rNada foi gravado nela: confira os "
                          "valores atuais."});
    // This desk's own "Cancelar Tudo" resets its payment and leaves the other desk's row alone.
    ASSERT_TRUE(mine->cancelAll());
    EXPECT_EQ(fineColumns(m_iracema), "0|0|NULL|MARIA|Dinheiro|NULL");
    EXPECT_EQ(fineColumns(m_domCasmurro), "0|0|NULL|JOAO|Pix|NULL");
    EXPECT_TRUE(takeShown().isEmpty());
}

// The database refuses the write: the row, the footer and what a PIX charge would cover show
// only what is stored, and nothing typed is taken for paid.
TEST_F(FineLedgerTest, AFailedSaveLeavesTheRowAsTheDatabaseHoldsIt) {
    auto ledger = anaLucia();
    {
        test::FailingWrites failing(*m_db, "update", "bib_retirada");
        EXPECT_THROW(ledger->settle(0, "Pix"), DatabaseError);
        EXPECT_THROW(ledger->settleWithDiscount(1, 10, "Pix"), DatabaseError);
        ledger->editNote(2, "PAGOU");
        EXPECT_THROW(ledger->post(), DatabaseError);
        EXPECT_EQ(ledger->pendingRow(), -1);
        for (const FineRow& row : ledger->rows()) {
            EXPECT_FALSE(row.paid()) << row.CodigoTombo;
            EXPECT_EQ(row.ValorPago, 0) << row.CodigoTombo;
            EXPECT_EQ(row.ValorDesconto, 0) << row.CodigoTombo;
            EXPECT_EQ(row.meio_pag, "") << row.CodigoTombo;
            EXPECT_FALSE(row.Observacao) << row.CodigoTombo;
        }
        EXPECT_EQ(ledger->paidTotal(), 0);
        EXPECT_EQ(ledger->pixTotal(), 0);
    }
    EXPECT_EQ(fineColumns(m_domCasmurro), "0|0|NULL|NULL|NULL|NULL");
    // Once the database takes writes again the same row settles as usual.
    ledger->settle(0, "Pix");
    EXPECT_EQ(fineColumns(m_domCasmurro), "150|0|13/03/2024|MARIA|Pix|NULL");
    EXPECT_EQ(ledger->pixTotal(), 150);
}

// The window with no fine shown may always close: a wrong code after a patron's fines leaves
// nothing to confirm or cancel.
TEST_F(FineLedgerTest, AnEmptyGridNeverKeepsTheWindowOpen) {
    auto ledger = anaLucia();
    EXPECT_FALSE(ledger->canClose());
    EXPECT_EQ(ledger->search(1, "999"), FineSearch::UnknownPatron);
    EXPECT_EQ(takeShown(), QStringList{"Nuvo|Usuário Inválido!"});
    EXPECT_TRUE(ledger->rows().isEmpty());
    EXPECT_TRUE(ledger->canClose());
    EXPECT_EQ(ledger->search(1, "501"), FineSearch::Found);
    EXPECT_FALSE(ledger->canClose());
}

// --- PIX --------------------------------------------------------------------------------------

// ANA LÚCIA pays DOM CASMURRO in cash and IRACEMA and O CORTIÇO by PIX: the charge is for the
// PIX fines only. Once the charge is recorded those fines stay settled: they are not charged
// again, changed, or reopened by "Cancelar Tudo", which reopens the cash one alone.
TEST_F(FineLedgerTest, APixChargeCoversOnlyTheFinesPaidByPixAndLocksThem) {
    auto ledger = anaLucia();
    ledger->settle(0, "Dinheiro");
    ledger->settle(1, "Pix");
    ledger->settleWithDiscount(2, 100, "pix");
    EXPECT_EQ(ledger->paidTotal(), 280);
    EXPECT_EQ(ledger->pixTotal(), 130);
    prompts().queueAnswer(true);
    const std::optional<PixChargeRequest> request = ledger->pixRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(takeShown(),
              QStringList{"Confirmação|Deseja realmente gerar um Pix de 1,3 para:\rANA LÚCIA"});
    EXPECT_EQ(request->cents, 130);
    EXPECT_EQ(request->loans, (QList<int>{m_iracema, m_cortico}));

    // The charge window closed before recording anything: nothing is locked.
    ledger->chargeClosed(*request);
    EXPECT_FALSE(ledger->rows().at(1).chargedByPix);

    ASSERT_GT(PixCharges(*m_db).reuseOrInsert(*request, today()), 0);
    ledger->chargeClosed(*request);
    EXPECT_EQ(ledger->pixTotal(), 0);
    EXPECT_FALSE(ledger->pixRequest());
    EXPECT_EQ(takeShown(), QStringList{"Nuvo|Valor da operação inválido"});

    ledger->changeMethod(1, "Dinheiro");
    EXPECT_EQ(takeShown(), QStringList{"Alerta|A multa do exemplar 1011 já foi cobrada por Pix e "
                                       "não pode ser alterada nesta tela."});
    EXPECT_EQ(fineColumns(m_iracema), "30|0|13/03/2024|MARIA|Pix|NULL");

    ASSERT_TRUE(ledger->cancelAll());
    EXPECT_EQ(takeShown(), QStringList{"Alerta|As multas dos exemplares 1011, 1021 foram cobradas "
                                       "por Pix e continuam baixadas."});
    EXPECT_EQ(fineColumns(m_domCasmurro), "0|0|NULL|MARIA|Dinheiro|NULL");
    EXPECT_EQ(fineColumns(m_iracema), "30|0|13/03/2024|MARIA|Pix|NULL");
    EXPECT_EQ(fineColumns(m_cortico), "100|100|13/03/2024|MARIA|pix|NULL");
}

TEST_F(FineLedgerTest, PixChargesThePaidTotalAfterTheOperatorAgrees) {
    auto ledger = anaLucia();
    EXPECT_FALSE(ledger->pixRequest());
    EXPECT_EQ(takeShown(), QStringList{"Nuvo|Valor da operação inválido"});

    ledger->changeMethod(0, "Pix");
    ledger->changeMethod(1, "Pix");
    prompts().queueAnswer(false);
    EXPECT_FALSE(ledger->pixRequest());
    const QString question = "Confirmação|Deseja realmente gerar um Pix de 1,8 para:\rANA LÚCIA";
    EXPECT_EQ(takeShown(), QStringList{question});

    prompts().queueAnswer(true);
    const std::optional<PixChargeRequest> request = ledger->pixRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(takeShown(), QStringList{question});
    EXPECT_EQ(request->id, 0);
    EXPECT_EQ(request->payerCode, 501);
    EXPECT_EQ(request->payerType, "A");
    EXPECT_EQ(request->event, "Multa Biblioteca");
    EXPECT_EQ(request->cents, 180);

    // Staff are charged as teachers.
    FineLedger staffLedger(session());
    ASSERT_EQ(staffLedger.search(3, "30"), FineSearch::Found);
    staffLedger.settle(0, "Pix");
    prompts().queueAnswer(true);
    const std::optional<PixChargeRequest> staffRequest = staffLedger.pixRequest();
    ASSERT_TRUE(staffRequest);
    EXPECT_EQ(staffRequest->payerType, "P");
    EXPECT_EQ(staffRequest->cents, 100);
    EXPECT_EQ(
        takeShown(),
        QStringList{"Confirmação|Deseja realmente gerar um Pix de 1 para:\rJOSE DA PORTARIA"});
}

TEST_F(FineLedgerTest, AmountsAreWrittenAsTheQuestionShowsThem) {
    const struct {
        qint64 cents;
        const char* text;
    } cases[] = {{750, "7,5"}, {1200, "12"}, {25, "0,25"}, {1805, "18,05"}, {123456, "1234,56"}};
    for (const auto& c : cases)
        EXPECT_EQ(FineLedger::amountText(c.cents), c.text) << c.cents;
}
