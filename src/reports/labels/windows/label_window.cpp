/*
 * Runs the label dialog. The user picks copies by range or typed list, a stored model, how many
 * sheet positions to skip and the printer offsets; Visualizar lays the labels out and shows a
 * preview. The dialog owns a LabelSheet whose temporary table is prepared once, in the
 * constructor, and filled again by each preview, which also rereads the chosen model from the
 * database. The design button hands the current report to the designer opener, whose save callback
 * updates the chosen model or asks for a name and adds one. The offset boxes write the calibration
 * to the settings file on every change.
 */
#include "reports/labels/windows/label_window.h"

#include "core/session.h"
#include "reports/engine/report_error.h"
#include "reports/engine/report_json.h"
#include "reports/labels/label_models.h"
#include "reports/preview/report_preview_window.h"
#include "ui/text_boxes.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <limits>
#include <memory>

namespace nuvo {

namespace {

// The sheet before any model is loaded: A4 with quarter-inch margins.
report::Report blankSheet() {
    report::Report r;
    r.page.paperWidth = 210;
    r.page.paperHeight = 297;
    r.page.margins = {6.35, 6.35, 6.35, 6.35};
    return r;
}

// A number of the digits-only boxes; more digits than a number holds mean the last one there is.
int accessionNumber(const QLineEdit* box) {
    const qlonglong value = box->text().toLongLong();
    // Example: "3000000000" is above the int range and becomes 2147483647.
    return int(qMin<qlonglong>(value, std::numeric_limits<int>::max()));
}

QDoubleSpinBox* offsetBox(const QString& name, double value) {
    auto* box = new QDoubleSpinBox;
    box->setObjectName(name);
    // The range matches the limit LabelCalibration::read clamps to, so any stored offset fits the
    // box.
    box->setRange(-LabelCalibration::limit, LabelCalibration::limit);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(value);
    return box;
}

} // namespace

LabelWindow::LabelWindow(Session& session, QWidget* parent)
    : QDialog(parent), m_session(session), m_sheet(session), m_report(blankSheet()) {
    setWindowTitle(QStringLiteral(":: Etiquetas"));

    auto* selection = new QGroupBox(QStringLiteral("Seleção: "));
    m_byRange = new QRadioButton(QStringLiteral("No Intervalo"));
    m_byRange->setObjectName(QStringLiteral("byRange"));
    m_byRange->setChecked(true);
    m_byList = new QRadioButton(QStringLiteral("Na Lista"));
    m_byList->setObjectName(QStringLiteral("byList"));
    m_first = new QLineEdit;
    m_first->setObjectName(QStringLiteral("firstAccession"));
    acceptDigitsOnly(m_first);
    m_last = new QLineEdit;
    m_last->setObjectName(QStringLiteral("lastAccession"));
    acceptDigitsOnly(m_last);
    m_list = new QLineEdit;
    m_list->setObjectName(QStringLiteral("accessionList"));
    m_list->setEnabled(false);
    auto* selectionForm = new QFormLayout(selection);
    selectionForm->addRow(m_byRange);
    selectionForm->addRow(QStringLiteral("Registro Inicial:"), m_first);
    selectionForm->addRow(QStringLiteral("Registro Final:"), m_last);
    selectionForm->addRow(m_byList);
    selectionForm->addRow(QStringLiteral("Registros Separados por ,"), m_list);
    // Only m_byRange is connected: the two radio buttons share the group box and exclude each
    // other, so any switch between them toggles m_byRange.
    connect(m_byRange, &QRadioButton::toggled, this, &LabelWindow::selectionChanged);

    m_model = new QComboBox;
    m_model->setObjectName(QStringLiteral("model"));
    m_design = new QPushButton;
    m_design->setObjectName(QStringLiteral("designModel"));
    m_design->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_design->setFixedWidth(28);
    m_design->setEnabled(m_session.support_operator);
    connect(m_design, &QPushButton::clicked, this, &LabelWindow::openDesigner);
    m_builtIn = new QPushButton(QStringLiteral("Criar Modelos Padrão"));
    m_builtIn->setObjectName(QStringLiteral("addBuiltInModels"));
    // A supervisor (the support operator signs in as one) may add the built-in models;
    // designing one stays the support operator's.
    m_builtIn->setEnabled(m_session.super_user);
    connect(m_builtIn, &QPushButton::clicked, this, &LabelWindow::addBuiltInModels);
    auto* modelRow = new QHBoxLayout;
    modelRow->addWidget(m_model, 1);
    modelRow->addWidget(m_design);

    m_skip = new QSpinBox;
    m_skip->setObjectName(QStringLiteral("skipCount"));
    m_skip->setRange(0, 999);

    const LabelCalibration calibration = LabelCalibration::read(m_session.ini);
    m_offsetX = offsetBox(QStringLiteral("offsetX"), calibration.x);
    m_offsetY = offsetBox(QStringLiteral("offsetY"), calibration.y);
    // offsetBox sets the value before these connections exist, so showing the stored offsets does
    // not write the settings file back.
    connect(m_offsetX, &QDoubleSpinBox::valueChanged, this, &LabelWindow::saveCalibration);
    connect(m_offsetY, &QDoubleSpinBox::valueChanged, this, &LabelWindow::saveCalibration);
    auto* printer = new QGroupBox(QStringLiteral("Ajuste da Impressora: "));
    auto* printerForm = new QFormLayout(printer);
    printerForm->addRow(QStringLiteral("Deslocamento Horizontal:"), m_offsetX);
    printerForm->addRow(QStringLiteral("Deslocamento Vertical:"), m_offsetY);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Modelo:"), modelRow);
    form->addRow(QStringLiteral("Avanço Inicial de Etiqueta(s)"), m_skip);

    auto* show = new QPushButton(QStringLiteral("Visualizar"));
    show->setObjectName(QStringLiteral("preview"));
    connect(show, &QPushButton::clicked, this, &LabelWindow::preview);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_builtIn);
    buttons->addStretch();
    buttons->addWidget(show);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(selection);
    layout->addLayout(form);
    layout->addWidget(printer);
    layout->addLayout(buttons);

    // A failure to make the table is reported, and the dialog still opens.
    try {
        m_sheet.prepare();
    } catch (const DatabaseError& e) {
        m_session.prompter().error(QStringLiteral("Erro Inesperado:\r") + e.text());
    }
    loadModelNames();
}

LabelWindow::~LabelWindow() = default;

void LabelWindow::open(Session& session, QWidget* parent, const LabelDesignerOpener& designer) {
    LabelWindow window(session, parent);
    window.setDesignerOpener(designer);
    window.exec();
}

void LabelWindow::selectionChanged() {
    const bool range = m_byRange->isChecked();
    m_first->setEnabled(range);
    m_last->setEnabled(range);
    m_list->setEnabled(!range);
}

void LabelWindow::loadModelNames(const QString& current) {
    m_model->clear();
    m_model->addItems(LabelModels(m_session.BASE).names());
    // findText gives -1 for a name not in the list, leaving no model chosen, which layOutLabels
    // then reports.
    m_model->setCurrentIndex(m_model->findText(current));
}

bool LabelWindow::loadChosenModel() {
    const std::optional<LabelModel> model =
        LabelModels(m_session.BASE).find(m_model->currentText());
    // A model deleted elsewhere since the names were loaded is not treated as an error: m_report
    // keeps the last report read, and that is what gets laid out.
    if (!model)
        return true;
    try {
        m_report = report::reportFromJson(model->Template);
        return true;
    } catch (const report::ReportError& e) {
        m_session.prompter().error(
            QStringLiteral("O modelo de etiqueta \"%1\" não pôde ser lido:\r").arg(model->Name) +
            e.text());
        return false;
    }
}

std::optional<report::LaidOutReport> LabelWindow::layOutLabels() {
    LabelSelection selection;
    if (m_byRange->isChecked()) {
        // Empty range boxes or an empty list end here silently; only a missing model or a bad list
        // gets a message.
        if (m_first->text().isEmpty() || m_last->text().isEmpty())
            return std::nullopt;
        selection = LabelSelection::range(accessionNumber(m_first), accessionNumber(m_last));
    } else if (m_list->text().trimmed().isEmpty()) {
        return std::nullopt;
    }
    if (m_model->currentIndex() < 0) {
        m_session.prompter().error(QStringLiteral("Selecione um Modelo de Etiqueta!"));
        return std::nullopt;
    }
    if (m_byList->isChecked()) {
        const AccessionList list = AccessionList::parse(m_list->text());
        if (!list.isValid()) {
            m_session.prompter().error(list.error());
            m_list->setFocus();
            return std::nullopt;
        }
        // The list's intervals become the runs; skipped applies to either kind of selection.
        selection.runs = list.intervals();
    }
    selection.skipped = m_skip->value();
    try {
        // The model is read again on every preview, so a change saved from the designer or
        // elsewhere is used.
        if (!loadChosenModel())
            return std::nullopt;
        return m_sheet.layOut(m_report, selection);
    } catch (const DatabaseError& e) {
        m_session.prompter().error(QStringLiteral("Erro Inesperado:\r") + e.text());
    } catch (const report::ReportError& e) {
        m_session.prompter().error(e.text());
    }
    return std::nullopt;
}

void LabelWindow::preview() {
    if (std::optional<report::LaidOutReport> sheet = layOutLabels())
        report::showPreview(m_session.prompter(), std::move(*sheet), this);
}

void LabelWindow::openDesigner() {
    if (!m_designer || !m_session.support_operator)
        return;
    // The first save of a new model adds it; later saves of the same session write to it.
    auto key = std::make_shared<std::optional<int>>();
    if (m_model->currentIndex() >= 0) {
        const std::optional<LabelModel> model =
            LabelModels(m_session.BASE).find(m_model->currentText());
        // Without a stored model the key stays empty and m_report keeps the last report loaded, so
        // the first save adds a new model.
        if (model) {
            *key = model->cod_template;
            if (!loadChosenModel())
                return;
        }
    }
    m_designer(this, m_report, [this, key](const report::Report& designed) {
        return saveDesigned(designed, *key);
    });
}

bool LabelWindow::saveDesigned(const report::Report& designed, std::optional<int>& model) {
    LabelModels models(m_session.BASE);
    try {
        if (model) {
            if (!models.save(*model, designed)) {
                m_session.prompter().error(
                    QStringLiteral("O modelo de etiqueta foi excluído em outra estação: as "
                                   "alterações não foram gravadas."));
                // Returning false tells the designer the save did not happen.
                return false;
            }
            m_report = designed;
            return true;
        }
        QString name = designed.name;
        if (!m_session.prompter().input(QStringLiteral(":: Etiquetas"),
                                        QStringLiteral("Nome do novo modelo de etiqueta:"), name) ||
            name.trimmed().isEmpty())
            return false;
        // The name is trimmed and cut to 50 characters, and the same string reselects the new
        // model in the combo box.
        model = models.add(name.trimmed().left(50), designed);
        m_report = designed;
        loadModelNames(name.trimmed().left(50));
        return true;
    } catch (const DatabaseError& e) {
        m_session.prompter().error(QStringLiteral("Erro Inesperado:\r") + e.text());
        return false;
    }
}

void LabelWindow::addBuiltInModels() {
    if (!m_session.super_user)
        return;
    try {
        const int added = LabelModels(m_session.BASE).addBuiltInModels();
        // Reloading keeps the current choice by its text.
        loadModelNames(m_model->currentText());
        m_session.prompter().show(
            added == 0
                ? QStringLiteral("Os modelos padrão de etiqueta já estão cadastrados.")
                : QStringLiteral("%1 modelo(s) padrão de etiqueta cadastrado(s).").arg(added));
    } catch (const DatabaseError& e) {
        m_session.prompter().error(QStringLiteral("Erro Inesperado:\r") + e.text());
    }
}

void LabelWindow::saveCalibration() {
    // Each change of either box writes both offsets, which write rounds to one decimal.
    LabelCalibration{m_offsetX->value(), m_offsetY->value()}.write(m_session.ini);
}

} // namespace nuvo
