#include "fine_ledger_fixture.h"
#include "fines/fake_pix_service.h"
#include "fines/pix_service.h"
#include "fines/windows/pix_charge_window.h"

#include "circulation/windows/current_loans_model.h"
#include "circulation/windows/loan_desk_window.h"
#include "circulation/windows/new_loans_model.h"
#include "fines/windows/fines_model.h"
#include "fines/windows/fines_window.h"
#include "support/find_by_name.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

using namespace nuvo;
using nuvo::test::FakePixService;
using nuvo::test::FineLedgerFixture;
using nuvo::test::LoanDeskFixture;
using nuvo::test::whenShown;

namespace {

void click(QWidget* window, const QString& name) {
    QTest::mouseClick(test::byName<QPushButton>(window, name), Qt::LeftButton);
}

} // namespace

// The window opened as the desk opens it, for ANA LÚCIA, PIX charges recorded.
class FinesWindowTest : public FineLedgerFixture {
protected:
    void SetUp() override {
        FineLedgerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_window = std::make_unique<FinesWindow>(
            session(), [this](const PixChargeRequest& r) { m_charges << r; });
        ASSERT_TRUE(m_window->start());
        m_window->setPatron(1, "501");
        m_window->show();
    }
    void TearDown() override {
        m_window.reset();
        FineLedgerFixture::TearDown();
    }

    FinesWindow& window() { return *m_window; }
    QTableView* grid() { return test::byName<QTableView>(&window(), "fines"); }
    void chooseMethod(int item) {
        auto* method = test::byName<QComboBox>(&window(), "method");
        method->setCurrentIndex(item);
        emit method->activated(item);
    }

    std::unique_ptr<FinesWindow> m_window;
    QList<PixChargeRequest> m_charges;
};

TEST_F(FinesWindowTest, OpensOnThePatronWithTheGridItsCaptionsAndPixOff) {
    EXPECT_EQ(window().windowTitle(), ".::. Multas - ANA LÚCIA");
    EXPECT_EQ(test::byName<QComboBox>(&window(), "kind")->currentData().toInt(), 1);
    EXPECT_EQ(test::byName<QLineEdit>(&window(), "code")->text(), "501");
    EXPECT_FALSE(test::byName<QPushButton>(&window(), "search")->isEnabled());
    EXPECT_EQ(test::byName<QGroupBox>(&window(), "discountGroup")->title(), "Aplicar Desconto ");
    EXPECT_EQ(test::byName<QComboBox>(&window(), "method")->currentText(), "Dinheiro");
    EXPECT_FALSE(test::byName<QPushButton>(&window(), "pix")->isEnabled());
    EXPECT_EQ(test::byName<QPushButton>(&window(), "pix")->toolTip(), "Gerar Pix");
    // This library prints no fine receipts: the button only confirms.
    EXPECT_EQ(test::byName<QPushButton>(&window(), "confirm")->text(), "Confirmar");
    EXPECT_EQ(test::byName<QPushButton>(&window(), "cancelAll")->text(), "Cancelar Tudo");

    QStringList captions;
    QList<int> editable;
    for (int c = 0; c < FinesModel::ColumnCount; ++c) {
        captions << grid()->model()->headerData(c, Qt::Horizontal).toString();
        if (grid()->model()->flags(grid()->model()->index(0, c)) & Qt::ItemIsEditable)
            editable << c;
    }
    EXPECT_EQ(captions, (QStringList{"Registro:", "",
                                     "Retirada:", "Previsão:", "Devolução:", "Multa:", "Desconto:",
                                     "ValorPago:", "Meio de Pagamento:", "Data:", "Observacao:"}));
    EXPECT_EQ(editable, (QList<int>{FinesModel::MeioPagColumn, FinesModel::ObservacaoColumn}));
    ASSERT_EQ(grid()->model()->rowCount(), 3);
    EXPECT_EQ(grid()->model()->index(0, FinesModel::ValorMultaColumn).data().toString(), "1,50");
    EXPECT_EQ(grid()->model()->index(1, FinesModel::ValorMultaColumn).data().toString(), "0,30");
    EXPECT_EQ(test::byName<QLabel>(&window(), "paidTotal")->text(), "0,00");
}

// Open fines shown: the window closes only through "Emitir Recibo (Confirmar)" or
// "Cancelar Tudo".
TEST_F(FinesWindowTest, ClosingIsRefusedUntilConfirmedOrCancelled) {
    EXPECT_FALSE(window().close());
    QTest::keyClick(&window(), Qt::Key_Escape);
    EXPECT_TRUE(window().isVisible());
    click(&window(), "cancelAll");
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(window().result(), QDialog::Accepted);
}

// A wrong code typed after the patron's fines empties the grid: nothing is left to confirm or
// cancel, so the window closes as any other.
TEST_F(FinesWindowTest, AWrongCodeThatEmptiesTheGridLetsTheWindowClose) {
    auto* code = test::byName<QLineEdit>(&window(), "code");
    code->clear();
    QTest::keyClicks(code, "999");
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_EQ(takeShown(), QStringList{"Nuvo|Usuário Inválido!"});
    EXPECT_EQ(grid()->model()->rowCount(), 0);
    QTest::keyClick(&window(), Qt::Key_Escape);
    EXPECT_FALSE(window().isVisible());
}

// "Pix" follows the method; choosing one settles the current fine with it; the charge is for
// the footer's total, after the question.
TEST_F(FinesWindowTest, TheMethodSettlesTheCurrentRowAndPixChargesTheTotal) {
    chooseMethod(1);
    EXPECT_TRUE(test::byName<QPushButton>(&window(), "pix")->isEnabled());
    EXPECT_EQ(fineColumns(m_domCasmurro), "150|0|13/03/2024|MARIA|Pix|NULL");
    grid()->setCurrentIndex(grid()->model()->index(2, 0));
    test::byName<QDoubleSpinBox>(&window(), "discount")->setValue(0.5);
    click(&window(), "settleWithDiscount");
    EXPECT_EQ(fineColumns(m_cortico), "150|50|13/03/2024|MARIA|Pix|NULL");
    EXPECT_EQ(test::byName<QLabel>(&window(), "paidTotal")->text(), "3,00");

    prompts().queueAnswer(true);
    click(&window(), "pix");
    EXPECT_EQ(takeShown(),
              QStringList{"Confirmação|Deseja realmente gerar um Pix de 3 para:\rANA LÚCIA"});
    ASSERT_EQ(m_charges.size(), 1);
    EXPECT_EQ(m_charges[0].cents, 300);
    EXPECT_EQ(m_charges[0].payerType, "A");
    EXPECT_EQ(m_charges[0].payerCode, 501);
    EXPECT_TRUE(window().isVisible()); // the window waits for no payment

    chooseMethod(0);
    EXPECT_FALSE(test::byName<QPushButton>(&window(), "pix")->isEnabled());
    EXPECT_EQ(fineColumns(m_cortico), "150|50|13/03/2024|MARIA|Dinheiro|NULL");
}

// A note typed in the grid is stored, settling its row, when the operator moves to another row.
TEST_F(FinesWindowTest, ANoteTypedInTheGridSettlesItsRowWhenLeft) {
    const QModelIndex note = grid()->model()->index(1, FinesModel::ObservacaoColumn);
    grid()->setCurrentIndex(note);
    grid()->edit(note);
    auto* editor = grid()->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, "ISENTO PELA DIRETORIA");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the grid commits a typed cell once back in its event loop
    EXPECT_EQ(fineColumns(m_iracema), "0|0|NULL|NULL|NULL|NULL");
    EXPECT_TRUE(test::byName<QWidget>(&window(), "post")->isEnabled());
    grid()->setCurrentIndex(grid()->model()->index(0, 0));
    EXPECT_EQ(fineColumns(m_iracema), "30|0|13/03/2024|MARIA|NULL|ISENTO PELA DIRETORIA");
    EXPECT_EQ(grid()->model()->index(1, FinesModel::DataPagamentoColumn).data().toString(),
              "13/03/2024");
    click(&window(), "confirm");
    EXPECT_FALSE(window().isVisible());
}

// A fine whose title another program deleted is still listed and paid: the desk goes on counting
// it against the patron.
TEST_F(FinesWindowTest, AFineWhoseTitleIsGoneIsListedAndPaid) {
    m_db->execute("delete from bib_titulo where CodigoTitulo = 101");
    m_window = std::make_unique<FinesWindow>(session(), [](const PixChargeRequest&) {});
    ASSERT_TRUE(m_window->start());
    m_window->setPatron(1, "501");
    ASSERT_EQ(grid()->model()->rowCount(), 3);
    EXPECT_EQ(grid()->model()->index(1, 0).data().toInt(), 1011);
    EXPECT_EQ(grid()->model()->index(1, 1).data().toString(), "");
    grid()->setCurrentIndex(grid()->model()->index(1, 0));
    click(&window(), "settle");
    EXPECT_EQ(fineColumns(m_iracema), "30|0|13/03/2024|MARIA|Dinheiro|NULL");
}

// --- At the loan desk -------------------------------------------------------------------------

// ANA LÚCIA brought DOM CASMURRO back late. The desk opens the fines window for her, she pays in
// cash, the operator confirms; the desk shows her again and she may borrow.
class FinesAtTheDeskTest : public LoanDeskFixture {
protected:
    void SetUp() override {
        LoanDeskFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The desk's PIX charges go to a fake payment service sharing the workstation's key.
        session().connection.setValue(QString::fromLatin1(PixService::keySetting), pixKey);
        m_serviceDb = openOtherWorkstation();
        m_service = std::make_unique<FakePixService>(*m_serviceDb, pixKey, today());
        m_db->execute("update fbanco set api_server=:url", {{"url", m_service->baseUrl()}});
        m_desk = std::make_unique<LoanDeskWindow>(session());
        m_desk->setFinesOpener([this](QWidget* parent, int kind, const QString& code) {
            FinesWindow::open(session(), parent, kind, code,
                              [this, parent](const PixChargeRequest& request) {
                                  PixChargeWindow::open(session(), parent, request);
                              });
        });
        ASSERT_TRUE(m_desk->start());
        m_desk->show();
    }
    void TearDown() override {
        m_desk.reset();
        m_service.reset();
        m_serviceDb.reset();
        LoanDeskFixture::TearDown();
    }

    static constexpr const char* pixKey = "ChaveTeste2026";

    void loadAnaLucia() {
        auto* code = test::byName<QLineEdit>(m_desk.get(), "code");
        QTest::keyClicks(code, "501");
        QTest::keyClick(code, Qt::Key_Return);
        ASSERT_EQ(test::byName<QLabel>(m_desk.get(), "patron")->text(), "ANA LÚCIA - 6A");
    }
    void lendIracema() {
        auto* copy = test::byName<QLineEdit>(m_desk.get(), "accessionNumber");
        QTest::keyClicks(copy, "1011");
        QTest::keyClick(copy, Qt::Key_Return);
    }
    // Pays the one fine shown in cash and confirms.
    static void payInCash(FinesWindow* fines) {
        EXPECT_EQ(fines->windowTitle(), ".::. Multas - ANA LÚCIA");
        EXPECT_EQ(fines->ledger().rows().size(), 1);
        click(fines, "settle");
        click(fines, "confirm");
    }
    // Every loan of ANA LÚCIA: copy, return day, fine, paid, day paid, operator, method.
    QStringList ledger() {
        QStringList rows;
        QSqlQuery q = m_db->exec(
            "select CodigoTombo, DataDevolucao, ValorMulta, ValorPago, DataPagamento, UMulta, "
            "meio_pag from bib_retirada where CodigoUsuario = 501 and CodigoTipoUsuario = 1 "
            "order by CodigoRetirada");
        while (q.next())
            rows << QStringList{q.value(0).toString(),
                                asDate(q.value(1)).toString("dd/MM/yyyy"),
                                QString::number(q.value(2).toDouble(), 'f', 2),
                                QString::number(q.value(3).toDouble(), 'f', 2),
                                asDate(q.value(4)).toString("dd/MM/yyyy"),
                                q.value(5).toString(),
                                q.value(6).toString()}
                        .join("|");
        return rows;
    }

    std::unique_ptr<LoanDeskWindow> m_desk;
    std::unique_ptr<Database> m_serviceDb;
    std::unique_ptr<FakePixService> m_service;
};

TEST_F(FinesAtTheDeskTest, MultasSettlesTheFineAndThePatronBorrowsAgain) {
    lendReturned(1001, 1, studentFined, {2024, 3, 1}, today(), 0, 1.5);
    loadAnaLucia();
    lendIracema();
    EXPECT_EQ(takeShown(),
              QStringList{"- LIMITES -|Exemplares com Multa em aberto para este Usuário: 1"});
    EXPECT_EQ(m_desk->newLoans()->rowCount(), 0);

    whenShown<FinesWindow>(payInCash);
    click(m_desk.get(), "fines");

    EXPECT_EQ(test::byName<QLabel>(m_desk.get(), "patron")->text(), "ANA LÚCIA - 6A");
    lendIracema();
    EXPECT_TRUE(takeShown().isEmpty());
    EXPECT_EQ(m_desk->newLoans()->rowCount(), 1);
    EXPECT_EQ(ledger(), (QStringList{"1001|13/03/2024|1.50|1.50|13/03/2024|MARIA|Dinheiro",
                                     "1011||0.00|0.00|||"}));
}

TEST_F(FinesAtTheDeskTest, TheFinesQuestionAfterF9OpensTheWindowForTheLateReturn) {
    lend(1001, 1, studentFined, {2024, 3, 1}, {2024, 3, 8}, studentWeek);
    loadAnaLucia();
    // Returned three working days late at R$ 0,50 a day.
    m_desk->currentLoans()->setData(
        m_desk->currentLoans()->index(0, CurrentLoansModel::DevolColumn), Qt::Checked,
        Qt::CheckStateRole);
    prompts().queueAnswer(true);
    whenShown<FinesWindow>(payInCash);
    click(m_desk.get(), "confirm");
    EXPECT_EQ(takeShown(), QStringList{"- MULTAS -|Deseja Quitar a(s) Multa(s) agora?"});

    EXPECT_EQ(test::byName<QLabel>(m_desk.get(), "patron")->text(), "ANA LÚCIA - 6A");
    lendIracema();
    EXPECT_TRUE(takeShown().isEmpty());
    EXPECT_EQ(ledger(), (QStringList{"1001|13/03/2024|1.50|1.50|13/03/2024|MARIA|Dinheiro",
                                     "1011||0.00|0.00|||"}));
}

// Two late returns: one fine paid in cash, the other by PIX through the payment service, then
// confirmed. The ledger and the charge hold exactly that (the charge is for the PIX fine only),
// and the patron borrows again.
TEST_F(FinesAtTheDeskTest, OneFineInCashOneByPixAndThePatronBorrowsAgain) {
    lendReturned(1001, 1, studentFined, {2024, 3, 1}, today(), 0, 1.5);
    lendReturned(1002, 1, studentFined, {2024, 3, 2}, today(), 0, 2.0);
    loadAnaLucia();
    bool registered = false;
    whenShown<FinesWindow>([this, &registered](FinesWindow* fines) {
        auto* grid = test::byName<QTableView>(fines, "fines");
        ASSERT_EQ(grid->model()->rowCount(), 2);
        grid->setCurrentIndex(grid->model()->index(0, 0));
        click(fines, "settle");
        grid->setCurrentIndex(grid->model()->index(1, 0));
        auto* method = test::byName<QComboBox>(fines, "method");
        method->setCurrentIndex(1);
        emit method->activated(1);
        prompts().queueAnswer(true);
        whenShown<PixChargeWindow>([&registered](PixChargeWindow* pix) {
            registered = QTest::qWaitFor(
                [pix] { return !pix->qrImage().isNull() && !pix->polling(); }, 10000);
            pix->close();
        });
        click(fines, "pix");
        click(fines, "confirm");
    });
    click(m_desk.get(), "fines");
    EXPECT_TRUE(registered);

    EXPECT_EQ(ledger(), (QStringList{"1001|13/03/2024|1.50|1.50|13/03/2024|MARIA|Dinheiro",
                                     "1002|13/03/2024|2.00|2.00|13/03/2024|MARIA|Pix"}));
    QSqlQuery charge = m_db->exec("select CodigoUsuario, tipo, valor, evento, txid, pix from fpix");
    ASSERT_TRUE(charge.next());
    EXPECT_EQ(charge.value(0).toInt(), studentFined);
    EXPECT_EQ(charge.value(1).toString(), "A");
    // The fine paid in cash is not charged again.
    EXPECT_EQ(qRound(charge.value(2).toDouble() * 100), 200);
    EXPECT_EQ(charge.value(3).toString(), "Multa Biblioteca");
    EXPECT_FALSE(charge.value(4).toString().isEmpty());
    EXPECT_FALSE(charge.value(5).toString().isEmpty());
    EXPECT_FALSE(charge.next());

    lendIracema();
    EXPECT_EQ(m_desk->newLoans()->rowCount(), 1);
}
