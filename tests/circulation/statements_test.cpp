/*
 * Drives the three circulation statement windows (patron statement, copy statement and loan
 * movements) and checks the rows, shown columns, headings, footers and print options each one
 * builds. The data comes from SetUp, which seeds eight loans in a fixed order; the loan codes the
 * tests expect follow from that order. movementsOfThePaidLoan adds audit and renewal rows, and
 * only the tests that call it have them. The static helpers read display text out of a window's
 * ReadOnlyRows model or its grid header, and select sets the grid's selection the way a click on a
 * row would.
 */
#include "loan_desk_fixture.h"
#include "support/find_by_name.h"

#include "circulation/loan_statements.h"
#include "circulation/windows/copy_statement_window.h"
#include "circulation/windows/loan_movements_window.h"
#include "circulation/windows/patron_statement_window.h"
#include "reports/engine/grid_report.h"
#include "reports/preview/report_preview_window.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace nuvo;
using nuvo::test::LoanDeskFixture;
using nuvo::test::whenShown;

// The history of copy 1001 (DOM CASMURRO) and of ANA LÚCIA (student 501), loan by loan:
//   1 staff member 30, February 2024          5 ANA LÚCIA, March 2024, fine paid, renewed twice
//   2 CAIO (503), 2023, class 6A that year    6 1031 to the teacher kind under code 501
//   3 ANA LÚCIA, 2023, not enrolled that year 7 ANA LÚCIA, 1011, still out
//   4 code 999, which is no student's         8 the teacher 20, still out
class LoanStatementsTest : public LoanDeskFixture {
protected:
    // The lend calls run in the order of the table above, so the loans get codes 1 to 8 as listed.
    // Their second argument is the patron kind: 1 for students, 2 for teachers and 3 for staff, as
    // loans 1, 6 and 8 show.
    void SetUp() override {
        LoanDeskFixture::SetUp();
        // Nothing is seeded once the base setup has skipped or failed.
        if (IsSkipped() || HasFatalFailure())
            return;
        // These two names become the print header "institution - library" that the Visualizar test
        // checks.
        session().institution_name = "ESCOLA MODELO";
        session().library_name = "BIBLIOTECA CENTRAL";
        lendReturned(1001, 3, staff, {2024, 2, 1}, {2024, 2, 5});
        lendReturned(1001, 1, 503, {2023, 5, 2}, {2023, 5, 9});
        lendReturned(1001, 1, studentFined, {2023, 6, 1}, {2023, 6, 5});
        lendReturned(1001, 1, 999, {2024, 2, 10}, {2024, 2, 12});
        // The fine of 1.5 is what the patron statement shows as "1,50". The returned key is kept
        // for the update below and for the movement rows.
        paidLoan = lendReturned(1001, 1, studentFined, {2024, 3, 1}, {2024, 3, 8}, 0, 1.5);
        // With a fine of 1.5, ValorPago 1 and ValorDesconto 0.5, row 1 of the patron statement
        // reads "1,50", "0,50" and "1,00", followed by the operator and the payment method.
        m_db->execute("update bib_retirada set ValorPago = 1, ValorDesconto = 0.5, "
                      "DataPagamento = :d, UMulta = 'MARIA', meio_pag = 'PIX', "
                      "Observacao = 'PAGO NO BALCAO' where CodigoRetirada = :k",
                      {{"d", QDate(2024, 3, 8)}, {"k", paidLoan}});
        // Loan 6 has the same patron code as the fined student but kind 2, so the kind-1 patron
        // statement leaves it out.
        lendReturned(1031, 2, studentFined, {2024, 3, 1}, {2024, 3, 4});
        // Loan 7 has no return, so its return and payment dates show as empty in the patron
        // statement.
        lend(1011, 1, studentFined, {2024, 3, 11}, {2024, 3, 18});
        // Loan 8 is still out, which is why copy 1001's heading ends in "Emprestado".
        lend(1001, 2, teacher, {2024, 3, 11}, {2024, 3, 26});
    }

    // The table name is spliced in with arg because a bound value cannot name a table. The callers
    // here pass only BIB_Emprestimo or BIB_Devolucao.
    void audit(const char* table, int loan, const QDateTime& at, const char* operatorLogin) {
        m_db->execute(QString("insert into %1 (CodigoRetirada, Data, Usuario) values "
                              "(:k, :d, :u)")
                          .arg(table),
                      {{"k", loan}, {"d", at}, {"u", operatorLogin}});
    }
    // The same day fills all three date columns, so the tests can read the renewal day from any of
    // them.
    void renewal(int loan, const QDate& day, const char* operatorLogin) {
        m_db->execute("insert into bib_renovacao (CodigoRetirada, DataRenovacao, DataPrevista, "
                      "DataPrevistaNova, Usuario) values (:k, :d, :d, :d, :u)",
                      {{"k", loan}, {"d", day}, {"u", operatorLogin}});
    }
    // The paid loan went out, was renewed twice (stored out of order) and came back.
    void movementsOfThePaidLoan() {
        audit("BIB_Emprestimo", paidLoan, {{2024, 3, 1}, {10, 0}}, "MARIA");
        // The sixth is inserted before the fourth, so the movements window has to sort by date to
        // list them in the order the test expects.
        renewal(paidLoan, {2024, 3, 6}, "JOAO");
        renewal(paidLoan, {2024, 3, 4}, "MARIA");
        audit("BIB_Devolucao", paidLoan, {{2024, 3, 8}, {16, 5}}, "JOAO");
    }

    // Looks up the column index once by field name, then collects each row's display text from top
    // to bottom.
    static QStringList column(const ReadOnlyRows& rows, const QString& field) {
        QStringList values;
        const int c = rows.columnOf(field);
        for (int r = 0; r < rows.rowCount(); ++r)
            values << rows.index(r, c).data().toString();
        return values;
    }
    // Reads every column of the model, hidden ones included. That is why a patron row starts with
    // the loan code even though the grid hides CodigoRetirada.
    static QStringList rowTexts(const ReadOnlyRows& rows, int r) {
        QStringList values;
        for (int c = 0; c < rows.columnCount(); ++c)
            values << rows.index(r, c).data().toString();
        return values;
    }
    // Captions of the grid's shown columns, left to right.
    static QStringList shownColumns(const QTableView& grid) {
        QStringList captions;
        const QHeaderView* header = grid.horizontalHeader();
        // Walks the header by visual position and maps each one to its logical section, so the
        // captions follow on-screen order even after the operator moves columns.
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!header->isSectionHidden(logical))
                captions << grid.model()->headerData(logical, Qt::Horizontal).toString();
        }
        return captions;
    }
    // ClearAndSelect with Rows replaces any earlier selection with the whole row, as clicking that
    // row would.
    static void select(StatementWindow& w, int row) {
        test::byName<QTableView>(&w, "grid")
            ->selectionModel()
            ->select(w.rows()->index(row, 0),
                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // Stays 0 until SetUp stores the key of loan 5.
    int paidLoan = 0;
};

TEST_F(LoanStatementsTest, ThePatronStatementListsThePatronsLoansOfThatKindNewestFirst) {
    PatronStatementWindow w(session(), 1, studentFined, "ANA LÚCIA - 6A");
    w.load();
    EXPECT_EQ(w.windowTitle(), "Extrato do Usuário");
    EXPECT_EQ(test::byName<QLabel>(&w, "heading")->text(), "ANA LÚCIA - 6A");
    const ReadOnlyRows& rows = *w.rows();
    // Loans 7, 5 and 3 are the student's kind-1 loans, newest checkout first. Loan 6 shares the
    // patron code but not the kind.
    EXPECT_EQ(column(rows, "CodigoRetirada"), (QStringList{"7", "5", "3"}));
    EXPECT_EQ(column(rows, "Titulo"), (QStringList{"IRACEMA", "DOM CASMURRO", "DOM CASMURRO"}));
    // Row 1 is loan 5. Dates use dd/MM/yyyy and amounts use a decimal comma; the order is
    // checkout, due, return, payment, note, fine, discount, paid, operator and method.
    EXPECT_EQ(
        rowTexts(rows, 1),
        (QStringList{"5", "1001", "DOM CASMURRO", "01/03/2024", "08/03/2024", "08/03/2024",
                     "08/03/2024", "PAGO NO BALCAO", "1,50", "0,50", "1,00", "MARIA", "PIX"}));
    // Positions 3 to 6 hold checkout, due, return and payment. Loan 7 is still out, so the last
    // two are empty.
    EXPECT_EQ(rowTexts(rows, 0).mid(3, 4), (QStringList{"11/03/2024", "18/03/2024", "", ""}));
    // The model has 13 columns and the grid shows 12 captions, because CodigoRetirada is hidden.
    EXPECT_EQ(shownColumns(*test::byName<QTableView>(&w, "grid")),
              (QStringList{"CodigoTombo", "Titulo", "DataRetirada", "DataPrevistaDevolucao",
                           "DataDevolucao", "DataPagamento", "Observacao", "ValorMulta",
                           "ValorDesconto", "ValorPago", "umulta", "meio_pag"}));
    // The footer counts the rows loaded, three here.
    EXPECT_EQ(test::byName<QLabel>(&w, "footer")->text(), "Total: 3");
    EXPECT_EQ(test::byName<QPushButton>(&w, "details")->text(),
              "Detalhes - Empréstimo - Devolução - Renovações");
    EXPECT_EQ(test::byName<QPushButton>(&w, "details")->toolTip(),
              "Mostra mais detalhes da movimentação selecionada");
}

TEST_F(LoanStatementsTest, TheCopyStatementListsEveryLoanWhoeverThePatron) {
    CopyStatementWindow w(session(), 1001);
    w.load();
    EXPECT_EQ(w.windowTitle(), "Extrato do Exemplar");
    EXPECT_EQ(test::byName<QLabel>(&w, "heading")->text(), "1001 - DOM CASMURRO - BC - Emprestado");
    const ReadOnlyRows& rows = *w.rows();
    // Teachers, staff and codes that are no student's are listed too.
    EXPECT_EQ(column(rows, "CodigoRetirada"), (QStringList{"8", "5", "4", "3", "2", "1"}));
    // Code 999 matches no patron, so its name comes out empty.
    EXPECT_EQ(column(rows, "NomeUsuario"), (QStringList{"PROFESSORA HELENA", "ANA LÚCIA", "",
                                                        "ANA LÚCIA", "CAIO", "JOSE DA PORTARIA"}));
    // A student's class of the year of the checkout.
    EXPECT_EQ(column(rows, "TurmaUsuario"), (QStringList{"", "6A", "", "", "6A", ""}));
    EXPECT_EQ(column(rows, "Volume"), QStringList(6, "V.1"));
    EXPECT_EQ(shownColumns(*test::byName<QTableView>(&w, "grid")).mid(0, 7),
              (QStringList{"CodigoRetirada", "CodigoUsuario", "NomeUsuario", "TurmaUsuario",
                           "Titulo", "Volume", "DataRetirada"}));
    // Sixteen columns are shown in all; the print test expects the same sixteen printed columns.
    EXPECT_EQ(shownColumns(*test::byName<QTableView>(&w, "grid")).size(), 16);
    EXPECT_EQ(test::byName<QLabel>(&w, "footer")->text(), "Total: 6");

    // A copy never lent: only its number and description, and a count of none.
    CopyStatementWindow unused(session(), 1041);
    unused.load();
    // No loan of copy 1041 is out, so its heading ends in "Disponivel".
    EXPECT_EQ(test::byName<QLabel>(&unused, "heading")->text(), "1041 - SENHORA - BC - Disponivel");
    EXPECT_EQ(unused.rows()->rowCount(), 0);
    EXPECT_EQ(test::byName<QLabel>(&unused, "footer")->text(), "Total: ");
}

TEST_F(LoanStatementsTest, MovementsComeInDateOrderAndDevolverTodosLeavesNoReturn) {
    movementsOfThePaidLoan();
    // Returned with "Devolver Todos": the loan row holds the return, no audit row does.
    audit("BIB_Emprestimo", 3, {{2023, 6, 1}, {9, 0}}, "MARIA");

    struct Case {
        int loan;
        QStringList movements; // "Mov Data Usuario"
    };
    // Checkouts and returns carry a time and renewals only a day. The renewal stored for the 6th
    // comes out after the one for the 4th. Loan 4 has no audit rows, so it has no movements.
    const Case cases[] = {
        {paidLoan,
         {"EMPRÉSTIMO 01/03/2024 10:00:00 MARIA", "RENOVAÇÃO 04/03/2024 MARIA",
          "RENOVAÇÃO 06/03/2024 JOAO", "DEVOLUÇÃO 08/03/2024 16:05:00 JOAO"}},
        {3, {"EMPRÉSTIMO 01/06/2023 09:00:00 MARIA"}},
        {4, {}},
    };
    for (const Case& c : cases) {
        LoanMovementsWindow w(session(), c.loan);
        w.load();
        QStringList movements;
        const ReadOnlyRows& rows = *w.rows();
        for (int r = 0; r < rows.rowCount(); ++r) {
            // Every movement row carries the code of the loan the window was opened for.
            EXPECT_EQ(rows.value(r, "CodigoRetirada").toInt(), c.loan);
            // Columns 0, 3 and 2 are the movement, its date and the operator, joined in the "Mov
            // Data Usuario" order the cases are written in.
            movements << rows.index(r, 0).data().toString() + " " +
                             rows.index(r, 3).data().toString() + " " +
                             rows.index(r, 2).data().toString();
        }
        EXPECT_EQ(movements, c.movements) << c.loan;
    }
}

TEST_F(LoanStatementsTest, DetalhesOpensTheMovementsOfTheSelectedLoan) {
    movementsOfThePaidLoan();
    QStringList seen;
    // The handler runs once the patron statement is shown by open below. Each window is ended with
    // accept, the inner one before the outer.
    whenShown<PatronStatementWindow>([&](PatronStatementWindow* w) {
        EXPECT_EQ(test::byName<QLabel>(w, "heading")->text(), "ANA LÚCIA - 6A");
        // Nothing selected: nothing opens.
        test::byName<QTableView>(w, "grid")->selectionModel()->clear();
        QTest::mouseClick(test::byName<QPushButton>(w, "details"), Qt::LeftButton);
        // Row 1 is loan 5, the paid loan, whose movements were added above.
        select(*w, 1);
        whenShown<LoanMovementsWindow>([&](LoanMovementsWindow* movements) {
            seen << movements->windowTitle();
            seen << column(*movements->rows(), "Mov");
            // The movements window has no details button of its own.
            EXPECT_EQ(movements->findChild<QPushButton*>("details"), nullptr);
            movements->accept();
        });
        QTest::mouseClick(test::byName<QPushButton>(w, "details"), Qt::LeftButton);
        w->accept();
    });
    PatronStatementWindow::open(session(), nullptr, 1, studentFined, "ANA LÚCIA - 6A");
    // seen holds the movements window's title, then its Mov column in date order.
    EXPECT_EQ(seen, (QStringList{"Movimentações Relacionadas", "EMPRÉSTIMO", "RENOVAÇÃO",
                                 "RENOVAÇÃO", "DEVOLUÇÃO"}));
}

TEST_F(LoanStatementsTest, VisualizarPrintsTheShownColumnsWithTheStatementsTitle) {
    CopyStatementWindow w(session(), 1001);
    w.load();
    report::GridPrintOptions options = w.printOptions();
    EXPECT_EQ(options.title, "EXTRATO EXEMPLAR - 1001 - DOM CASMURRO - BC - Emprestado");
    EXPECT_EQ(options.headerLeft, "ESCOLA MODELO - BIBLIOTECA CENTRAL");
    EXPECT_EQ(options.footerLeft, "Nuvo");
    EXPECT_TRUE(options.footerDateAndPage);
    EXPECT_EQ(options.page.orientation, report::Orientation::Landscape);
    EXPECT_EQ(options.columns.size(), 16);
    // countColumn counts shown columns only: CodigoRetirada, CodigoUsuario, NomeUsuario gives
    // index 2.
    EXPECT_EQ(options.countColumn, 2) << "under NomeUsuario";

    // Columns the operator hides are not printed; the count follows its column.
    w.setColumnShown("CodigoRetirada", false);
    options = w.printOptions();
    // Hiding CodigoRetirada leaves 15 printed columns and moves NomeUsuario to index 1.
    EXPECT_EQ(options.columns.size(), 15);
    EXPECT_EQ(options.countColumn, 1);
    w.setColumnShown("NomeUsuario", false);
    // With the count's column hidden, countColumn is -1.
    EXPECT_EQ(w.printOptions().countColumn, -1);
    // NomeUsuario is shown again so the page laid out below carries the names. CodigoRetirada
    // stays hidden.
    w.setColumnShown("NomeUsuario", true);

    report::LayoutOptions layout;
    // Fixes the moment the footer's date is taken from, so the layout does not depend on the
    // clock.
    layout.now = QDateTime({2024, 3, 13}, {9, 0});
    const report::LaidOutReport printed = report::layoutGrid(*w.rows(), w.printOptions(), layout);
    ASSERT_FALSE(printed.pages.isEmpty());
    const QStringList texts = printed.pages.first().texts();
    for (const char* expected : {"EXTRATO EXEMPLAR - 1001 - DOM CASMURRO - BC - Emprestado",
                                 "ESCOLA MODELO - BIBLIOTECA CENTRAL", "NomeUsuario",
                                 "PROFESSORA HELENA", "JOSE DA PORTARIA", "Total: 6", "Nuvo"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    // CodigoRetirada is still hidden, so its caption is not printed.
    EXPECT_FALSE(texts.contains("CodigoRetirada"));

    PatronStatementWindow patron(session(), 1, studentFined, "ANA LÚCIA - 6A");
    patron.load();
    EXPECT_EQ(patron.printOptions().title, "EXTRATO USUÁRIO - ANA LÚCIA - 6A");
    // The patron grid's shown columns start with CodigoTombo and then Titulo, so the count goes
    // under index 1.
    EXPECT_EQ(patron.printOptions().countColumn, 1) << "under Titulo";
    LoanMovementsWindow movements(session(), paidLoan);
    movements.load();
    EXPECT_EQ(movements.printOptions().title, "Movimentação - 5");
    // The movements print has no column to count under.
    EXPECT_EQ(movements.printOptions().countColumn, -1);

    // The button shows the print preview of those pages.
    QTest::mouseClick(test::byName<QPushButton>(&w, "preview"), Qt::LeftButton);
    report::ReportPreviewWindow* preview = nullptr;
    // The preview is looked up among the top-level widgets; if several match, the last one wins.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<report::ReportPreviewWindow*>(top))
            preview = found;
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->report().pages.first().texts().contains("PROFESSORA HELENA"));
    preview->close();
}
