/*
 * Tests the receipt printer settings dialog against a test session. Each test seeds "config" ini
 * values, builds the dialog, and finds its child widgets by object name. It then reads or changes
 * those widgets and checks what was stored or printed. Because widgets are looked up by name,
 * renaming one in the dialog breaks these tests. Confirming writes every setting back to the ini,
 * while the test button only sends the typed codes to the port. One test also uses RawReceipt to
 * show that the desk prints nothing until "sem_recibo" has been written.
 */
#include "receipts_fixture.h"

#include "circulation/receipts/raw_receipt.h"
#include "circulation/windows/receipt_printer_dialog.h"
#include "reports/engine/layout.h"
#include "support/find_by_name.h"
#include "support/session_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace nuvo;
using nuvo::test::fixtureBytes;

class ReceiptPrinterDialogTest : public nuvo::test::SessionTest {
protected:
    // Reads the "config" section with "(nenhum)" as the fallback, so a key that was never written
    // differs from one stored as empty text.
    QString ini(const QString& key) { return session().iniValue("config", key, "(nenhum)"); }
    // A file that cannot be opened gives an empty array, so a missing output shows up as a failed
    // comparison rather than an error.
    QByteArray fileBytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(ReceiptPrinterDialogTest, ANewWorkstationShowsTheDefaults) {
    ReceiptPrinterDialog window(session());
    EXPECT_EQ(window.windowTitle(), "Config. Mini Impressora");
    EXPECT_TRUE(test::byName<QRadioButton>(&window, "direct")->isChecked());
    EXPECT_EQ(test::byName<QLabel>(&window, "portLabel")->text(), "Porta:");
    EXPECT_FALSE(test::byName<QLineEdit>(&window, "recibo_porta")->isHidden());
    // In direct mode the port editor is shown and the printer combo hidden; the label text follows
    // the mode.
    EXPECT_TRUE(test::byName<QComboBox>(&window, "recibo_imp")->isHidden());
    EXPECT_EQ(test::byName<QLineEdit>(&window, "recibo_porta")->text(), "LPT1");
    EXPECT_EQ(test::byName<QComboBox>(&window, "recibo_imp")->currentText(), "Default");
    EXPECT_EQ(test::byName<QLineEdit>(&window, "recibo_i_negrito")->text(), "#27#69");
    EXPECT_EQ(test::byName<QLineEdit>(&window, "recibo_f_negrito")->text(), "#27#70");
    EXPECT_EQ(test::byName<QLineEdit>(&window, "recibo_i_condensado")->text(), "#27#15");
    EXPECT_EQ(test::byName<QLineEdit>(&window, "recibo_f_condensado")->text(), "#27#18");
    EXPECT_EQ(test::byName<QLineEdit>(&window, "recibo_normal")->text(), "#27#80");
    EXPECT_EQ(test::byName<QLineEdit>(&window, "recibo_corte")->text(), "#27#119");
    EXPECT_FALSE(test::byName<QCheckBox>(&window, "sem_recibo")->isChecked());
    // The list of printer choices starts with "Default", which is also what the combo shows when
    // nothing is stored.
    EXPECT_EQ(ReceiptPrinterDialog::printerChoices().first(), "Default");
}

TEST_F(ReceiptPrinterDialogTest, StoredSettingsAreShown) {
    session().setIniValue("config", "recibo_modo", "win");
    session().setIniValue("config", "recibo_imp", "HP BALCAO");
    session().setIniValue("config", "recibo_porta", "COM2");
    session().setIniValue("config", "recibo_corte", "#29#86#1");
    session().setIniValue("config", "sem_recibo", "2"); // anything but "0" prints nothing
    ReceiptPrinterDialog window(session());
    // A stored mode of "win" selects the spool button, which shows the combo and hides the port
    // editor.
    EXPECT_TRUE(test::byName<QRadioButton>(&window, "spool")->isChecked());
    EXPECT_EQ(test::byName<QLabel>(&window, "portLabel")->text(), "Impressora:");
    EXPECT_TRUE(test::byName<QLineEdit>(&window, "recibo_porta")->isHidden());
    EXPECT_FALSE(test::byName<QComboBox>(&window, "recibo_imp")->isHidden());
    EXPECT_EQ(test::byName<QComboBox>(&window, "recibo_imp")->currentText(), "HP BALCAO");
    // The hidden port editor still holds the stored value, so switching back to direct keeps it.
    EXPECT_EQ(test::byName<QLineEdit>(&window, "recibo_porta")->text(), "COM2");
    EXPECT_EQ(test::byName<QLineEdit>(&window, "recibo_corte")->text(), "#29#86#1");
    EXPECT_TRUE(test::byName<QCheckBox>(&window, "sem_recibo")->isChecked());

    // Clicking direct swaps the label and the visible field right away, without reopening the
    // dialog.
    test::byName<QRadioButton>(&window, "direct")->click();
    EXPECT_EQ(test::byName<QLabel>(&window, "portLabel")->text(), "Porta:");
    EXPECT_FALSE(test::byName<QLineEdit>(&window, "recibo_porta")->isHidden());
}

TEST_F(ReceiptPrinterDialogTest, ConfirmarStoresEverySettingAndCloses) {
    ReceiptPrinterDialog window(session());
    test::byName<QLineEdit>(&window, "recibo_porta")->setText("/dev/usb/lp0");
    test::byName<QRadioButton>(&window, "spool")->setChecked(true);
    test::byName<QLineEdit>(&window, "recibo_normal")->setText("#27#64");
    test::byName<QLineEdit>(&window, "recibo_corte")->setText("#29#86#1");
    test::byName<QPushButton>(&window, "confirm")->click();
    // The confirm button accepts the dialog as well as storing the settings.
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(ini("recibo_porta"), "/dev/usb/lp0");
    // The combo was never touched, so its "Default" entry is what gets stored.
    EXPECT_EQ(ini("recibo_imp"), "Default");
    // The spool button is stored as "win".
    EXPECT_EQ(ini("recibo_modo"), "win");
    // An unticked box is stored as "0".
    EXPECT_EQ(ini("sem_recibo"), "0");
    EXPECT_EQ(ini("recibo_i_negrito"), "#27#69");
    EXPECT_EQ(ini("recibo_f_negrito"), "#27#70");
    EXPECT_EQ(ini("recibo_i_condensado"), "#27#15");
    EXPECT_EQ(ini("recibo_f_condensado"), "#27#18");
    EXPECT_EQ(ini("recibo_normal"), "#27#64");
    EXPECT_EQ(ini("recibo_corte"), "#29#86#1");
}

TEST_F(ReceiptPrinterDialogTest, ConfirmingOnceStartsTheDesksReceipts) {
    ReceiptContent content;
    content.copies = 1;
    content.patronCode = "501";
    // A fixed time keeps the printed content the same on every run.
    content.now = QDateTime(QDate(2024, 3, 13), QTime(9, 0));
    const QString port = tempPath("recibo.txt");
    session().setIniValue("config", "recibo_porta", port);
    const auto print = [&] { RawReceipt(session(), [](int) {}).print(content); };

    print(); // no "sem_recibo" yet: the desk prints nothing
    EXPECT_FALSE(QFile::exists(port));
    ReceiptPrinterDialog window(session());
    EXPECT_FALSE(test::byName<QCheckBox>(&window, "sem_recibo")->isChecked());
    // Calling confirm() directly writes "sem_recibo" as "0", and after that the same print call
    // creates the port file.
    window.confirm();
    EXPECT_EQ(ini("sem_recibo"), "0");
    print();
    EXPECT_TRUE(QFile::exists(port));
}

TEST_F(ReceiptPrinterDialogTest, TickingNoReceiptsSendsDirectPrintingToAFile) {
    session().setIniValue("config", "recibo_modo", "win");
    ReceiptPrinterDialog window(session());
    // Ticking the box switches to direct mode and points the port at a temp file, even though the
    // stored mode was "win".
    test::byName<QCheckBox>(&window, "sem_recibo")->click();
    EXPECT_TRUE(test::byName<QRadioButton>(&window, "direct")->isChecked());
    EXPECT_EQ(test::byName<QLineEdit>(&window, "recibo_porta")->text(),
              tempPath("nuvo/recibo.txt"));
    window.confirm();
    EXPECT_EQ(ini("sem_recibo"), "1");
    // Direct mode is stored as "direto".
    EXPECT_EQ(ini("recibo_modo"), "direto");
    EXPECT_EQ(ini("recibo_porta"), tempPath("nuvo/recibo.txt"));
}

TEST_F(ReceiptPrinterDialogTest, TesteOnThePortExercisesTheCodesAsTyped) {
    ReceiptPrinterDialog window(session());
    const QString port = tempPath("teste.txt");
    test::byName<QLineEdit>(&window, "recibo_porta")->setText(port);
    test::byName<QLineEdit>(&window, "recibo_corte")->setText("#29#86#1"); // not yet confirmed
    // The test uses the codes as currently typed, including the unconfirmed cut code, and the
    // output must match the fixture byte for byte.
    test::byName<QPushButton>(&window, "test")->click();
    EXPECT_EQ(fileBytes(port), fixtureBytes("mini_impressora_teste.bin"));
    // A successful test shows no prompt.
    EXPECT_TRUE(prompts().shown().isEmpty());
    // The "(nenhum)" fallback proves the typed cut code was never stored.
    EXPECT_EQ(ini("recibo_corte"), "(nenhum)");
}

TEST_F(ReceiptPrinterDialogTest, TesteReportsACodeOrPortThatFails) {
    ReceiptPrinterDialog window(session());
    test::byName<QLineEdit>(&window, "recibo_porta")->setText(tempPath("teste.txt"));
    // "#AB" is not a valid code, so printTest returns false and prompts before any file is opened.
    test::byName<QLineEdit>(&window, "recibo_i_negrito")->setText("#AB");
    EXPECT_FALSE(window.printTest());
    EXPECT_TRUE(prompts().lastText().startsWith("Código de controle da impressora inválido: "));
    EXPECT_FALSE(QFile::exists(tempPath("teste.txt")));

    test::byName<QLineEdit>(&window, "recibo_i_negrito")->setText("#27#69");
    // With a folder that does not exist, opening the port fails and the prompt starts with the
    // path.
    test::byName<QLineEdit>(&window, "recibo_porta")->setText(tempPath("sem-pasta/teste.txt"));
    EXPECT_FALSE(window.printTest());
    EXPECT_TRUE(prompts().lastText().startsWith(tempPath("sem-pasta/teste.txt")));
}

TEST_F(ReceiptPrinterDialogTest, TesteThroughTheSpoolerPrintsTheTestPage) {
    // Laid out with no parameters, the test report fills one page: five repeated lines, then the
    // end marker.
    const report::LaidOutReport laid = report::layoutReport(ReceiptPrinterDialog::testReport(), {});
    ASSERT_EQ(laid.pages.size(), 1);
    EXPECT_EQ(laid.pages[0].texts(),
              (QStringList(5, "TESTE TESTE TESTE TESTE") << "---- FIM ----"));

    session().setIniValue("config", "recibo_modo", "win");
    // A printer name that does not exist makes the spooled test fail with exactly one prompt.
    session().setIniValue("config", "recibo_imp", "IMPRESSORA QUE NAO EXISTE");
    ReceiptPrinterDialog window(session());
    EXPECT_FALSE(window.printTest());
    EXPECT_EQ(prompts().shown().size(), 1);
}
