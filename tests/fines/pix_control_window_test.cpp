/*
 * Tests PixControlWindow, the panel that lists Pix charges and raises new ones. It checks the grid
 * with its footer count and total, the header's column chooser, and the refusals on the new-charge
 * panel. It also checks that a confirmed charge opens PixChargeWindow and that "Atualizar" calls
 * the payment service only for registered charges. SetUp adds student 7 and teacher 8, so names
 * resolve by payer type and a teacher's code can be refused. whenShown intercepts each charge
 * window as it opens, so a test can read its id and close it.
 */
#include "pix_fixture.h"

#include "fines/windows/column_chooser.h"
#include "fines/windows/pix_charge_window.h"
#include "fines/windows/pix_control_window.h"
#include "support/find_by_name.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

using namespace nuvo;
using nuvo::test::whenShown;

class PixControlWindowTest : public nuvo::test::PixFixture {
protected:
    void SetUp() override {
        PixFixture::SetUp();
        // Returns early when the base fixture skipped or failed, before touching m_db.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_db->execute("insert into alu (cod_alu, nome) values (7, 'ANA SOUZA')");
        m_db->execute("insert into prof (cod_prof, nome) values (8, 'PAULO LIMA')");
    }
    // Sets the request timeout to 300 before the window is shown, so any service call it makes
    // runs with that limit.
    std::unique_ptr<PixControlWindow> openWindow() {
        auto window = std::make_unique<PixControlWindow>(session());
        window->setRequestTimeout(300);
        window->show();
        return window;
    }
    static QTableView* grid(PixControlWindow& w) { return test::byName<QTableView>(&w, "charges"); }
    static QString cell(PixControlWindow& w, int row, int column) {
        return grid(w)->model()->index(row, column).data().toString();
    }
    static QString label(PixControlWindow& w, const char* name) {
        return test::byName<QLabel>(&w, name)->text();
    }
    // Sets the text directly, without key events, so validation runs only when "Confirmar" is
    // clicked.
    static void type(PixControlWindow& w, const char* box, const QString& text) {
        test::byName<QLineEdit>(&w, box)->setText(text);
    }
    static void trigger(PixControlWindow& w, const char* action) {
        test::byName<QAction>(&w, action)->trigger();
    }
    // Selecting a row makes it current; "refresh" and "view" act on that row.
    static void select(PixControlWindow& w, int row) { grid(w)->selectRow(row); }
};

// Grid column positions used by the assertions. Column 12, which lies beyond this list, is read
// only for its header.
enum { Id, Tipo, Codigo, Nome, Data, Validade, Valor, Evento, Status };

// Only the library's charges, each payer named by its type, with their count and total.
TEST_F(PixControlWindowTest, ListsTheLibrarysChargesWithNamesCountAndTotal) {
    // The "Mensalidade" charge is left out, leaving two rows. The total is 1234.50 + 2.25 =
    // 1236.75, shown as "1.236,75", and the count is zero-padded to four digits.
    insertCharge(7, "A", "1234.50", day());
    insertCharge(8, "P", "2.25", day(), "ATIVA", "TX2");
    insertCharge(7, "A", "900.00", day(), {}, {}, "Mensalidade");
    auto window = openWindow();
    QAbstractItemModel* model = grid(*window)->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->headerData(Codigo, Qt::Horizontal).toString(), "código");
    EXPECT_EQ(model->headerData(12, Qt::Horizontal).toString(), "data e  hora do pagamento");
    EXPECT_EQ(cell(*window, 0, Nome), "ANA SOUZA");
    EXPECT_EQ(cell(*window, 1, Nome), "PAULO LIMA");
    EXPECT_EQ(cell(*window, 0, Valor), "1.234,50");
    EXPECT_EQ(cell(*window, 0, Data), "14/12/2026");
    EXPECT_EQ(cell(*window, 1, Status), "ATIVA");
    EXPECT_EQ(label(*window, "footerCount"), "0002");
    EXPECT_EQ(label(*window, "footerTotal"), "1.236,75");

    // The operator hides a column from the header's menu.
    std::unique_ptr<QMenu> menu(columnChooserMenu(grid(*window), nullptr));
    // Triggering the same action a second time shows the column again.
    test::byName<QAction>(menu.get(), "nome")->trigger();
    EXPECT_TRUE(grid(*window)->isColumnHidden(Nome));
    test::byName<QAction>(menu.get(), "nome")->trigger();
    EXPECT_FALSE(grid(*window)->isColumnHidden(Nome));
}

// "Confirmar" refuses an empty code, an unknown student and a missing or zero amount, with the
// focus on the box to correct, and records nothing.
TEST_F(PixControlWindowTest, NewChargeRefusesBadCodesAndAmounts) {
    const struct {
        QString code;
        QString value;
        QString message;
        const char* focus;
    } cases[] = {
        {"", "10,00", "Código inválido!", "studentCode"},
        {"999", "10,00", "Código do Estudante Inválido!", "studentCode"},
        {"8", "10,00", "Código do Estudante Inválido!", "studentCode"}, // a teacher's code
        {"7", "", "Valor inválido!", "value"},
        {"7", "0,00", "Valor inválido!", "value"},
        {"7", "-5,00", "Valor inválido!", "value"},
    };
    // "add" opens the new-charge panel, and each refused case leaves it open.
    auto window = openWindow();
    trigger(*window, "add");
    EXPECT_TRUE(test::byName<QWidget>(window.get(), "newChargePanel")->isVisible());
    for (const auto& c : cases) {
        type(*window, "studentCode", c.code);
        type(*window, "value", c.value);
        // Shown messages are cleared before each click, so shownTexts holds only that click's
        // message.
        prompts().clearShown();
        test::byName<QPushButton>(window.get(), "confirm")->click();
        EXPECT_EQ(prompts().shownTexts(), QStringList{c.message}) << c.code.toStdString();
        // The refused box takes the focus: studentCode for code errors, value for amount errors.
        EXPECT_EQ(window->focusWidget(), test::byName<QLineEdit>(window.get(), c.focus))
            << c.message.toStdString();
    }
    EXPECT_TRUE(test::byName<QWidget>(window.get(), "newChargePanel")->isVisible());
    EXPECT_EQ(chargeCount(), 0);
}

// A confirmed charge for a student opens the charge window on it and lists it afterwards;
// declined, nothing happens and the panel stays.
TEST_F(PixControlWindowTest, ConfirmedNewChargeOpensTheChargeWindow) {
    auto window = openWindow();
    trigger(*window, "add");
    type(*window, "studentCode", "7");
    // "12,5" is asked about as 12,50 in the confirmation question.
    type(*window, "value", "12,5");
    // Declining the question records nothing and keeps the panel open.
    prompts().queueAnswer(false);
    test::byName<QPushButton>(window.get(), "confirm")->click();
    EXPECT_EQ(prompts().lastText(), "Deseja realmente gerar um Pix de 12,50 para:\rANA SOUZA");
    EXPECT_EQ(chargeCount(), 0);
    EXPECT_TRUE(test::byName<QWidget>(window.get(), "newChargePanel")->isVisible());

    prompts().queueAnswer(true);
    int shownCharge = 0;
    // Reads the new charge's id and rejects the window, so the modal call returns control to the
    // test.
    whenShown<PixChargeWindow>([&](PixChargeWindow* charge) {
        shownCharge = charge->chargeId();
        charge->reject();
    });
    test::byName<QPushButton>(window.get(), "confirm")->click();
    ASSERT_GT(shownCharge, 0);
    EXPECT_FALSE(test::byName<QWidget>(window.get(), "newChargePanel")->isVisible());
    ASSERT_EQ(grid(*window)->model()->rowCount(), 1);
    EXPECT_EQ(cell(*window, 0, Id), QString::number(shownCharge));
    EXPECT_EQ(cell(*window, 0, Valor), "12,50");
    EXPECT_EQ(cell(*window, 0, Tipo), "A");
    EXPECT_EQ(cell(*window, 0, Evento), "Multa Biblioteca");
    // After a confirmed charge the panel hides and the code box is emptied.
    EXPECT_EQ(test::byName<QLineEdit>(window.get(), "studentCode")->text(), "");

    // "Visualizar" reopens the selected charge.
    int viewed = 0;
    whenShown<PixChargeWindow>([&](PixChargeWindow* charge) {
        viewed = charge->chargeId();
        charge->reject();
    });
    trigger(*window, "view");
    EXPECT_EQ(viewed, shownCharge);
}

// "Atualizar" asks the service for a registered charge's status, shows the answer and keeps
// the row selected; a charge not yet registered is not asked about.
TEST_F(PixControlWindowTest, RefreshAsksOnlyAboutRegisteredCharges) {
    // The first row has no txid, so refresh reports it locally and sends no request.
    insertCharge(7, "A", "5.00", day());
    const int registered = insertCharge(7, "A", "6.00", day(), "ATIVA", "TX6");
    auto window = openWindow();

    select(*window, 0);
    trigger(*window, "refresh");
    EXPECT_EQ(label(*window, "statusText"), "não foi gerado pix ainda");
    // The short wait lets any stray request reach the fake service before checking that none
    // arrived.
    QTest::qWait(100);
    EXPECT_TRUE(service().requests().isEmpty());

    // The expected answer is the status just written to the row.
    m_db->execute("update fpix set status='CONCLUIDA' where id=:id", {{"id", registered}});
    select(*window, 1);
    trigger(*window, "refresh");
    ASSERT_TRUE(waitFor([&] { return label(*window, "statusText") == "CONCLUIDA"; }));
    EXPECT_EQ(service().requests().size(), 1);
    EXPECT_EQ(service().requests().at(0).clearId, "TX6");
    EXPECT_EQ(cell(*window, 1, Status), "CONCLUIDA");
    // The refreshed grid keeps row 1 current.
    EXPECT_EQ(grid(*window)->currentIndex().row(), 1);
    // Refresh must add no log row with this event code.
    EXPECT_EQ(m_db->scalar("select count(*) from log where cod_evento=911").toInt(), 0);
}
