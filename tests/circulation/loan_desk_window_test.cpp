/*
 * Drives LoanDeskWindow with real key presses and mouse clicks on the fixture's library, finding
 * widgets by object name and checking both the grids and the rows written to the database. Each
 * test starts with a window started, shown and active for the fixture session at workstation
 * "BALCAO1"; helpers type into boxes, press keys to the focused widget, select a kind, click grid
 * check boxes and read cells. The tests cover the opening state, lending, returning and renewing
 * from the keyboard with an F9 confirm and a PDF receipt, scanner bursts, digit-only boxes, F12
 * undo and the close rule, due-date changes, loading a holder by scanning, F3 search, photos, the
 * reservations panel and statement windows. A last fixture checks that the desk opens as a single
 * window through the main window's registry.
 */
#include "circulation/windows/copy_statement_window.h"
#include "circulation/windows/current_loans_model.h"
#include "circulation/windows/loan_desk_window.h"
#include "circulation/windows/new_loans_model.h"
#include "circulation/windows/patron_search_panel.h"
#include "circulation/windows/patron_statement_window.h"
#include "circulation/windows/reservation_queue_dialog.h"
#include "loan_desk_fixture.h"
#include "shell/windows/main_window.h"
#include "support/find_by_name.h"
#include "support/pdf_reader.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QWindow>

using namespace nuvo;
using nuvo::test::LoanDeskFixture;
using nuvo::test::whenShown;

// Starts a LoanDeskWindow for each test and offers helpers that act as the operator would.
class LoanDeskWindowTest : public LoanDeskFixture {
protected:
    void SetUp() override {
        LoanDeskFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Set before start because the window shows the workstation name next to the operator
        // login.
        session().pc_name = "BALCAO1";
        m_window = std::make_unique<LoanDeskWindow>(session());
        ASSERT_TRUE(m_window->start());
        // The receipt PDF button is disabled before any visit has been confirmed.
        EXPECT_FALSE(test::byName<QPushButton>(m_window.get(), "receiptPdf")->isEnabled());
        m_window->show();
        m_window->activateWindow();
        // Waiting for activation makes key clicks and focus checks act on this window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }
    void TearDown() override {
        // The window is destroyed first, while the fixture's session it was built on still exists.
        m_window.reset();
        LoanDeskFixture::TearDown();
    }

    LoanDeskWindow& desk() { return *m_window; }
    // Typed (or scanned) into a box and ended with Enter.
    static void enter(QLineEdit* box, const QString& text) {
        // Each character is a separate key click, then Return ends the entry as a scanner does.
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // A key as the operator presses it: to whatever has the focus.
    void press(Qt::Key key) {
        // Falls back to the window when no widget has the focus, so keys such as F9 or F12 still
        // reach the desk.
        QWidget* target =
            QApplication::focusWidget() ? QApplication::focusWidget() : m_window.get();
        QTest::keyClick(target, key);
    }
    void selectKind(int kind) {
        // The kind box is selected by item data, the kind code, not by row position.
        test::byName<QComboBox>(&desk(), "kind")
            ->setCurrentIndex(test::byName<QComboBox>(&desk(), "kind")->findData(kind));
    }
    // A mouse click on a check box of a grid.
    static void clickBox(QTableView* grid, int row, int column) {
        // The click lands on the check indicator at the cell's left: past the focus frame margin
        // plus one pixel, then half the indicator width, at the cell's vertical centre. With a
        // margin of 1 and an indicator 13 pixels wide, for example, the point is 8 pixels right of
        // the cell's left edge.
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid);
        const int indicator = grid->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, grid);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          QPoint(cell.left() + margin + 1 + indicator / 2, cell.center().y()));
    }
    static QString cell(QTableView* grid, int row, int column) {
        // The cell's display text, as the grid shows it.
        return grid->model()->index(row, column).data().toString();
    }
    static bool ticked(QTableView* grid, int row, int column) {
        // A box counts as ticked only when its check state is exactly Qt::Checked.
        return grid->model()->index(row, column).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    }

    // Owned here so TearDown can destroy it before the base fixture tears down.
    std::unique_ptr<LoanDeskWindow> m_window;
};

TEST_F(LoanDeskWindowTest, OpensWithTheStudentKindItsFirstTermAndTheOperator) {
    EXPECT_EQ(desk().windowTitle(), "Empréstimos / Renovações / Devoluções:");
    EXPECT_EQ(test::byName<QComboBox>(&desk(), "kind")->currentData().toInt(), 1);
    EXPECT_EQ(test::byName<QComboBox>(&desk(), "term")->currentData().toInt(), studentWeek);
    EXPECT_EQ(test::byName<QComboBox>(&desk(), "term")->currentText(), "ALUNO 7 DIAS");
    // The term box lists each term with its days.
    EXPECT_EQ(test::byName<QComboBox>(&desk(), "term")->model()->index(1, 1).data().toString(),
              "0");
    // The copies box allows 0 to 2, the same bound applied to remembered copies.
    EXPECT_EQ(test::byName<QSpinBox>(&desk(), "copies")->minimum(), 0);
    EXPECT_EQ(test::byName<QSpinBox>(&desk(), "copies")->maximum(), 2);
    // Workstation name, then operator login.
    EXPECT_EQ(test::byName<QLabel>(&desk(), "operator")->text(), "BALCAO1 MARIA");
    EXPECT_TRUE(test::byName<PatronSearchPanel>(&desk(), "searchPanel")->isHidden());
    EXPECT_TRUE(test::byName<QGroupBox>(&desk(), "reservationsPanel")->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), test::byName<QLineEdit>(&desk(), "code"));
    // Without a fines window "Multas" cannot cancel the visit to open one.
    EXPECT_FALSE(test::byName<QPushButton>(&desk(), "fines")->isEnabled());
    EXPECT_EQ(test::byName<QPushButton>(&desk(), "confirm")->toolTip(),
              "Grava as Transações no Banco de Dados e Emite o Recibo");
    EXPECT_EQ(test::byName<QPushButton>(&desk(), "cancel")->toolTip(),
              "Cancela as Transações no Banco de dados");
    EXPECT_EQ(test::byName<QToolButton>(&desk(), "patronStatement")->toolTip(),
              "Extrato do Usuário");
    EXPECT_EQ(test::byName<QToolButton>(&desk(), "copyStatement")->toolTip(),
              "Extrato do Exemplar");
    QStringList newCaptions;
    for (int c = 0; c < NewLoansModel::ColumnCount; ++c)
        newCaptions << desk().newLoans()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(newCaptions, QStringList({"Cancelar", "Registro", "Título", "Volume",
                                        "Data Devolução", "Local", "ID"}));
    // The loan number and consultaLocal columns exist in the model but are hidden in the grid.
    EXPECT_TRUE(test::byName<QTableView>(&desk(), "currentLoans")
                    ->isColumnHidden(CurrentLoansModel::CodigoRetiradaColumn));
    EXPECT_TRUE(test::byName<QTableView>(&desk(), "currentLoans")
                    ->isColumnHidden(CurrentLoansModel::ConsultaLocalColumn));
    EXPECT_EQ(
        desk().currentLoans()->headerData(CurrentLoansModel::DataEmprestimoColumn, Qt::Horizontal),
        "Data do Emprestimo");

    // Teachers have only term 21, so the term box holds one entry.
    selectKind(2);
    EXPECT_EQ(test::byName<QComboBox>(&desk(), "term")->currentData().toInt(), teacherTerm);
    EXPECT_EQ(test::byName<QComboBox>(&desk(), "term")->count(), 1);
    // The search panel lists the kind selected when it opens.
    EXPECT_EQ(test::byName<PatronSearchPanel>(&desk(), "searchPanel")->patronCount(), 0);
    // F3 opens the panel and fills it for teachers, the kind selected at that moment.
    press(Qt::Key_F3);
    ASSERT_EQ(test::byName<PatronSearchPanel>(&desk(), "searchPanel")->patronCount(), 1);
    EXPECT_EQ(test::byName<PatronSearchPanel>(&desk(), "searchPanel")->codeAt(0), teacher);
}

TEST_F(LoanDeskWindowTest, LendsReturnsAndRenewsFromTheKeyboardAndConfirmsWithF9) {
    // Two open teacher loans: kept is renewed and back is returned during the visit.
    const int kept = lend(1021, 2, teacher, {2024, 3, 1}, {2024, 3, 15}, teacherTerm);
    const int back = lend(1001, 2, teacher, {2024, 3, 4}, {2024, 3, 19}, teacherTerm);
    selectKind(2);

    enter(test::byName<QLineEdit>(&desk(), "code"), "20");
    EXPECT_EQ(test::byName<QLabel>(&desk(), "patron")->text(), "PROFESSORA HELENA");
    // A loaded patron locks the code box, the kind box and the load button, and the focus moves to
    // the accession box.
    EXPECT_FALSE(test::byName<QLineEdit>(&desk(), "code")->isEnabled());
    EXPECT_FALSE(test::byName<QComboBox>(&desk(), "kind")->isEnabled());
    EXPECT_FALSE(test::byName<QToolButton>(&desk(), "load")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), test::byName<QLineEdit>(&desk(), "accessionNumber"));
    ASSERT_EQ(desk().currentLoans()->rowCount(), 2);
    EXPECT_EQ(cell(test::byName<QTableView>(&desk(), "currentLoans"), 0,
                   CurrentLoansModel::DataPrevistaColumn),
              "15/03/2024");
    EXPECT_EQ(cell(test::byName<QTableView>(&desk(), "currentLoans"), 0,
                   CurrentLoansModel::DataEmprestimoColumn),
              "01/03/2024");

    // Two copies nobody holds become new loans; the box is emptied after each so the next scan
    // starts clean.
    enter(test::byName<QLineEdit>(&desk(), "accessionNumber"), "1011");
    enter(test::byName<QLineEdit>(&desk(), "accessionNumber"), "1031");
    EXPECT_TRUE(test::byName<QLineEdit>(&desk(), "accessionNumber")->text().isEmpty());
    ASSERT_EQ(desk().newLoans()->rowCount(), 2);
    // Newest on top, due in the term's 15 days.
    EXPECT_EQ(cell(test::byName<QTableView>(&desk(), "newLoans"), 0, NewLoansModel::RegistroColumn),
              "1031");
    // The due date is today() plus the teacher term's 15 days.
    EXPECT_EQ(
        cell(test::byName<QTableView>(&desk(), "newLoans"), 0, NewLoansModel::DataDevolucaoColumn),
        "28/03/2024");
    EXPECT_EQ(cell(test::byName<QTableView>(&desk(), "newLoans"), 0, NewLoansModel::LocalColumn),
              "BC");
    EXPECT_EQ(test::byName<QLabel>(&desk(), "copyTitle")->text(), "MEMORIAS POSTUMAS V.1");

    enter(test::byName<QLineEdit>(&desk(), "accessionNumber"),
          "1001"); // held by the patron: comes back
    // back sits in row 1, after kept; scanning its copy ticks Devol and shows today as the return
    // date.
    EXPECT_TRUE(ticked(test::byName<QTableView>(&desk(), "currentLoans"), 1,
                       CurrentLoansModel::DevolColumn));
    EXPECT_EQ(cell(test::byName<QTableView>(&desk(), "currentLoans"), 1,
                   CurrentLoansModel::DataDevolucaoColumn),
              "13/03/2024");

    clickBox(test::byName<QTableView>(&desk(), "currentLoans"), 0, CurrentLoansModel::RenovColumn);
    EXPECT_TRUE(ticked(test::byName<QTableView>(&desk(), "currentLoans"), 0,
                       CurrentLoansModel::RenovColumn));
    // The new due date is today() plus the 7 renewal days, not the old due date plus 7, and the
    // renewal date is today.
    EXPECT_EQ(cell(test::byName<QTableView>(&desk(), "currentLoans"), 0,
                   CurrentLoansModel::DataPrevistaColumn),
              "20/03/2024");
    EXPECT_EQ(cell(test::byName<QTableView>(&desk(), "currentLoans"), 0,
                   CurrentLoansModel::DataRenovacaoColumn),
              "13/03/2024");
    // A renewed row cannot be returned in the same visit.
    clickBox(test::byName<QTableView>(&desk(), "currentLoans"), 0, CurrentLoansModel::DevolColumn);
    EXPECT_FALSE(ticked(test::byName<QTableView>(&desk(), "currentLoans"), 0,
                        CurrentLoansModel::DevolColumn));
    // Neither the renewal nor the refused return tick shows any message.
    EXPECT_TRUE(takeShown().isEmpty());

    test::byName<QLineEdit>(&desk(), "accessionNumber")->setFocus();
    // F9 from the accession box confirms the visit: both grids empty, the patron is cleared, and
    // the code box is enabled and focused again.
    press(Qt::Key_F9);
    EXPECT_TRUE(takeShown().isEmpty());
    EXPECT_EQ(desk().newLoans()->rowCount(), 0);
    EXPECT_EQ(desk().currentLoans()->rowCount(), 0);
    EXPECT_TRUE(test::byName<QLabel>(&desk(), "patron")->text().isEmpty());
    EXPECT_TRUE(test::byName<QLineEdit>(&desk(), "code")->isEnabled());
    EXPECT_TRUE(test::byName<QLineEdit>(&desk(), "code")->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), test::byName<QLineEdit>(&desk(), "code"));

    // Exactly the visit's rows.
    EXPECT_EQ(count("select count(*) from bib_retirada"), 4);
    EXPECT_EQ(count("select count(*) from bib_retirada where DataDevolucao is null"), 3);
    EXPECT_EQ(count("select count(*) from bib_retirada where CodigoTombo in (1011, 1031) and "
                    "CodigoUsuario = 20 and CodigoTipoUsuario = 2 and CodigoPrazo = 21 and "
                    "DataPrevistaDevolucao = :due",
                    {{"due", QDate(2024, 3, 28)}}),
              2);
    // bib_emprestimo gains two rows, as many as the new loans.
    EXPECT_EQ(count("select count(*) from bib_emprestimo"), 2);
    EXPECT_EQ(loanDate(back, "DataDevolucao"), today());
    EXPECT_DOUBLE_EQ(loanValue(back, "ValorMulta").toDouble(), 0);
    // One return row for back, stamped with the operator login.
    EXPECT_EQ(count("select count(*) from BIB_Devolucao"), 1);
    EXPECT_EQ(count("select count(*) from BIB_Devolucao where CodigoRetirada = :k "
                    "and Usuario = 'MARIA'",
                    {{"k", back}}),
              1);
    EXPECT_EQ(loanDate(kept, "DataPrevistaDevolucao"), QDate(2024, 3, 20));
    EXPECT_TRUE(loanValue(kept, "DataDevolucao").isNull());
    EXPECT_EQ(count("select count(*) from bib_renovacao"), 1);
    // The renewal row keeps both the old and the new due date.
    EXPECT_EQ(count("select count(*) from bib_renovacao where CodigoRetirada = :k and "
                    "DataPrevista = :old and DataPrevistaNova = :new and Usuario = 'MARIA'",
                    {{"k", kept}, {"old", QDate(2024, 3, 15)}, {"new", QDate(2024, 3, 20)}}),
              1);
    // Returned copy 1001 is available again, the three copies still out are on loan, and untouched
    // copies stay available.
    for (const auto& [tombo, status] :
         {std::pair{1001, 1}, {1011, 2}, {1021, 2}, {1031, 2}, {1002, 1}, {1041, 1}})
        EXPECT_EQ(copyStatus(tombo), status) << tombo;

    // The confirmed visit can still be handed over as a PDF receipt.
    ASSERT_TRUE(test::byName<QPushButton>(&desk(), "receiptPdf")->isEnabled());
    const QString pdf = m_dir.filePath("recibo.pdf");
    // The queued path answers the save dialog; the path the window proposed is recorded separately
    // and checked below.
    prompts().queuePath(pdf);
    QTest::mouseClick(test::byName<QPushButton>(&desk(), "receiptPdf"), Qt::LeftButton);
    // Proposed in the documents folder under a name that says what it is; the folder chosen is
    // the one proposed next time.
    ASSERT_EQ(prompts().suggestedPaths().size(), 1);
    const QFileInfo proposed(prompts().suggestedPaths().first());
    EXPECT_EQ(proposed.absolutePath(),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_TRUE(proposed.fileName().startsWith("recibo-")) << proposed.fileName().toStdString();
    EXPECT_TRUE(proposed.fileName().endsWith("-2024-03-13.pdf"))
        << proposed.fileName().toStdString();
    EXPECT_EQ(session().iniValue("bib_emp", "pasta_recibo_pdf"), QFileInfo(pdf).absolutePath());
    // The receipt text names a new copy and marks both the renewal and the return.
    const QString text = nuvo::test::pdfPages(pdf).join('\n');
    EXPECT_TRUE(text.contains("1031")) << text.toStdString();
    EXPECT_TRUE(text.contains("RENOVA")) << text.toStdString();
    EXPECT_TRUE(text.contains("DEVOLU")) << text.toStdString();
}

TEST_F(LoanDeskWindowTest, AScannerBurstLosesNoKeystroke) {
    selectKind(2);
    test::byName<QLineEdit>(&desk(), "code")->setFocus();
    // Every key is queued before the first is handled, as a fast scanner delivers them: the
    // Enter that loads the patron moves the focus before the digits after it arrive.
    QWindow* window = desk().windowHandle();
    for (const QChar c : QStringLiteral("20\r1011\r1031\r")) {
        // Return for the carriage return, otherwise the digit's key code; the event text carries
        // the character itself.
        const int key = c == '\r' ? int(Qt::Key_Return) : int(Qt::Key_0) + c.digitValue();
        const QString text = c == '\r' ? QString() : QString(c);
        // Posted to the window, each key reaches whichever box has the focus when it is handled.
        QCoreApplication::postEvent(window,
                                    new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
        QCoreApplication::postEvent(window,
                                    new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
    }
    // All the queued events are handled in one pass, in the order posted.
    QCoreApplication::processEvents();
    EXPECT_EQ(test::byName<QLabel>(&desk(), "patron")->text(), "PROFESSORA HELENA");
    // Both copies reach the new loans grid, newest on top, so no digit after the first Return went
    // to the code box.
    ASSERT_EQ(desk().newLoans()->rowCount(), 2);
    EXPECT_EQ(cell(test::byName<QTableView>(&desk(), "newLoans"), 0, NewLoansModel::RegistroColumn),
              "1031");
    EXPECT_EQ(cell(test::byName<QTableView>(&desk(), "newLoans"), 1, NewLoansModel::RegistroColumn),
              "1011");
    EXPECT_TRUE(test::byName<QLineEdit>(&desk(), "accessionNumber")->text().isEmpty());
}

TEST_F(LoanDeskWindowTest, CodeAndCopyBoxesTakeDigitsOnly) {
    for (QLineEdit* box : {test::byName<QLineEdit>(&desk(), "code"),
                           test::byName<QLineEdit>(&desk(), "accessionNumber")}) {
        // Letters, the dash and the space are dropped, leaving only the three digits.
        QTest::keyClicks(box, "5a0-1 X");
        EXPECT_EQ(box->text(), "501") << box->objectName().toStdString();
        box->clear();
    }
}

TEST_F(LoanDeskWindowTest, F12UndoesTheVisitAndTheWindowClosesOnlyWithEmptyGrids) {
    // A loan due today that the visit returns and then undoes.
    const int back = lend(1001, 1, studentFined, {2024, 3, 6}, {2024, 3, 13}, studentWeek);
    // Receipts are enabled so the copies chosen below are remembered on close.
    session().setIniValue("config", "sem_recibo", "0");
    enter(test::byName<QLineEdit>(&desk(), "code"), "501");
    enter(test::byName<QLineEdit>(&desk(), "accessionNumber"), "1011");
    ASSERT_EQ(desk().newLoans()->rowCount(), 1);
    // "Devol." ticked as a click would.
    desk().currentLoans()->setData(desk().currentLoans()->index(0, CurrentLoansModel::DevolColumn),
                                   Qt::Checked, Qt::CheckStateRole);
    // Ticking Devol writes at once: the copy is already available before any confirm.
    EXPECT_EQ(copyStatus(1001), 1);

    test::byName<QSpinBox>(&desk(), "copies")->setValue(2);
    // Close is refused while the grids hold rows.
    EXPECT_FALSE(desk().close());
    EXPECT_TRUE(desk().isVisible());
    EXPECT_TRUE(takeShown().isEmpty()); // refused without a word

    // F12 undoes what the visit already wrote: the new loan row is gone, back is open again with
    // its copy on loan, and 1011 is available.
    press(Qt::Key_F12);
    EXPECT_EQ(count("select count(*) from bib_retirada"), 1);
    EXPECT_TRUE(loanValue(back, "DataDevolucao").isNull());
    EXPECT_EQ(copyStatus(1001), 2);
    EXPECT_EQ(copyStatus(1011), 1);
    EXPECT_EQ(desk().newLoans()->rowCount(), 0);
    EXPECT_EQ(desk().currentLoans()->rowCount(), 0);
    EXPECT_TRUE(test::byName<QLineEdit>(&desk(), "code")->isEnabled() &&
                test::byName<QComboBox>(&desk(), "kind")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), test::byName<QLineEdit>(&desk(), "code"));

    // With empty grids the window closes and stores the copies as n_vias.
    EXPECT_TRUE(desk().close());
    EXPECT_EQ(session().iniValue("bib_emp", "n_vias"), "2");
}

TEST_F(LoanDeskWindowTest, CancelTickAndDueDateChangeActOnTheNewLoansGrid) {
    enter(test::byName<QLineEdit>(&desk(), "code"), "501");
    enter(test::byName<QLineEdit>(&desk(), "accessionNumber"), "1011");
    enter(test::byName<QLineEdit>(&desk(), "accessionNumber"), "1021");
    ASSERT_EQ(desk().newLoans()->rowCount(), 2);

    // Row 1 is 1011, the older entry; the queued input answers the date prompt that changeDueDate
    // shows.
    test::byName<QTableView>(&desk(), "newLoans")->setCurrentIndex(desk().newLoans()->index(1, 1));
    prompts().queueInput("25/03/2024");
    desk().changeDueDate();
    EXPECT_EQ(
        cell(test::byName<QTableView>(&desk(), "newLoans"), 1, NewLoansModel::DataDevolucaoColumn),
        "25/03/2024");

    // Row 0, the newest, is 1021; ticking Cancelar removes it and returns its copy to status 1 at
    // once.
    clickBox(test::byName<QTableView>(&desk(), "newLoans"), 0, NewLoansModel::CancelarColumn);
    ASSERT_EQ(desk().newLoans()->rowCount(), 1);
    EXPECT_EQ(cell(test::byName<QTableView>(&desk(), "newLoans"), 0, NewLoansModel::RegistroColumn),
              "1011");
    EXPECT_EQ(copyStatus(1021), 1);
    // The changed due date is already in the loan row before any confirm.
    EXPECT_EQ(count("select count(*) from bib_retirada where DataPrevistaDevolucao = :d",
                    {{"d", QDate(2024, 3, 25)}}),
              1);
}

TEST_F(LoanDeskWindowTest, ScanningWithoutAPatronLoadsTheHolderUnderItsKind) {
    lend(1001, 2, teacher, {2024, 3, 4}, {2024, 3, 19}, teacherTerm);
    // No patron is loaded, so scanning a held copy loads its holder.
    enter(test::byName<QLineEdit>(&desk(), "accessionNumber"), "1001");
    // The holder's kind and that kind's term are selected, the code filled in and locked, and the
    // copy ticked for return and already available.
    EXPECT_EQ(test::byName<QComboBox>(&desk(), "kind")->currentData().toInt(), 2);
    EXPECT_EQ(test::byName<QComboBox>(&desk(), "term")->currentData().toInt(), teacherTerm);
    EXPECT_EQ(test::byName<QLineEdit>(&desk(), "code")->text(), "20");
    EXPECT_FALSE(test::byName<QLineEdit>(&desk(), "code")->isEnabled());
    EXPECT_TRUE(ticked(test::byName<QTableView>(&desk(), "currentLoans"), 0,
                       CurrentLoansModel::DevolColumn));
    EXPECT_EQ(copyStatus(1001), 1);

    // A copy nobody holds, with no patron: its statement is offered.
    press(Qt::Key_F12);
    // The queued yes answers the question whether to see the copy's statement.
    prompts().queueAnswer(true);
    bool statementShown = false;
    // The callback records that the statement window came up and rejects it so the test goes on.
    whenShown<CopyStatementWindow>([&](CopyStatementWindow* window) {
        statementShown = true;
        window->reject();
    });
    enter(test::byName<QLineEdit>(&desk(), "accessionNumber"), "1041");
    EXPECT_TRUE(statementShown);
    EXPECT_EQ(takeShown().last(), "Nuvo|Exemplar não está Emprestado!\rGostaria de verificar o "
                                  "extrato?");
    EXPECT_EQ(test::byName<QLineEdit>(&desk(), "accessionNumber")->text(),
              "1041"); // kept for another try
}

TEST_F(LoanDeskWindowTest, F3SearchLoadsTheChosenPatronAndAnUnknownCodeIsRefused) {
    // No student has code 999.
    enter(test::byName<QLineEdit>(&desk(), "code"), "999");
    EXPECT_EQ(takeShown(), QStringList{"Nuvo|Código de Usuário não localizado na base de dados!"});
    EXPECT_TRUE(test::byName<QLineEdit>(&desk(), "code")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), test::byName<QLineEdit>(&desk(), "code"));
    test::byName<QLineEdit>(&desk(), "code")->clear();

    press(Qt::Key_F3);
    ASSERT_TRUE(test::byName<PatronSearchPanel>(&desk(), "searchPanel")->isVisible());
    // The panel takes the focus on its list, filled with the two students enrolled this year.
    EXPECT_EQ(QApplication::focusWidget(), test::byName<QComboBox>(&desk(), "searchList"));
    ASSERT_EQ(test::byName<PatronSearchPanel>(&desk(), "searchPanel")->patronCount(), 2);
    // Choosing fills the code box, loads the patron and hides the panel.
    test::byName<PatronSearchPanel>(&desk(), "searchPanel")->choose(1); // BRUNO
    EXPECT_TRUE(test::byName<PatronSearchPanel>(&desk(), "searchPanel")->isHidden());
    EXPECT_EQ(test::byName<QLineEdit>(&desk(), "code")->text(), "502");
    EXPECT_EQ(test::byName<QLabel>(&desk(), "patron")->text(), "BRUNO - 7B");
    // With a patron loaded F3 does nothing.
    press(Qt::Key_F3);
    EXPECT_TRUE(test::byName<PatronSearchPanel>(&desk(), "searchPanel")->isHidden());
}

TEST_F(LoanDeskWindowTest, ShowsAReadablePhotoAndNothingForAnUnreadableOne) {
    // Photos are kept in the database for this school.
    m_db->execute("insert into esc (cod_esc, fotos_db) values (1, 1)");
    // A real image encoded as JPEG replaces student 502's empty photo.
    QImage image(40, 50, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPEG"));
    m_db->execute("update alu set foto = :f where cod_alu = 502", {{"f", jpeg}});

    enter(test::byName<QLineEdit>(&desk(), "code"), "502");
    EXPECT_FALSE(test::byName<QLabel>(&desk(), "photo")->pixmap().isNull());
    // F12 ends the visit and clears the photo.
    press(Qt::Key_F12);
    EXPECT_TRUE(test::byName<QLabel>(&desk(), "photo")->pixmap().isNull());

    enter(test::byName<QLineEdit>(&desk(), "code"), "501"); // bytes that are no image
    EXPECT_EQ(test::byName<QLabel>(&desk(), "patron")->text(), "ANA LÚCIA - 6A");
    EXPECT_TRUE(test::byName<QLabel>(&desk(), "photo")->pixmap().isNull());
}

TEST_F(LoanDeskWindowTest, ReservationsPanelShowsOnlyWhenThePatronHasReservations) {
    // Only student 501 holds a reservation.
    reserve(1041, 1, studentFined, QDateTime({2024, 3, 10}, {9, 30}));
    enter(test::byName<QLineEdit>(&desk(), "code"), "502");
    EXPECT_TRUE(test::byName<QGroupBox>(&desk(), "reservationsPanel")->isHidden());
    // F12 ends 502's visit so 501 can be loaded.
    press(Qt::Key_F12);
    enter(test::byName<QLineEdit>(&desk(), "code"), "501");
    ASSERT_TRUE(test::byName<QGroupBox>(&desk(), "reservationsPanel")->isVisible());
    QAbstractItemModel* rows = test::byName<QTableView>(&desk(), "reservations")->model();
    ASSERT_EQ(rows->rowCount(), 1);
    // Column 0 is the copy, column 2 the reservation date shown day first, column 4 the title.
    EXPECT_EQ(rows->index(0, 0).data().toString(), "1041");
    EXPECT_EQ(rows->index(0, 2).data().toString(), "10/03/2024");
    EXPECT_EQ(rows->index(0, 4).data().toString(), "SENHORA");
    EXPECT_EQ(rows->headerData(0, Qt::Horizontal).toString(), "Registro:");
    // Ending the visit hides the panel again.
    press(Qt::Key_F12);
    EXPECT_TRUE(test::byName<QGroupBox>(&desk(), "reservationsPanel")->isHidden());
}

TEST_F(LoanDeskWindowTest, StatementButtonsAndAReservedCopyOpenTheirWindows) {
    // With no patron loaded the button only shows a message.
    QTest::mouseClick(test::byName<QToolButton>(&desk(), "patronStatement"), Qt::LeftButton);
    EXPECT_EQ(takeShown(), QStringList{"Nuvo|selecione um usuário"});

    enter(test::byName<QLineEdit>(&desk(), "code"), "501");
    bool patronShown = false;
    whenShown<PatronStatementWindow>([&](PatronStatementWindow* window) {
        patronShown = true;
        window->reject();
    });
    QTest::mouseClick(test::byName<QToolButton>(&desk(), "patronStatement"), Qt::LeftButton);
    EXPECT_TRUE(patronShown);

    // A copy reserved for someone else: the operator asks to see the queue.
    reserve(1041, 2, teacher, QDateTime({2024, 3, 1}, {8, 0}));
    // The queued yes asks to see the queue; afterwards the copy is not added as a new loan.
    prompts().queueAnswer(true);
    bool queueShown = false;
    whenShown<ReservationQueueDialog>([&](ReservationQueueDialog* window) {
        queueShown = true;
        window->reject();
    });
    enter(test::byName<QLineEdit>(&desk(), "accessionNumber"), "1041");
    EXPECT_TRUE(queueShown);
    EXPECT_EQ(desk().newLoans()->rowCount(), 0);

    bool copyShown = false;
    whenShown<CopyStatementWindow>([&](CopyStatementWindow* window) {
        copyShown = true;
        window->reject();
    });
    // 1041 is used although it was turned away as a new loan.
    QTest::mouseClick(test::byName<QToolButton>(&desk(), "copyStatement"),
                      Qt::LeftButton); // the last copy entered
    EXPECT_TRUE(copyShown);
}

// Nothing is started in SetUp here; the test opens desks through the main window.
class LoanDeskWindowSingleTest : public LoanDeskFixture {};

TEST_F(LoanDeskWindowSingleTest, TheToolButtonOpensOneDeskAndBringsItForward) {
    MainWindow main(session());
    WindowRegistry& registry = main.registry();
    LoanDeskWindow::open(session(), registry, &main);
    // The second open finds the desk already open and brings it forward instead of making another.
    LoanDeskWindow::open(session(), registry, &main);
    QList<LoanDeskWindow*> desks = main.findChildren<LoanDeskWindow*>();
    ASSERT_EQ(desks.size(), 1);
    EXPECT_EQ(registry.single(SingleWindow::LoanDesk), desks.first());
    EXPECT_FALSE(desks.first()->isModal());
    EXPECT_TRUE(desks.first()->isVisible());

    EXPECT_TRUE(desks.first()->close());
    // Delivering deferred deletes destroys the closed window; afterwards it is neither a child of
    // the main window nor registered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.findChildren<LoanDeskWindow*>().isEmpty());
    EXPECT_FALSE(registry.isOpen(SingleWindow::LoanDesk));

    // With none open, open creates a fresh desk.
    LoanDeskWindow::open(session(), registry, &main);
    EXPECT_EQ(main.findChildren<LoanDeskWindow*>().size(), 1);
}
