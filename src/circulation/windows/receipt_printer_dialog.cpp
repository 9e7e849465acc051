/*
 * Builds the modal settings window for the receipt printer and moves its values between the
 * widgets and ReceiptPrinterSettings. The constructor reads the stored settings and passes them to
 * showSettings, and "Confirmar" collects the widgets through shownSettings and writes them back.
 * The mode radio buttons decide which target box is visible and which path "Teste" takes.
 * testOnPort decodes the six control-code boxes and writes directTestText to the port.
 * testOnPrinter lays out testReport and prints it on the chosen printer. Errors from either path
 * are shown through the session's prompter and make printTest return false.
 */
#include "circulation/windows/receipt_printer_dialog.h"

#include "circulation/receipts/roll_elements.h"
#include "common/text_routines.h"
#include "core/session.h"
#include "reports/engine/layout.h"
#include "reports/engine/output.h"
#include "reports/engine/report_error.h"
#include "ui/enter_moves_focus.h"
#include "ui/text_boxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace nuvo {

namespace {

// Each control-code box is narrow, carries the setting's name as its object name, and passes focus
// on Enter like the other boxes; Qt's parent ownership frees it with the group box.
QLineEdit* codeBox(const QString& name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaximumWidth(90);
    enterMovesToNextBox(box);
    return box;
}

} // namespace

ReceiptPrinterDialog::ReceiptPrinterDialog(Session& session, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("ReceiptPrinterDialog"));
    setWindowTitle(QStringLiteral("Config. Mini Impressora"));

    auto* modeBox = new QGroupBox(QStringLiteral("Modo de Comunicação:"), this);
    m_direct = new QRadioButton(QStringLiteral("Direto na Porta"), modeBox);
    m_direct->setObjectName(QStringLiteral("direct"));
    m_spool = new QRadioButton(QStringLiteral("Spool do Windows"), modeBox);
    m_spool->setObjectName(QStringLiteral("spool"));
    auto* modeLayout = new QHBoxLayout(modeBox);
    modeLayout->addWidget(m_direct);
    modeLayout->addWidget(m_spool);
    // Only the direct button is connected: the two radios share a group box and are
    // auto-exclusive, so choosing spool also unchecks direct and still emits toggled.
    connect(m_direct, &QRadioButton::toggled, this, &ReceiptPrinterDialog::modeChanged);

    m_portLabel = new QLabel(QStringLiteral("Porta:"), this);

    m_portLabel->setObjectName(QStringLiteral("portLabel"));
    m_port = new QLineEdit(this);
    m_port->setObjectName(QStringLiteral("recibo_porta"));
    enterMovesToNextBox(m_port);
#ifdef Q_OS_WIN
    // Port and file names ignore letter case there; elsewhere they would stop working.
    forceUpperCase(m_port);
#endif
    m_printer = new QComboBox(this);
    m_printer->setObjectName(QStringLiteral("recibo_imp"));
    // The list is filled once here; a saved printer missing from it is added later by
    // showSettings.
    m_printer->addItems(printerChoices());
    auto* target = new QHBoxLayout;
    target->addWidget(m_portLabel);
    target->addWidget(m_port, 1);
    target->addWidget(m_printer, 1);

    auto* codes = new QGroupBox(QStringLiteral(" Comandos ESC da Impresssora "), this);
    m_boldOn = codeBox(QStringLiteral("recibo_i_negrito"), codes);
    m_boldOff = codeBox(QStringLiteral("recibo_f_negrito"), codes);
    m_condensedOn = codeBox(QStringLiteral("recibo_i_condensado"), codes);
    m_condensedOff = codeBox(QStringLiteral("recibo_f_condensado"), codes);
    m_normal = codeBox(QStringLiteral("recibo_normal"), codes);
    m_cut = codeBox(QStringLiteral("recibo_corte"), codes);
    auto* codesLayout = new QGridLayout(codes);
    codesLayout->addWidget(new QLabel(QStringLiteral("Negrito:"), codes), 0, 0);
    codesLayout->addWidget(m_boldOn, 0, 1);
    codesLayout->addWidget(m_boldOff, 0, 2);
    codesLayout->addWidget(new QLabel(QStringLiteral("Condensado:"), codes), 1, 0);
    codesLayout->addWidget(m_condensedOn, 1, 1);
    codesLayout->addWidget(m_condensedOff, 1, 2);
    codesLayout->addWidget(new QLabel(QStringLiteral("Normal:"), codes), 2, 0);
    codesLayout->addWidget(m_normal, 2, 1);
    codesLayout->addWidget(new QLabel(QStringLiteral("Corte Papel:"), codes), 3, 0);
    codesLayout->addWidget(m_cut, 3, 1);

    m_noReceipts = new QCheckBox(QStringLiteral("Terminal não vai emitir Recibos"), this);
    m_noReceipts->setObjectName(QStringLiteral("sem_recibo"));
    connect(m_noReceipts, &QCheckBox::toggled, this, &ReceiptPrinterDialog::noReceiptsToggled);

    m_test = new QPushButton(QStringLiteral("Teste"), this);
    m_test->setObjectName(QStringLiteral("test"));
    m_confirm = new QPushButton(QStringLiteral("Confirmar"), this);
    m_confirm->setObjectName(QStringLiteral("confirm"));
    // Without autoDefault a dialog's Enter could press "Teste" or "Confirmar" while the operator
    // only means to move to the next box.
    for (QPushButton* button : {m_test, m_confirm})
        button->setAutoDefault(false);
    connect(m_test, &QPushButton::clicked, this, [this] { printTest(); });
    connect(m_confirm, &QPushButton::clicked, this, &ReceiptPrinterDialog::confirm);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_test);
    buttons->addStretch();
    buttons->addWidget(m_confirm);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(modeBox);
    layout->addLayout(target);
    layout->addWidget(codes);
    layout->addWidget(m_noReceipts);
    layout->addLayout(buttons);
    // A fixed-size layout makes the window follow its contents, so it resizes when modeChanged
    // swaps the port box and the printer list.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Called last, because showSettings touches every widget built above.
    showSettings(ReceiptPrinterSettings::read(
        m_session, QString::fromLatin1(ReceiptPrinterSettings::windowNoReceiptsDefault)));
}

void ReceiptPrinterDialog::open(Session& session, QWidget* parent) {
    // The dialog lives on the stack until exec returns, and the result is ignored: only
    // "Confirmar" writes anything, so closing the window any other way discards the edits.
    ReceiptPrinterDialog window(session, parent);
    window.exec();
}

QStringList ReceiptPrinterDialog::printerChoices() {
    return QStringList{QStringLiteral("Default")} + QPrinterInfo::availablePrinterNames();
}

QString ReceiptPrinterDialog::noReceiptsFile() const {
    // The file sits beside the session's ini file; for example, an ini at C:/app/nuvo.ini gives
    // C:\app\recibo.txt on Windows, with native separators as the port box shows them.
    return QDir::toNativeSeparators(
        QFileInfo(m_session.ini.path()).dir().filePath(QStringLiteral("recibo.txt")));
}

void ReceiptPrinterDialog::showSettings(const ReceiptPrinterSettings& settings) {
    (settings.direct() ? m_direct : m_spool)->setChecked(true);
    // Needed because checking spool while direct was already unchecked emits no toggled from
    // m_direct, so the label and the visible box would otherwise stay wrong.
    modeChanged();
    m_port->setText(settings.recibo_porta);
    // A printer no longer installed stays chosen until the operator picks another.
    if (m_printer->findText(settings.recibo_imp) < 0)
        m_printer->addItem(settings.recibo_imp);
    m_printer->setCurrentText(settings.recibo_imp);
    m_boldOn->setText(settings.recibo_i_negrito);
    m_boldOff->setText(settings.recibo_f_negrito);
    m_condensedOn->setText(settings.recibo_i_condensado);
    m_condensedOff->setText(settings.recibo_f_condensado);
    m_normal->setText(settings.recibo_normal);
    m_cut->setText(settings.recibo_corte);
    // Blocking signals keeps noReceiptsToggled from running, since it would force direct mode and
    // overwrite the stored port with noReceiptsFile.
    const QSignalBlocker quiet(m_noReceipts);
    // Any stored value other than "0", an empty one included, shows the box ticked.
    m_noReceipts->setChecked(settings.sem_recibo != QLatin1String("0"));
}

ReceiptPrinterSettings ReceiptPrinterDialog::shownSettings() const {
    ReceiptPrinterSettings settings;
    settings.recibo_porta = m_port->text();
    settings.recibo_imp = m_printer->currentText();
    // The mode is stored as "direto" or "win"; both the port and the printer are saved whichever
    // one is hidden.
    settings.recibo_modo = m_direct->isChecked() ? QStringLiteral("direto") : QStringLiteral("win");
    settings.sem_recibo = m_noReceipts->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    settings.recibo_i_negrito = m_boldOn->text();
    settings.recibo_f_negrito = m_boldOff->text();
    settings.recibo_i_condensado = m_condensedOn->text();
    settings.recibo_f_condensado = m_condensedOff->text();
    settings.recibo_normal = m_normal->text();
    settings.recibo_corte = m_cut->text();
    return settings;
}

void ReceiptPrinterDialog::modeChanged() {
    const bool direct = m_direct->isChecked();
    m_portLabel->setText(direct ? QStringLiteral("Porta:") : QStringLiteral("Impressora:"));
    // The label is shared: it names the port in direct mode and the printer in spool mode.
    m_port->setVisible(direct);
    m_printer->setVisible(!direct);
}

void ReceiptPrinterDialog::noReceiptsToggled(bool ticked) {
    // Unticking changes nothing else; ticking switches to direct mode and replaces whatever port
    // was typed with the file path.
    if (!ticked)
        return;
    m_direct->setChecked(true);
    m_port->setText(noReceiptsFile());
}

void ReceiptPrinterDialog::confirm() {
    // Writes what the widgets show, including the box of the inactive mode, and only then closes.
    shownSettings().write(m_session);
    accept();
}

bool ReceiptPrinterDialog::printTest() {
    // The test uses the values on screen, not the stored ones, so edits can be tried before
    // "Confirmar".
    return m_direct->isChecked() ? testOnPort() : testOnPrinter();
}

// Every line ends in CR LF. The text is one heading, three rounds of four styled lines with each
// style turned off again, three empty lines to feed paper, and the cut code: 17 lines in all. With
// every code empty, only the plain labels remain.
QString ReceiptPrinterDialog::directTestText(const ReceiptCodes& codes) {
    QString text;
    const auto line = [&text](const QString& content) { text += content + QStringLiteral("\r\n"); };
    line(QStringLiteral("Nuvo - AUTOMACAO RECIBOS"));
    for (int i = 0; i < 3; ++i) {
        line(codes.normal + QStringLiteral("NORMAL"));
        line(codes.normal + codes.bold + QStringLiteral("NORMAL NEGRITO") + codes.unbold);
        line(codes.condensed + QStringLiteral("CONDENSADO") + codes.uncondensed);
        line(codes.condensed + codes.bold + QStringLiteral("CONDENSADO NEGRITO") + codes.unbold +
             codes.uncondensed);
    }
    for (int i = 0; i < 3; ++i)
        line({});
    line(codes.cut);
    return text;
}

bool ReceiptPrinterDialog::testOnPort() {
    try {
        ReceiptCodes codes;
        // All six boxes are decoded before anything is written, so one invalid code raises
        // CharCodeError and nothing reaches the port.
        codes.normal = DecodeCharCodes(m_normal->text());
        codes.bold = DecodeCharCodes(m_boldOn->text());
        codes.unbold = DecodeCharCodes(m_boldOff->text());
        codes.condensed = DecodeCharCodes(m_condensedOn->text());
        codes.uncondensed = DecodeCharCodes(m_condensedOff->text());
        codes.cut = DecodeCharCodes(m_cut->text());
        // A port that cannot be written raises ReceiptPortError, shown below in the same way.
        writeReceiptPort(m_port->text(), directTestText(codes));
        return true;
    } catch (const CharCodeError& e) {
        m_session.prompter().error(QStringLiteral("Código de controle da impressora inválido: ") +
                                   e.message());
    } catch (const ReceiptPortError& e) {
        m_session.prompter().error(e.message());
    }
    return false;
}

report::Report ReceiptPrinterDialog::testReport() {
    using namespace report;
    Report r = roll::receipt(QStringLiteral("Teste"), 60);
    // Five repeated lines plus the end marker give six elements, so the title band is 5 × 6 = 30
    // high. Element i sits at y = 5i and is 4.5 high, leaving a 0.5 gap between lines.
    QStringList lines(5, QStringLiteral("TESTE TESTE TESTE TESTE"));
    lines << QStringLiteral("---- FIM ----");
    r.title.height = 5 * lines.size();
    for (int i = 0; i < lines.size(); ++i) {
        Element e;
        e.text = lines[i];
        e.x = 1;
        e.y = 5 * i;
        e.width = 74;
        e.height = 4.5;
        e.font = FontSpec{QStringLiteral("Arial Narrow"), 10};
        r.title.elements << e;
    }
    return r;
}

bool ReceiptPrinterDialog::testOnPrinter() {
    try {
        report::PrintOptions options;
        options.printerName = m_printer->currentText();
        // Lays out with default options and prints on the named printer; "Default" is passed
        // through as it is shown in the list.
        report::printReport(report::layoutReport(testReport(), {}), options);
        return true;
    } catch (const report::ReportError& e) {
        m_session.prompter().error(e.text());
    }
    return false;
}

} // namespace nuvo
