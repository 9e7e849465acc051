#pragma once

#include "circulation/receipt_printer_settings.h"
#include "circulation/receipts/receipt_port.h"
#include "reports/engine/report.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace nuvo {

class Session;

// "Config. Mini Impressora": how this workstation prints its receipts. Raw text straight to a
// port or file ("Direto na Porta") or the banded receipt on an installed printer ("Spool do
// Windows"), the printer control codes of the mini printer, and whether the workstation prints
// loan receipts at all.
class ReceiptPrinterDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReceiptPrinterDialog(Session& session, QWidget* parent = nullptr);

    // "Utilitários" > "Configuração Mini Impressora", modal.
    static void open(Session& session, QWidget* parent);

    // "Confirmar": stores every setting as shown and closes.
    void confirm();
    // "Teste": a test page on the chosen printer, or the control codes exercised on the port.
    // False when it could not be printed, the reason already shown.
    bool printTest();

    // What the test writes to the port with the given codes.
    static QString directTestText(const ReceiptCodes& codes);
    // The test page printed through the spooler.
    static report::Report testReport();
    // Where a workstation that prints no receipts sends what is still printed directly.
    QString noReceiptsFile() const;
    // The printers offered: the installed ones and "Default", the system's default printer.
    static QStringList printerChoices();

private:
    void showSettings(const ReceiptPrinterSettings& settings);
    ReceiptPrinterSettings shownSettings() const;
    void modeChanged();
    void noReceiptsToggled(bool ticked);
    bool testOnPort();
    bool testOnPrinter();

    Session& m_session;
    QRadioButton* m_direct;
    QRadioButton* m_spool;
    QLabel* m_portLabel;
    QLineEdit* m_port;
    QComboBox* m_printer;
    QLineEdit* m_boldOn;
    QLineEdit* m_boldOff;
    QLineEdit* m_condensedOn;
    QLineEdit* m_condensedOff;
    QLineEdit* m_normal;
    QLineEdit* m_cut;
    QCheckBox* m_noReceipts;
    QPushButton* m_test;
    QPushButton* m_confirm;
};

} // namespace nuvo
