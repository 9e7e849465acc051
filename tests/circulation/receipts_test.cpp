/*
 * Checks the receipts made after a loan-desk visit is confirmed. ReceiptContent is built from
 * ConfirmedTransactions, and four outputs are each made from that content: an HTML e-mail queued
 * in job_email, app notices queued in job, a raw receipt written to the workstation's port file,
 * and a banded report that is printed or saved as PDF. Each test starts from the fixture's visit
 * and changes one field, settings key or table row to show which condition turns an output off or
 * changes it. The last group calls issueDeskReceipts. It is expected to queue mail and app
 * notices, print the copies and then the reservation slip, and to report failures as shown prompts
 * while the remaining steps still run.
 */
#include "receipts_fixture.h"

#include "circulation/receipts/app_notice.h"
#include "circulation/receipts/banded_receipt.h"
#include "circulation/receipts/desk_receipts.h"
#include "circulation/receipts/email_receipt.h"
#include "circulation/receipts/raw_receipt.h"
#include "circulation/receipts/receipt_content.h"
#include "data/dialect.h"
#include "reports/engine/report_error.h"
#include "support/pdf_reader.h"

#include <QDir>
#include <QStandardPaths>

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlQuery>
#include <optional>

using namespace nuvo;
using nuvo::test::fixtureBytes;
using nuvo::test::ReceiptsFixture;

namespace {

// Puts CR LF between lines and none after the last, so {"a", "b"} gives "a\r\nb". The expected
// documents below therefore end without a line break.
QString crlfJoined(const QStringList& lines) {
    return lines.join("\r\n");
}

// The PDF text holds the words in order, however many blanks the reader puts between them.
bool holds(const QString& text, const QString& words) {
    QString pattern = QRegularExpression::escape(words);
    pattern.replace("\\ ", "\\s+");
    return text.contains(QRegularExpression(pattern));
}

} // namespace

class ReceiptsTest : public ReceiptsFixture {
protected:
    // Built anew on every call from the fixture's visit and the current session, so a setting
    // changed earlier in a test, such as short_receipt or operator_login, shows in it.
    ReceiptContent content() { return ReceiptContent::from(session(), visit()); }
    // Milliseconds of each pause asked for, in call order. Their count tells how many copies were
    // sent, without the test having to wait.
    QList<int> m_pauses;
    // A pause that records instead of sleeping. It captures this, so it must not outlive the test
    // object.
    ReceiptPause recordPause() {
        return [this](int ms) { m_pauses << ms; };
    }
};

// --- What the receipts tell -------------------------------------------------------------------

TEST_F(ReceiptsTest, SectionsFollowTheGridsAndOnlyLateCopiesFromFiningShelvesShowAFine) {
    // The moment is the fixture's confirmation time, written as dd/MM/yyyy hh:mm:ss.
    const ReceiptContent c = content();
    EXPECT_EQ(c.moment(), "13/03/2024 09:00:00");
    // Loans keep the grid's order: IRACEMA, due a week later, then O CORTIÇO, which is due the
    // same day and so counts as a reading in the library.
    ASSERT_EQ(c.loans.size(), 2);
    EXPECT_EQ(c.loans[0].dueDate, "20/03/2024");
    EXPECT_FALSE(c.loans[0].consultation);
    EXPECT_TRUE(c.loans[1].consultation); // due today
    ASSERT_EQ(c.renewals.size(), 1);
    // The renewal gets a new due date a week on and is not a consultation.
    EXPECT_EQ(c.renewals[0].dueDate, "20/03/2024");
    EXPECT_FALSE(c.renewals[0].consultation);
    ASSERT_EQ(c.returns.size(), 2); // the untouched loan is on no receipt
    // Only DOM CASMURRO is late on the shelf that fines: its 3 days give the amount "1,50",
    // written with a decimal comma.
    ASSERT_TRUE(c.returns[0].fine);
    EXPECT_EQ(c.returns[0].fine->days, 3);
    EXPECT_EQ(c.returns[0].fine->amount, "1,50");
    EXPECT_FALSE(c.returns[1].fine); // its shelf does not fine
}

// A fine is produced only when both conditions hold. Turning finesApply off, or setting zero days
// late, each leave returns[0] without one.
TEST_F(ReceiptsTest, AFineNeedsTheDeskToApplyFinesAndTheCopyToBeLate) {
    struct Case {
        bool finesApply;
        int days;
        bool fined;
    };
    for (const Case& c : {Case{true, 3, true}, Case{false, 3, false}, Case{true, 0, false}}) {
        ConfirmedTransactions done = visit();
        done.finesApply = c.finesApply;
        // currentLoans[1] is DOM CASMURRO, the first returned row, so it becomes returns[0].
        done.currentLoans[1].DiasDeAtraso = c.days;
        const ReceiptContent content = ReceiptContent::from(session(), done);
        // Streaming the case values names the failing row in the output.
        EXPECT_EQ(bool(content.returns[0].fine), c.fined) << c.finesApply << " " << c.days;
    }
}

TEST_F(ReceiptsTest, AFineIsTheOneStoredAtTheReturnWhateverTermIsSelectedAtConfirmation) {
    // Term 22 fines 2,00 a day, and it is selected only after the return has been marked.
    m_db->execute("insert into BIB_UsuarioPrazo (CodigoPrazo, CodigoTipoUsuario, Descricao, "
                  "prazo, ordem, LimiteEmp, LimiteArea, LimiteRenova, MultaDia) values "
                  "(22, 2, 'PROFESSOR MULTA 2,00', 15, 2, 5, 2, 7, 2.00)");
    lend(1001, 2, teacher, {2024, 3, 1}, {2024, 3, 8}, teacherTerm);
    std::optional<ConfirmedTransactions> issued;
    auto desk = openDesk(2, teacher);
    // The hook keeps the transactions that confirm hands over instead of issuing anything, so the
    // content below is built from exactly what the desk passed on.
    desk->hooks.issueReceipts = [&](const ConfirmedTransactions& done) { issued = done; };
    desk->returnRow(0, true); // 3 working days at 0,50
    // Selecting the term after returnRow is the point of the test. The fine was fixed at the
    // return, so it must stay 3 × 0,50 = 1,50 rather than become 3 × 2,00 = 6,00.
    desk->setTerm(22);
    ASSERT_TRUE(desk->confirm());
    ASSERT_TRUE(issued.has_value());
    const ReceiptContent c = ReceiptContent::from(session(), *issued);
    ASSERT_EQ(c.returns.size(), 1);
    ASSERT_TRUE(c.returns[0].fine);
    EXPECT_EQ(fineText(*c.returns[0].fine), "DIAS ATRASO: 3 VALOR MULTA: R$(1,50)");
}

// --- E-mail -----------------------------------------------------------------------------------

TEST_F(ReceiptsTest, EmailHtmlListsLoansRenewalsAndReturnsWithTheirFines) {
    // Each loan is an item line, CR LF, an indented due-date line, CR LF and <br />; the last loan
    // takes a second <br />. Titles lose their accents here ("O CORTICO"), and the same-day loan
    // gets "(CONSULTA LOCAL)".
    const QString loans =
        "1) 1011 - IRACEMA V.1\r\n   * DATA DEVOLUÇÃO: <b>20/03/2024</b>\r\n<br />"
        "2) 1021 - O CORTICO V.1\r\n   * DATA DEVOLUÇÃO: <b>13/03/2024</b> (CONSULTA LOCAL)"
        "\r\n<br /><br />";
    // The renewal's due-date label is expected without accents, unlike the loans' label above.
    const QString renewals =
        "1) 1031 - MEMORIAS POSTUMAS\r\n   * DATA DEVOLUCAO: <b>20/03/2024</b>\r\n<br /><br />";
    // The whole document is compared exactly. The patron line has the name without accents and
    // three blanks before the class, and only the fined return gets a bold fine line.
    EXPECT_EQ(
        EmailReceipt::html(session(), content()),
        crlfJoined(
            {"<html lang=\"pt-br\"><font face=verdana size=2>", "<b>ESCOLA SÃO JOSÉ</b><br />",
             "<b>BIBLIOTECA CENTRAL</b><br />", "COMPROVANTE DE MOVIMENTAÇÃO - 13/03/2024 09:00:00",
             "<br />", "USUÁRIO: 501 ANA LUCIA   6A", "<hr>", "EMPRÉSTIMO(S):<br />", loans,
             "RENOVAÇÕES:<br />", renewals, "DEVOLUÇÕES:<br />", "1) 1001 - DOM CASMURRO<br />",
             "<b>DIAS ATRASO: 3 VALOR MULTA: R$(1,50)</b><br />", "2) 1042 - SENHORA<br />", "<hr>",
             "Até breve!", "<br />Mensagem automática do Nuvo", "</font></html>"}));
}

TEST_F(ReceiptsTest, EmailLeavesOutEmptySections) {
    // Renewals and returns both come from currentLoans, so keeping only SENHORA's row (index 3)
    // also removes the renewal. Empty sections lose both heading and list, while both <hr> rules
    // stay.
    ConfirmedTransactions done = visit();
    done.newLoans.clear();
    done.currentLoans = {done.currentLoans[3]}; // one return without a fine
    const QString html = EmailReceipt::html(session(), ReceiptContent::from(session(), done));
    EXPECT_EQ(html, crlfJoined({"<html lang=\"pt-br\"><font face=verdana size=2>",
                                "<b>ESCOLA SÃO JOSÉ</b><br />", "<b>BIBLIOTECA CENTRAL</b><br />",
                                "COMPROVANTE DE MOVIMENTAÇÃO - 13/03/2024 09:00:00", "<br />",
                                "USUÁRIO: 501 ANA LUCIA   6A", "<hr>", "DEVOLUÇÕES:<br />",
                                "1) 1042 - SENHORA<br />", "<hr>", "Até breve!",
                                "<br />Mensagem automática do Nuvo", "</font></html>"}));
}

TEST_F(ReceiptsTest, EmailIsQueuedForThePatronsAddress) {
    EmailReceipt email(session());
    const ReceiptContent c = content();
    // Exactly one row is expected: addressed to the patron, with subject RECIBO, unit U1, sede 0,
    // and the same HTML that html() makes.
    ASSERT_TRUE(email.queue(c));
    QSqlQuery q = m_db->exec("select unidade, texto_html, para, assunto, sede from job_email");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "U1");
    EXPECT_EQ(q.value(1).toString(), EmailReceipt::html(session(), c));
    EXPECT_EQ(q.value(2).toString(), "ana@escola.br");
    EXPECT_EQ(q.value(3).toString(), "RECIBO");
    EXPECT_EQ(q.value(4).toInt(), 0);
    EXPECT_FALSE(q.next());
}

TEST_F(ReceiptsTest, EmailNeedsAValidAddressOfAKnownKindAndTheLibrarysMail) {
    // The doubled @ makes the address of patron 502 invalid for the case below.
    m_db->execute("update alu set email = 'bruno@@escola' where cod_alu = 502");
    struct Case {
        int kind;
        QString code;
        QString address; // empty: nothing queued
    };
    // Students (kind 1) and teachers (kind 2) with a valid address get mail. Patron 502's broken
    // address, patron 503, kind 3 and the unknown kind 4 queue nothing. An empty expected address
    // stands for no row.
    for (const Case& c :
         {Case{1, "501", "ana@escola.br"}, Case{2, "20", "helena@escola.br"}, Case{1, "502", {}},
          Case{1, "503", {}}, Case{3, "30", {}}, Case{4, "501", {}}}) {
        // Cleared for each case, so the scalar reads only this case's row.
        m_db->execute("delete from job_email");
        ConfirmedTransactions done = visit();
        done.CodigoTipoUsuario = c.kind;
        done.patronCode = c.code;
        EmailReceipt(session()).queue(ReceiptContent::from(session(), done));
        EXPECT_EQ(m_db->scalar("select para from job_email").toString(), c.address)
            << c.kind << "/" << c.code.toStdString();
    }

    m_db->execute("delete from job_email");
    // With google set to 0 in bib, queue writes nothing and returns false.
    m_db->execute("update bib set google = 0");
    EXPECT_FALSE(EmailReceipt(session()).queue(content()));
    EXPECT_EQ(count("select count(*) from job_email"), 0);
}

// --- App notices ------------------------------------------------------------------------------

TEST_F(ReceiptsTest, AppTextMarksLineEndsAndKeepsTitlesAsTheyAre) {
    // '#' marks each line end in the notice. Titles keep their accents and case, unlike the
    // e-mail. The loan and renewal lists end with "##", the same-day loan carries no consultation
    // marker, and the fine line has a blank before its '#'.
    EXPECT_EQ(
        AppNotice::text(content()),
        crlfJoined({"ANA LÚCIA - 6A#", "EMPRÉSTIMO(S):#",
                    "1) 1011 - IRACEMA V.1#* DEVOLVER ATÉ: 20/03/2024#"
                    "2) 1021 - O CORTIÇO V.1#* DEVOLVER ATÉ: 13/03/2024##",
                    "RENOVAÇÕES:#", "1) 1031 - MEMÓRIAS PÓSTUMAS#* DEVOLVER ATÉ: 20/03/2024##",
                    "DEVOLUÇÕES:#", "1) 1001 - DOM CASMURRO#",
                    "DIAS ATRASO: 3 VALOR MULTA: R$(1,50) #", "2) 1042 - SENHORA#"}));
}

TEST_F(ReceiptsTest, AppLoginsNameTheAccountAndItsKind) {
    using Account = AppNotice::Account;
    // A login is one letter, the account number and '@': 'a' gives kind 5, 'r' gives kind 4, and
    // nothing after '@' is checked. Any other letter, no digits, a non-digit after the letter, no
    // '@', or an empty login each give no account.
    EXPECT_EQ(AppNotice::accountOf("a501@escola.app"), (Account{501, 5}));
    EXPECT_EQ(AppNotice::accountOf("r77@escola.app"), (Account{77, 4}));
    EXPECT_EQ(AppNotice::accountOf("r77@"), (Account{77, 4}));
    for (const char* login : {"x5@escola.app", "a@escola.app", "aX1@escola.app", "a501", ""})
        EXPECT_FALSE(AppNotice::accountOf(login)) << login;
}

TEST_F(ReceiptsTest, AppNoticeGoesToTheStudentAndTheGuardiansWhoFollowTheDiary) {
    // Student 501's own account comes first, then guardian 77. queue returns how many notices it
    // wrote.
    EXPECT_EQ(AppNotice(session()).accounts(501), (QList<AppNotice::Account>{{501, 5}, {77, 4}}));
    EXPECT_EQ(AppNotice(session()).queue(content()), 2);
    // queuedNotices lists rows in account order, so 77 comes before 501.
    EXPECT_EQ(queuedNotices(), (QStringList{"77/4", "501/5"}));
    QSqlQuery q = m_db->exec("select titulo, texto, tipo from job");
    // Every row carries the same title, text and type.
    while (q.next()) {
        EXPECT_EQ(q.value(0).toString(), "MOVIMENTAÇÃO BIBLIOTECA");
        EXPECT_EQ(q.value(1).toString(), AppNotice::text(content()));
        EXPECT_EQ(q.value(2).toString(), "BIBLIOTECA");
    }
}

TEST_F(ReceiptsTest, NoAppNoticeForTeachersStaffOrWhenTheLibraryDoesNotSendThem) {
    // Kinds 2 and 3 get no app notice even though the patron code stays 501.
    for (int kind : {2, 3}) {
        ConfirmedTransactions done = visit();
        done.CodigoTipoUsuario = kind;
        EXPECT_EQ(AppNotice(session()).queue(ReceiptContent::from(session(), done)), 0);
    }
    // Switching notifica_app off in bib also stops the notices for students.
    m_db->execute("update bib set notifica_app = 0");
    EXPECT_EQ(AppNotice(session()).queue(content()), 0);
    EXPECT_TRUE(queuedNotices().isEmpty());
}

TEST_F(ReceiptsTest, ARefusedAccountIsReportedAndTheNextOneStillGetsItsNotice) {
    // A row already held by 501, together with a unique index on cod_alu, makes the insert for 501
    // fail.
    m_db->execute("insert into job (cod_alu, funcao, titulo, texto, tipo) values "
                  "(501, 5, 'ANTERIOR', '', 'BIBLIOTECA')");
    m_db->execute("create unique index ux_job_conta on job (cod_alu)");
    // 501 comes first in accounts() and is refused, yet 77 still gets its notice. One error is
    // shown and queue counts 1.
    EXPECT_EQ(AppNotice(session()).queue(content()), 1);
    const QStringList shown = takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("Nuvo|ERRO: ")) << shown[0].toStdString();
    // The 501 row listed here is the earlier ANTERIOR one.
    EXPECT_EQ(queuedNotices(), (QStringList{"77/4", "501/5"}));
}

// --- Raw receipt ------------------------------------------------------------------------------

TEST_F(ReceiptsTest, RawReceiptBytesForAKnownVisit) {
    // The visit asks for two copies, and each is followed by a 500 ms pause. The port file ends up
    // holding a single copy's bytes, which must equal the stored fixture file.
    EXPECT_TRUE(RawReceipt(session(), recordPause()).print(content()));
    EXPECT_EQ(printed(), fixtureBytes("recibo_direto.bin"));
    EXPECT_EQ(m_pauses, (QList<int>{500, 500})); // two copies, a pause after each
}

TEST_F(ReceiptsTest, ShortRawReceiptDropsTheSignaturesButKeepsTheFooter) {
    // short_receipt is set on the session before print, which is enough for the reduced layout.
    session().short_receipt = true;
    EXPECT_TRUE(RawReceipt(session(), recordPause()).print(content()));
    EXPECT_EQ(printed(), fixtureBytes("recibo_direto_reduzido.bin"));
}

TEST_F(ReceiptsTest, OperatorLoginIsPaddedUnderItsSignatureRule) {
    struct Case {
        QString login;
        int blanks;
    };
    // A login shorter than 15 characters is padded to 16: MARIA (5) gets 11 blanks, and 14 letters
    // get 2. From 15 letters on it gets no blanks and is not cut. Then 12 blanks and the user's
    // signature label follow.
    for (const Case& c : {Case{"MARIA", 11}, Case{"ABCDEFGHIJKLMN", 2}, Case{"ABCDEFGHIJKLMNO", 0},
                          Case{"ABCDEFGHIJKLMNOPQRST", 0}}) {
        session().operator_login = c.login;
        const QStringList lines =
            RawReceipt::text(session(), content(), ReceiptCodes::fromSettings(session()))
                .split("\r\n");
        const QString expected =
            "\x1bP" + c.login + QString(c.blanks, ' ') + "            ASS. USUARIO";
        EXPECT_TRUE(lines.contains(expected)) << c.login.toStdString();
    }
}

TEST_F(ReceiptsTest, NoRawReceiptWhenTheWorkstationPrintsNoneOrNoCopiesAreAsked) {
    struct Case {
        QString semRecibo; // empty: the key is missing
        int copies;
    };
    // "1" means no receipts, and so does a missing key. With "0", zero copies still print nothing.
    // print returns true in every case, since skipping is not a failure, and no pause is asked.
    for (const Case& c : {Case{"1", 2}, Case{{}, 2}, Case{"0", 0}}) {
        // The INI is written directly and synced, so RawReceipt reads the new value from the file.
        QSettings ini(session().ini.path(), QSettings::IniFormat);
        if (c.semRecibo.isEmpty())
            ini.remove("config/sem_recibo");
        else
            ini.setValue("config/sem_recibo", c.semRecibo);
        ini.sync();
        ConfirmedTransactions done = visit();
        done.receiptCopies = c.copies;
        EXPECT_TRUE(
            RawReceipt(session(), recordPause()).print(ReceiptContent::from(session(), done)));
        EXPECT_FALSE(QFile::exists(port())) << c.semRecibo.toStdString() << " " << c.copies;
    }
    EXPECT_TRUE(m_pauses.isEmpty());
}

TEST_F(ReceiptsTest, APrinterPortThatFailsShowsWhatToDoAndEndsTheReceipt) {
    // The folder does not exist, so the port cannot be opened.
    session().setIniValue("config", "recibo_porta", tempPath("sem-pasta/recibo.txt"));
    // print returns false and shows one alert: the error, advice on switching receipts off or
    // asking for zero copies, then the port's path. No pause is asked, since no copy went out.
    EXPECT_FALSE(RawReceipt(session(), recordPause()).print(content()));
    const QStringList shown = takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(
        "Alerta|Erro ao imprimir recibo!\r\rCaso não tenha miniimpressora instalada, marque "
        "\"não imprimir recibos\" em utilitarios/configuração mini impressora\rou coloque o "
        "número de vias = 0\r\r" +
        tempPath("sem-pasta/recibo.txt")))
        << shown[0].toStdString();
    EXPECT_TRUE(m_pauses.isEmpty());
}

// --- Banded receipt ---------------------------------------------------------------------------

TEST_F(ReceiptsTest, ReceiptTableHoldsLoansRenewalsAndReturnsInOrder) {
    ConfirmedTransactions done = visit();
    // A 70-character title is stored in Exemplar cut to its first 60 characters.
    done.newLoans[0].Titulo = QString(70, 'X');
    BandedReceipt receipt(session());
    receipt.fillTable(ReceiptContent::from(session(), done));
    receipt.fillTable(ReceiptContent::from(session(), done)); // made anew, not added to
    QStringList rows;
    QSqlQuery q = session().BASE.exec(
        "select CodigoRecibo, Evento, CodigoTombo, Exemplar, Texto from BIB_Recibo "
        "order by CodigoRecibo");
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString(),
                            q.value(4).isNull() ? "NULL" : q.value(4).toString()}
                    .join("|");
    // Rows are numbered 1 to 5 in the order loans, renewals, returns, even after the second fill.
    // Evento holds the section heading and Texto the due-date or fine line. The unfined return
    // leaves Texto NULL, which the loop above writes as "NULL".
    EXPECT_EQ(
        rows,
        (QStringList{"1|EMPRÉSTIMO(S):|1011|" + QString(60, 'X') + "|* DATA DEVOLUÇÃO: 20/03/2024",
                     "2|EMPRÉSTIMO(S):|1021|O CORTIÇO|* DATA DEVOLUÇÃO: 13/03/2024 "
                     "(CONSULTA LOCAL)",
                     "3|RENOVAÇÕES:|1031|MEMÓRIAS PÓSTUMAS|* DATA DEVOLUÇÃO: 20/03/2024",
                     "4|DEVOLUÇÕES:|1001|DOM CASMURRO|DIAS ATRASO: 3 VALOR MULTA: R$(1,50)",
                     "5|DEVOLUÇÕES:|1042|SENHORA|NULL"}));
}

TEST_F(ReceiptsTest, ReceiptTableLeavesAPermanentTableOfTheSameNameAlone) {
    Database& db = session().BASE;
    // A permanent table of the same name, holding one marked row.
    db.execute("create table BIB_Recibo (CodigoRecibo integer, Evento varchar(20))");
    db.execute("insert into BIB_Recibo (CodigoRecibo, Evento) values (7, 'GUARDADO')");
    BandedReceipt receipt(session());
    receipt.build(content());
    receipt.fillTable(content());
    // Five rows means the count read the session's temporary table, which hides the permanent one
    // while it exists.
    EXPECT_EQ(db.scalar("select count(*) from BIB_Recibo").toInt(), 5); // the session's own
    // Once the temporary table is dropped, the permanent row 7 is visible again, unchanged.
    db.execute(db.dialect().dropTemporaryTable("BIB_Recibo"));
    EXPECT_EQ(db.scalar("select Evento from BIB_Recibo where CodigoRecibo = 7").toString(),
              "GUARDADO");
    // Removes the permanent table so it does not remain in the database after this test.
    db.execute("drop table BIB_Recibo");
}

TEST_F(ReceiptsTest, BandedReceiptPdfShowsTheVisit) {
    const QString path = tempPath("recibo.pdf");
    saveDeskReceiptPdf(session(), visit(), path);
    // The page is the roll's width, about 76 mm.
    EXPECT_NEAR(nuvo::test::pdfPageSizeMm(path).width(), 76, 0.5);
    const QString text = nuvo::test::pdfPages(path).join("\n");
    // holds() tolerates the PDF's spacing. Unlike the e-mail, the banded report numbers items with
    // two digits and writes the patron line with dashes and accents.
    for (const char* expected :
         {"ESCOLA SÃO JOSÉ", "BIBLIOTECA CENTRAL",
          "COMPROVANTE DE MOVIMENTAÇÃO - 13/03/2024 09:00:00", "USUÁRIO: 501 - ANA LÚCIA - 6A",
          "EMPRÉSTIMO(S):", "01) 1011 - IRACEMA", "* DATA DEVOLUÇÃO: 20/03/2024",
          "02) 1021 - O CORTIÇO", "* DATA DEVOLUÇÃO: 13/03/2024 (CONSULTA LOCAL)",
          "RENOVAÇÕES:", "01) 1031 - MEMÓRIAS PÓSTUMAS", "DEVOLUÇÕES:", "01) 1001 - DOM CASMURRO",
          "DIAS ATRASO: 3 VALOR MULTA: R$(1,50)", "02) 1042 - SENHORA", "MARIA", "ASS. USUÁRIO",
          "Até breve!"})
        EXPECT_TRUE(holds(text, QString::fromUtf8(expected))) << expected << "\n"
                                                              << text.toStdString();
    // The fine line must appear exactly once, for DOM CASMURRO.
    EXPECT_EQ(text.count("DIAS ATRASO"), 1);
    EXPECT_FALSE(text.contains("FUNCIONÁRIO"));
}

// A PDF receipt is one sheet of the roll's width that ends where the receipt ends (the roll
// printer keeps its roll).
TEST_F(ReceiptsTest, APdfReceiptEndsWhereTheReceiptEnds) {
    // Keeps both loans and drops the renewal and SENHORA's return, leaving DOM CASMURRO as the
    // only return.
    ConfirmedTransactions twoLoansOneReturn = visit();
    twoLoansOneReturn.currentLoans = {twoLoansOneReturn.currentLoans.at(1)}; // DOM CASMURRO back
    const QString path = tempPath("recibo.pdf");
    saveDeskReceiptPdf(session(), twoLoansOneReturn, path);
    ASSERT_EQ(nuvo::test::pdfPages(path).size(), 1);
    const QSizeF size = nuvo::test::pdfPageSizeMm(path);
    EXPECT_NEAR(size.width(), 76, 0.5);
    double lowest = 0;
    // Word boxes are in points, and × 25.4 / 72 converts them to millimetres, so a bottom at 720
    // pt is 254 mm.
    for (const nuvo::test::PdfWord& word : nuvo::test::pdfWords(path))
        lowest = qMax(lowest, word.box.bottom() * 25.4 / 72);
    EXPECT_TRUE(holds(nuvo::test::pdfPages(path).join("\n"), "Até breve!"));
    // The last line, then the bottom margin and what is left of the last band: a few millimetres.
    EXPECT_GT(size.height(), lowest);
    EXPECT_LT(size.height(), lowest + 10) << size.height() << " " << lowest;

    // Printed, the receipt keeps its roll.
    EXPECT_EQ(BandedReceipt(session()).build(content()).page.paperHeight, 999);
}

// The save dialog proposes the workstation's last folder (its documents folder the first time)
// and a name that says whose receipt of which day it is.
TEST_F(ReceiptsTest, ThePdfIsProposedWithAMeaningfulNameInTheLastFolderUsed) {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The first proposal uses the documents folder and the name recibo-<patron
    // code>-<yyyy-MM-dd>.pdf.
    EXPECT_EQ(proposedReceiptPdfPath(session(), visit()),
              QDir(documents).filePath("recibo-501-2024-03-13.pdf"));
    // Remembering a file keeps its folder. The folder is made only afterwards, since it only has
    // to exist when the name is proposed.
    rememberReceiptPdfFolder(session(), tempPath("recibos/maria.pdf"));
    QDir().mkpath(tempPath("recibos"));
    EXPECT_EQ(proposedReceiptPdfPath(session(), visit()),
              tempPath("recibos/recibo-501-2024-03-13.pdf"));
    // A folder removed since is not proposed; a code with odd characters makes a plain name.
    QDir(tempPath("recibos")).removeRecursively();
    ConfirmedTransactions odd = visit();
    // '/', ' ' and '*' each turn into '_', so "50/1 *" gives "50_1__".
    odd.patronCode = "50/1 *";
    EXPECT_EQ(proposedReceiptPdfPath(session(), odd),
              QDir(documents).filePath("recibo-50_1__-2024-03-13.pdf"));
}

TEST_F(ReceiptsTest, ReceiptsOfOneRunShowTheLibraryReadAtStart) {
    // The profile is renamed while the program runs: the change shows from the next start on.
    m_db->execute("update bib set EmpresaNome = 'COLÉGIO RENOMEADO', biblioteca = 'SALA NOVA' "
                  "where cod_bib = 1");
    const QString path = tempPath("recibo.pdf");
    saveDeskReceiptPdf(session(), visit(), path);
    const QString banded = nuvo::test::pdfPages(path).join("\n");
    const QString raw =
        RawReceipt::text(session(), content(), ReceiptCodes::fromSettings(session()));
    // Both outputs take the names read before the update in bib, so neither may show the new ones.
    for (const QString& text : {banded, raw}) {
        EXPECT_TRUE(holds(text, "BIBLIOTECA CENTRAL")) << text.toStdString();
        EXPECT_FALSE(text.contains("RENOMEADO")) << text.toStdString();
        EXPECT_FALSE(text.contains("SALA NOVA")) << text.toStdString();
    }
}

TEST_F(ReceiptsTest, ShortBandedReceiptLosesItsWholeSummary) {
    session().short_receipt = true;
    const QString path = tempPath("recibo.pdf");
    saveDeskReceiptPdf(session(), visit(), path);
    const QString text = nuvo::test::pdfPages(path).join("\n");
    // With short_receipt the banded report still lists every item but loses the operator, the
    // signature and the farewell, whereas the short raw receipt keeps its footer.
    EXPECT_TRUE(holds(text, "02) 1042 - SENHORA"));
    for (const char* absent : {"MARIA", "ASS. USUÁRIO", "Até breve!"})
        EXPECT_FALSE(holds(text, QString::fromUtf8(absent))) << absent;
}

TEST_F(ReceiptsTest, BandedReceiptPrintsOnlyWhenTheWorkstationPrintsReceipts) {
    // The printer name does not exist, so any real attempt to print fails.
    session().setIniValue("config", "recibo_imp", "IMPRESSORA QUE NAO EXISTE");
    session().setIniValue("config", "sem_recibo", "1");
    // With sem_recibo set to 1 nothing is attempted and nothing is thrown. With 0, the missing
    // printer surfaces as ReportError. No pause is asked either way.
    EXPECT_NO_THROW(BandedReceipt(session(), recordPause()).print(content()));
    session().setIniValue("config", "sem_recibo", "0");
    EXPECT_THROW(BandedReceipt(session(), recordPause()).print(content()), report::ReportError);
    EXPECT_TRUE(m_pauses.isEmpty());
}

// --- Everything at confirmation ---------------------------------------------------------------

TEST_F(ReceiptsTest, ConfirmationQueuesMailAndAppThenPrintsThenTellsTheQueue) {
    // A teacher's reservation of 1001 makes DOM CASMURRO's return print a reservation slip after
    // the receipts.
    reserve(1001, 2, teacher, QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
    QList<QByteArray> receipts;
    issueDeskReceipts(session(), visit(), [&](int ms) {
        // Each copy is on the port while the desk pauses; the notice replaces it afterwards.
        EXPECT_EQ(ms, 500);
        // At each pause the e-mail and both app notices are already queued, so they are written
        // before any paper goes out.
        EXPECT_EQ(count("select count(*) from job_email"), 1);
        EXPECT_EQ(count("select count(*) from job"), 2);
        receipts << printed();
    });
    // Each copy captured at a pause equals the fixture receipt. After the last copy, the slip has
    // replaced it on the port.
    EXPECT_EQ(receipts, (QList<QByteArray>(2, fixtureBytes("recibo_direto.bin"))));
    EXPECT_TRUE(printed().contains("MARCACAO DE RESERVA")) << printed().toStdString();
    EXPECT_TRUE(printed().contains("REGISTRO: 1001"));
    // An empty list of shown messages means no step failed.
    EXPECT_TRUE(takeShown().isEmpty());
}

TEST_F(ReceiptsTest, NoPaperWithoutCopiesButMailAndAppStillGoOut) {
    ConfirmedTransactions done = visit();
    done.receiptCopies = 0;
    issueDeskReceipts(session(), done, recordPause());
    // With no copies the port file is never created, yet the e-mail and both app notices are
    // queued.
    EXPECT_FALSE(QFile::exists(port()));
    EXPECT_EQ(count("select count(*) from job_email"), 1);
    EXPECT_EQ(count("select count(*) from job"), 2);
}

TEST_F(ReceiptsTest, AFailedReceiptIsShownAndTheNoticesAreStillTried) {
    reserve(1001, 2, teacher, QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
    // The unwritable port breaks both the receipt and the reservation slip. Two messages are
    // expected in that order, the receipt's alert first.
    session().setIniValue("config", "recibo_porta", tempPath("sem-pasta/recibo.txt"));
    issueDeskReceipts(session(), visit(), recordPause());
    const QStringList shown = takeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith("Alerta|Erro ao imprimir recibo!"));
    EXPECT_TRUE(shown[1].startsWith("Nuvo|O aviso de reserva do exemplar 1001"))
        << shown[1].toStdString();
}

TEST_F(ReceiptsTest, ABandedReceiptThatCannotPrintIsShownAndTheNoticesGoOut) {
    reserve(1001, 2, teacher, QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
    // recibo_modo "win" sends the receipt to the banded report. The missing printer's error is
    // shown as one Nuvo prompt, and the reservation slip still reaches the raw port.
    session().setIniValue("config", "recibo_modo", "win");
    session().setIniValue("config", "recibo_imp", "IMPRESSORA QUE NAO EXISTE");
    issueDeskReceipts(session(), visit(), recordPause());
    const QStringList shown = takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("Nuvo|")) << shown[0].toStdString();
    EXPECT_TRUE(printed().contains("MARCACAO DE RESERVA"));
}
