/*
 * Tests how paid fines become receipts: which printed receipt the library and workstation settings
 * choose, the direct text receipt's bytes and layout, the report receipt's table and texts, and
 * the queued e-mail. `SetUp` settles two of ANA LÚCIA's three fines, `content()` turns the
 * ledger's paid rows into the receipt input, and each test passes it to `issueFineReceipts` or to
 * one receipt class. `recordCopies()` supplies the pause callback, so `m_copies` shows what the
 * printer had received at each pause. Amounts follow from the fixture: 1,50 + 2,00 in fines, less
 * 0,50 off, gives 3,00 paid.
 */
#include "fine_ledger_fixture.h"

#include "fines/fine_receipts.h"
#include "reports/engine/report_error.h"

#include <QFile>
#include <QSqlQuery>

using namespace nuvo;
using nuvo::test::FineLedgerFixture;
using nuvo::test::fixtureBytes;

// ANA LÚCIA pays DOM CASMURRO in full with a note and O CORTIÇO with R$ 0,50 off; IRACEMA stays
// open. The library prints fine receipts.
class FineReceiptsTest : public FineLedgerFixture {
protected:
    // The fixture's own setup must run first. A skipped or failed setup leaves no ledger, so
    // settling stops there.
    void SetUp() override {
        FineLedgerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Receipts are only chosen when the library prints fine receipts. Without this flag
        // `finePrintedReceipt` yields None.
        session().fine_receipt = true;
        m_ledger = anaLucia();
        m_ledger->settle(0, "Dinheiro");
        m_ledger->editNote(0, "PAGO NO CAIXA – TROCO OK");
        // Row 1 stays open, so two of the three grid rows count as paid here. Row 2's fine of 2,00
        // with 0,50 off leaves 1,50 paid.
        m_ledger->settleWithDiscount(2, 50, "Dinheiro");
    }

    // What the confirmation would print: the fines paid here, in grid order.
    FineReceiptContent content() {
        // The grid size counts open rows too, so it is 3 while `paid` holds only 2. The totals
        // rule looks at the grid size, not at `paid`.
        FineReceiptContent c;
        c.CodigoTipoUsuario = 1;
        c.patronCode = "501";
        c.patronName = "ANA LÚCIA";
        c.now = session().clock.now();
        c.gridRows = m_ledger->rows().size();
        for (const FineRow& row : m_ledger->rows())
            if (row.paidHere())
                c.paid.append(row);
        return c;
    }

    QString rawText(const FineReceiptContent& c) {
        // Builds the receipt text with the session's configured codes without sending it anywhere,
        // so layout can be checked directly.
        return FineTextReceipt::text(session(), c, ReceiptCodes::fromSettings(session()));
    }
    // The rows of `job_email` as "unidade|para|assunto|sede".
    QStringList queuedMail() {
        QStringList rows;
        QSqlQuery q = m_db->exec("select unidade, para, assunto, sede from job_email");
        while (q.next())
            rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toString()}
                        .join("|");
        return rows;
    }
    ReceiptPause recordCopies() {
        // Each pause between copies must be 500 ms. The bytes the printer holds at that moment
        // become one entry, so two entries mean two copies.
        return [this](int ms) {
            EXPECT_EQ(ms, 500);
            m_copies << printed();
        };
    }

    std::unique_ptr<FineLedger> m_ledger;
    QList<QByteArray> m_copies;
};

// --- Which receipt ----------------------------------------------------------------------------

TEST_F(FineReceiptsTest, TheLibraryTheWorkstationAndItsModeChooseThePrintedReceipt) {
    // The session is not reset between cases, so INI values set by one case carry into the next.
    // Cases that leave a value unset must come before any case that sets it.
    const struct {
        bool fineReceipt;
        const char* impressoraRecibos; // nullptr: not set
        const char* mode;              // nullptr: not set
        FinePrintedReceipt chosen;
    } cases[] = {
        {false, nullptr, nullptr, FinePrintedReceipt::None},
        {true, nullptr, nullptr, FinePrintedReceipt::Direct},
        {true, "0", "direto", FinePrintedReceipt::None},
        {true, "1", "direto", FinePrintedReceipt::Direct},
        {true, "1", "win", FinePrintedReceipt::Report},
    };
    for (const auto& c : cases) {
        session().fine_receipt = c.fineReceipt;
        if (c.impressoraRecibos)
            session().setIniValue("config", "ImpressoraRecibos", c.impressoraRecibos);
        if (c.mode)
            session().setIniValue("config", "recibo_modo", c.mode);
        EXPECT_EQ(finePrintedReceipt(session()), c.chosen)
            << c.fineReceipt << " " << (c.impressoraRecibos ? c.impressoraRecibos : "-") << " "
            << (c.mode ? c.mode : "-");
    }
}

// --- The direct text receipt ------------------------------------------------------------------

TEST_F(FineReceiptsTest, TextReceiptBytesForAKnownPaymentAreWrittenTwice) {
    issueFineReceipts(session(), content(), recordCopies());
    // Both copies must match the stored fixture byte for byte. Nothing may be shown to the
    // operator.
    EXPECT_EQ(m_copies, (QList<QByteArray>(2, fixtureBytes("recibo_multa.bin"))));
    EXPECT_TRUE(takeShown().isEmpty());
}

// One fine in the grid never prints totals; a login of 15 characters or more gets no blanks
// before "ASS. USUARIO", a shorter one is padded to 16.
TEST_F(FineReceiptsTest, TotalsNeedSeveralRowsAndTheLoginIsPaddedUnderItsRule) {
    // The padding reaches 16 characters, then 12 more blanks follow. "MARIA" has 5 characters, so
    // 11 + 12 blanks. 14 characters leave 2 + 12. With 15 or more, only the 12 remain.
    const struct {
        int gridRows;
        const char* login;
        bool totals;
        int blanks;
    } cases[] = {{3, "MARIA", true, 11 + 12},
                 {1, "MARIA", false, 11 + 12},
                 {3, "ABCDEFGHIJKLMN", true, 2 + 12},
                 {3, "ABCDEFGHIJKLMNO", true, 12}};
    for (const auto& c : cases) {
        session().operator_login = c.login;
        FineReceiptContent receipt = content();
        // Overriding only the grid size shows that one grid row hides the totals even though two
        // rows are paid.
        receipt.gridRows = c.gridRows;
        const QString text = rawText(receipt);
        EXPECT_EQ(text.contains("TOTAL PAGO (R$): 3,00"), c.totals) << c.gridRows;
        EXPECT_TRUE(text.contains(QString(c.login) + QString(c.blanks, ' ') + "ASS. USUARIO\r\n"))
            << c.login;
    }
}

// With nothing paid the printer still gets, twice, four empty lines and the cut.
TEST_F(FineReceiptsTest, NothingPaidStillFeedsAndCutsThePaper) {
    FineReceiptContent nothing = content();
    nothing.paid.clear();
    issueFineReceipts(session(), nothing, recordCopies());
    // Even with an empty `paid`, each copy still carries the feed lines and the cut sequence.
    EXPECT_EQ(m_copies, (QList<QByteArray>(2, QByteArray("\r\n\r\n\r\n\r\n\x1dV\x01\r\n"))));
}

TEST_F(FineReceiptsTest, APrinterThatFailsIsIgnored) {
    // The port points into a folder that does not exist, so the first run cannot write.
    session().setIniValue("config", "recibo_porta", tempPath("sem-pasta/recibo.txt"));
    issueFineReceipts(session(), content(), recordCopies());
    session().setIniValue("config", "recibo_porta", port());
    // The second run has a working port, but the cut setting is "#XX". No copy is recorded there
    // either.
    session().setIniValue("config", "recibo_corte", "#XX");
    issueFineReceipts(session(), content(), recordCopies());
    EXPECT_TRUE(m_copies.isEmpty());
    EXPECT_TRUE(takeShown().isEmpty());
    // One mail per run, two runs. A printer failure does not stop the e-mail receipt.
    EXPECT_EQ(queuedMail().size(), 2); // the e-mail receipts still went out
}

// --- The report receipt -----------------------------------------------------------------------

TEST_F(FineReceiptsTest, ReportReceiptRowsAndTexts) {
    FineReceiptContent receipt = content();
    // The 70-character title checks that the table's Exemplar column keeps only the first 60
    // characters.
    receipt.paid[1].Titulo = QString(70, 'X');
    FineReportReceipt report(session());
    report.fillTable(receipt);
    // A second fill still leaves two rows, so each fill replaces the table's contents.
    report.fillTable(receipt); // made anew, not added to
    QStringList rows;
    // The table is the desk connection's own.
    QSqlQuery q =
        session().BASE.exec("select CodigoRecibo, CodigoTombo, Exemplar, Previsao, Devolucao, "
                            "Multa, Desconto, ValorPago, Observacao from BIB_ReciboMulta "
                            "order by CodigoRecibo");
    // Dates are formatted and amounts fixed to two decimals so the comparison does not depend on
    // how the driver returns them. A null note is spelled "NULL" to tell it apart from an empty
    // one.
    while (q.next())
        rows << QStringList{q.value(0).toString(),
                            q.value(1).toString(),
                            q.value(2).toString(),
                            asDate(q.value(3)).toString("dd/MM/yyyy"),
                            asDate(q.value(4)).toString("dd/MM/yyyy"),
                            QString::number(q.value(5).toDouble(), 'f', 2),
                            QString::number(q.value(6).toDouble(), 'f', 2),
                            QString::number(q.value(7).toDouble(), 'f', 2),
                            q.value(8).isNull() ? "NULL" : q.value(8).toString()}
                    .join("|");
    EXPECT_EQ(rows, (QStringList{"1|1001|DOM CASMURRO|08/03/2024|13/03/2024|1.50|0.00|1.50|"
                                 "PAGO NO CAIXA – TROCO OK",
                                 "2|1021|" + QString(60, 'X') +
                                     "|11/03/2024|13/03/2024|2.00|0.50|1.50|NULL"}));

    // A fresh `content()` is built here, so the texts carry the full title "O CORTIÇO" and not the
    // padded one used for the table.
    const QStringList texts = report.build(content()).pages.at(0).texts();
    for (const char* expected : {"ESCOLA SÃO JOSÉ",
                                 "BIBLIOTECA CENTRAL",
                                 "RECIBO DE MULTA - 13/03/2024 09:00:00",
                                 "USUÁRIO: 501 ANA LÚCIA",
                                 "Exemplar: 1001 - DOM CASMURRO",
                                 "Data Prevista: 08/03/2024",
                                 "Data Devolução: 13/03/2024",
                                 "Valor da Multa:",
                                 "$ 1,50",
                                 "Valor do Desconto:",
                                 "$ 0,50",
                                 "Valor Pago:",
                                 "PAGO NO CAIXA – TROCO OK",
                                 "Exemplar: 1021 - O CORTIÇO",
                                 "Valor Total Multa:",
                                 "$ 3,50",
                                 "Valor Total Desconto:",
                                 "Valor Total Pago:",
                                 "$ 3,00",
                                 "MARIA",
                                 "ASS. USUÁRIO"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                 << texts.join("\n").toStdString();
    // The label "FUNCIONÁRIO" must be absent from this patron's receipt.
    EXPECT_FALSE(texts.contains("FUNCIONÁRIO"));
}

TEST_F(FineReceiptsTest, ReportReceiptPrintsOnlyWhatWasPaidOnTheWorkstationsPrinter) {
    session().setIniValue("config", "recibo_modo", "win");
    session().setIniValue("config", "recibo_imp", "IMPRESSORA QUE NAO EXISTE");
    FineReceiptContent nothing = content();
    nothing.paid.clear();
    // With nothing paid the report path shows no message, even though the named printer is
    // missing.
    issueFineReceipts(session(), nothing, recordCopies());
    EXPECT_TRUE(takeShown().isEmpty());
    // The report engine's own message when the printer is missing; the fines stay settled.
    issueFineReceipts(session(), content(), recordCopies());
    const QStringList shown = takeShown();
    // Exactly one message, with "Nuvo" before the first "|". No text-receipt bytes are written on
    // this path.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("Nuvo|")) << shown[0].toStdString();
    EXPECT_TRUE(m_copies.isEmpty());
    // The payment recorded in `SetUp` is unchanged after the print error: amount, date, operator,
    // method and note.
    EXPECT_EQ(fineColumns(m_domCasmurro),
              "150|0|13/03/2024|MARIA|Dinheiro|PAGO NO CAIXA – TROCO OK");
}

// --- The e-mail receipt -----------------------------------------------------------------------

TEST_F(FineReceiptsTest, EmailReceiptIsQueuedForThePatronsAddress) {
    issueFineReceipts(session(), content(), recordCopies());
    // One mail for unit U1, to the patron's address, subject "RECIBO", with `sede` 0.
    EXPECT_EQ(queuedMail(), QStringList{"U1|ana@escola.br|RECIBO|0"});
    const QString br = "\r\n";
    // Lines are joined with CRLF, and each fine block also carries CRLF before its inner `<br />`.
    // The note line follows only the fine that has one.
    const QString expected =
        QStringList{"<html lang=\"pt-br\"><font face=verdana size=2>",
                    "<b>ESCOLA SÃO JOSÉ</b><br />",
                    "<b>BIBLIOTECA CENTRAL</b><br />",
                    "RECIBO DE MULTA 13/03/2024 09:00:00<br />",
                    "<hr>",
                    "USUARIO: 501 ANA LÚCIA",
                    "<hr>",
                    "Exemplares:",
                    "1001 DOM CASMURRO" + br + "<br />PREVISAO: 08/03/2024  DEVOLUCAO: 13/03/2024" +
                        br + "<br />MULTA (R$): 1,50  DESCONTO (R$): 0,00" + br +
                        "<br />VALOR PAGO (R$): 1,50" + br + "<br />",
                    "OBS.: PAGO NO CAIXA – TROCO OK<br />",
                    "1021 O CORTIÇO" + br + "<br />PREVISAO: 11/03/2024  DEVOLUCAO: 13/03/2024" +
                        br + "<br />MULTA (R$): 2,00  DESCONTO (R$): 0,50" + br +
                        "<br />VALOR PAGO (R$): 1,50" + br + "<br />",
                    "<hr>",
                    "TOTAL MULTA (R$): 3,50" + br + "<br />TOTAL DESC. (R$): 0,50" + br +
                        "<br />TOTAL PAGO (R$): 3,00" + br + "<br />",
                    "<hr>",
                    "Até breve!",
                    "<br />Mensagem automática do Nuvo",
                    "</font></html>"}
            .join(br);
    EXPECT_EQ(m_db->scalar("select texto_html from job_email").toString(), expected);
}

TEST_F(FineReceiptsTest, EmailNeedsTheLibrarysMailAKnownPatronAndAValidAddress) {
    FineReceiptContent nothing = content();
    nothing.paid.clear();
    // An empty payment still queues a mail.
    issueFineReceipts(session(), nothing, recordCopies());
    // Nothing paid: only the wrapper, the rule, the footer and the automatic line.
    EXPECT_EQ(m_db->scalar("select texto_html from job_email").toString(),
              "<html lang=\"pt-br\"><font face=verdana size=2>\r\n<hr>\r\nAté breve!\r\n"
              "<br />Mensagem automática do Nuvo\r\n</font></html>");
    // The queue is emptied so the checks below see only what they themselves queue.
    m_db->execute("delete from job_email");

    FineReceiptContent noAddress = content();
    noAddress.patronCode = "503"; // CAIO has no address
    FineReceiptContent nobody = content();
    nobody.patronCode = "599";
    // Both a patron without an address and an unknown code make `queue` return false.
    for (const FineReceiptContent& c : {noAddress, nobody})
        EXPECT_FALSE(FineEmailReceipt(session()).queue(c)) << c.patronCode.toStdString();
    // Turning the library's mail setting off means even a full payment queues nothing.
    m_db->execute("update bib set google = 0");
    issueFineReceipts(session(), content(), recordCopies());
    EXPECT_TRUE(queuedMail().isEmpty());
}
