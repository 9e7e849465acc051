#include "receipts_fixture.h"

#include "circulation/receipts/raw_receipt.h"
#include "circulation/windows/receipt_printer_dialog.h"
#include "reports/engine/layout.h"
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
    QString ini(const QString& key) { return session().iniValue("config", key, "(nenhum)"); }
    QByteArray fileBytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(ReceiptPrinterDialogTest, ANewWorkstationShowsTheDefaults) {
    ReceiptPrinterDialog window(session());
    EXPECT_EQ(window.windowTitle(), "Config. Mini Impressora");
    EXPECT_TRUE(window.directButton()->isChecked());
    EXPECT_EQ(window.portLabel()->text(), "Porta:");
    EXPECT_FALSE(window.portBox()->isHidden());
    EXPECT_TRUE(window.printerBox()->isHidden());
    EXPECT_EQ(window.portBox()->text(), "LPT1");
    EXPECT_EQ(window.printerBox()->currentText(), "Default");
    EXPECT_EQ(window.boldOnBox()->text(), "#27#69");
    EXPECT_EQ(window.boldOffBox()->text(), "#27#70");
    EXPECT_EQ(window.condensedOnBox()->text(), "#27#15");
    EXPECT_EQ(window.condensedOffBox()->text(), "#27#18");
    EXPECT_EQ(window.normalBox()->text(), "#27#80");
    EXPECT_EQ(window.cutBox()->text(), "#27#119");
    EXPECT_FALSE(window.noReceiptsBox()->isChecked());
    EXPECT_EQ(ReceiptPrinterDialog::printerChoices().first(), "Default");
}

TEST_F(ReceiptPrinterDialogTest, StoredSettingsAreShown) {
    session().setIniValue("config", "recibo_modo", "win");
    session().setIniValue("config", "recibo_imp", "HP BALCAO");
    session().setIniValue("config", "recibo_porta", "COM2");
    session().setIniValue("config", "recibo_corte", "#29#86#1");
    session().setIniValue("config", "sem_recibo", "2"); // anything but "0" prints nothing
    ReceiptPrinterDialog window(session());
    EXPECT_TRUE(window.spoolButton()->isChecked());
    EXPECT_EQ(window.portLabel()->text(), "Impressora:");
    EXPECT_TRUE(window.portBox()->isHidden());
    EXPECT_FALSE(window.printerBox()->isHidden());
    EXPECT_EQ(window.printerBox()->currentText(), "HP BALCAO");
    EXPECT_EQ(window.portBox()->text(), "COM2");
    EXPECT_EQ(window.cutBox()->text(), "#29#86#1");
    EXPECT_TRUE(window.noReceiptsBox()->isChecked());

    window.directButton()->click();
    EXPECT_EQ(window.portLabel()->text(), "Porta:");
    EXPECT_FALSE(window.portBox()->isHidden());
}

TEST_F(ReceiptPrinterDialogTest, ConfirmarStoresEverySettingAndCloses) {
    ReceiptPrinterDialog window(session());
    window.portBox()->setText("/dev/usb/lp0");
    window.spoolButton()->setChecked(true);
    window.normalBox()->setText("#27#64");
    window.cutBox()->setText("#29#86#1");
    window.confirmButton()->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(ini("recibo_porta"), "/dev/usb/lp0");
    EXPECT_EQ(ini("recibo_imp"), "Default");
    EXPECT_EQ(ini("recibo_modo"), "win");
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
    content.now = QDateTime(QDate(2024, 3, 13), QTime(9, 0));
    const QString port = tempPath("recibo.txt");
    session().setIniValue("config", "recibo_porta", port);
    const auto print = [&] { RawReceipt(session(), [](int) {}).print(content); };

    print(); // no "sem_recibo" yet: the desk prints nothing
    EXPECT_FALSE(QFile::exists(port));
    ReceiptPrinterDialog window(session());
    EXPECT_FALSE(window.noReceiptsBox()->isChecked());
    window.confirm();
    EXPECT_EQ(ini("sem_recibo"), "0");
    print();
    EXPECT_TRUE(QFile::exists(port));
}

TEST_F(ReceiptPrinterDialogTest, TickingNoReceiptsSendsDirectPrintingToAFile) {
    session().setIniValue("config", "recibo_modo", "win");
    ReceiptPrinterDialog window(session());
    window.noReceiptsBox()->click();
    EXPECT_TRUE(window.directButton()->isChecked());
    EXPECT_EQ(window.portBox()->text(), tempPath("nuvo/recibo.txt"));
    window.confirm();
    EXPECT_EQ(ini("sem_recibo"), "1");
    EXPECT_EQ(ini("recibo_modo"), "direto");
    EXPECT_EQ(ini("recibo_porta"), tempPath("nuvo/recibo.txt"));
}

TEST_F(ReceiptPrinterDialogTest, TesteOnThePortExercisesTheCodesAsTyped) {
    ReceiptPrinterDialog window(session());
    const QString port = tempPath("teste.txt");
    window.portBox()->setText(port);
    window.cutBox()->setText("#29#86#1"); // not yet confirmed
    window.testButton()->click();
    EXPECT_EQ(fileBytes(port), fixtureBytes("mini_impressora_teste.bin"));
    EXPECT_TRUE(prompts().shown().isEmpty());
    EXPECT_EQ(ini("recibo_corte"), "(nenhum)");
}

TEST_F(ReceiptPrinterDialogTest, TesteReportsACodeOrPortThatFails) {
    ReceiptPrinterDialog window(session());
    window.portBox()->setText(tempPath("teste.txt"));
    window.boldOnBox()->setText("#AB");
    EXPECT_FALSE(window.teste());
    EXPECT_TRUE(
        prompts().lastText().startsWith("Código de controle da impressora inválido: "));
    EXPECT_FALSE(QFile::exists(tempPath("teste.txt")));

    window.boldOnBox()->setText("#27#69");
    window.portBox()->setText(tempPath("sem-pasta/teste.txt"));
    EXPECT_FALSE(window.teste());
    EXPECT_TRUE(prompts().lastText().startsWith(tempPath("sem-pasta/teste.txt")));
}

TEST_F(ReceiptPrinterDialogTest, TesteThroughTheSpoolerPrintsTheTestPage) {
    const report::LaidOutReport laid =
        report::layoutReport(ReceiptPrinterDialog::testReport(), {});
    ASSERT_EQ(laid.pages.size(), 1);
    EXPECT_EQ(laid.pages[0].texts(),
              (QStringList(5, "TESTE TESTE TESTE TESTE") << "---- FIM ----"));

    session().setIniValue("config", "recibo_modo", "win");
    session().setIniValue("config", "recibo_imp", "IMPRESSORA QUE NAO EXISTE");
    ReceiptPrinterDialog window(session());
    EXPECT_FALSE(window.teste());
    EXPECT_EQ(prompts().shown().size(), 1);
}
