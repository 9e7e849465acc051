/*
 * Builds the page setup dialog: paper size with a list of named sizes, orientation, margins and
 * columns. The dialog is filled from a PageSetup, and pageSetup() reads it back as a new
 * PageSetup, so the page it was given is never changed. The paper list and the width and height
 * boxes stay in step both ways. Picking a named size fills the boxes, and editing the boxes
 * selects the matching name or the custom entry.
 */
#include "reports/designer/page_setup_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace nuvo::report {

namespace {

// The range is set before the value because QDoubleSpinBox's default maximum is 99.99. Without
// that order, a starting 297 would be clipped to 99.99. Each box takes two decimals, from minimum
// up to 5000 mm.
QDoubleSpinBox* millimetres(const QString& name, double value, double minimum = 0) {
    auto* box = new QDoubleSpinBox;
    box->setObjectName(name);
    box->setDecimals(2);
    box->setRange(minimum, 5000);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(value);
    return box;
}

} // namespace

const QList<PaperSize>& paperSizes() {
    // The list is built once on first use. The dialog indexes into it, so its order is the order
    // of the combo box, and the custom entry sits at index size().
    static const QList<PaperSize> sizes = {
        {QStringLiteral("A4"), 210, 297},
        {QStringLiteral("Carta"), 215.9, 279.4},
        {QStringLiteral("Ofício"), 215.9, 355.6},
        // Receipts on the roll are laid out on a page longer than any of them.
        {QStringLiteral("Bobina 76 mm"), 76, 999},
    };
    return sizes;
}

PageSetupDialog::PageSetupDialog(const PageSetup& page, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("pageSetupDialog"));
    setWindowTitle(QStringLiteral("Configurar Página"));

    auto* paper = new QGroupBox(QStringLiteral("Papel"));
    auto* paperForm = new QFormLayout(paper);
    m_paper = new QComboBox;
    m_paper->setObjectName(QStringLiteral("paper"));
    for (const PaperSize& size : paperSizes())
        m_paper->addItem(size.name);
    m_paper->addItem(QStringLiteral("Personalizado"));
    // Paper sides may not go below 10 mm; margins and column sizes may go down to 0.
    m_width = millimetres(QStringLiteral("paperWidth"), page.paperWidth, 10);
    m_height = millimetres(QStringLiteral("paperHeight"), page.paperHeight, 10);
    paperForm->addRow(QStringLiteral("Tamanho:"), m_paper);
    paperForm->addRow(QStringLiteral("Largura:"), m_width);
    paperForm->addRow(QStringLiteral("Altura:"), m_height);
    m_portrait = new QRadioButton(QStringLiteral("Retrato"));
    m_portrait->setObjectName(QStringLiteral("portrait"));
    m_landscape = new QRadioButton(QStringLiteral("Paisagem"));
    m_landscape->setObjectName(QStringLiteral("landscape"));
    (page.orientation == Orientation::Landscape ? m_landscape : m_portrait)->setChecked(true);
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(m_portrait);
    orientation->addWidget(m_landscape);
    paperForm->addRow(QStringLiteral("Orientação:"), orientation);

    auto* margins = new QGroupBox(QStringLiteral("Margens"));
    auto* marginForm = new QFormLayout(margins);
    m_top = millimetres(QStringLiteral("marginTop"), page.margins.top);
    m_bottom = millimetres(QStringLiteral("marginBottom"), page.margins.bottom);
    m_left = millimetres(QStringLiteral("marginLeft"), page.margins.left);
    m_right = millimetres(QStringLiteral("marginRight"), page.margins.right);
    marginForm->addRow(QStringLiteral("Superior:"), m_top);
    marginForm->addRow(QStringLiteral("Inferior:"), m_bottom);
    marginForm->addRow(QStringLiteral("Esquerda:"), m_left);
    marginForm->addRow(QStringLiteral("Direita:"), m_right);

    auto* columns = new QGroupBox(QStringLiteral("Colunas"));
    auto* columnForm = new QFormLayout(columns);
    m_columns = new QSpinBox;
    m_columns->setObjectName(QStringLiteral("columns"));
    m_columns->setRange(1, 50);
    // A stored count of 0 or below shows as 1.
    m_columns->setValue(qMax(1, page.columns));
    m_columnWidth = millimetres(QStringLiteral("columnWidth"), page.columnWidth);
    // At its minimum of 0, the box shows "Automática" instead of 0 mm.
    m_columnWidth->setSpecialValueText(QStringLiteral("Automática"));
    m_columnSpacing = millimetres(QStringLiteral("columnSpacing"), page.columnSpacing);
    m_columnOrder = new QComboBox;
    m_columnOrder->setObjectName(QStringLiteral("columnOrder"));
    m_columnOrder->addItems(
        {QStringLiteral("Na horizontal (etiquetas)"), QStringLiteral("Na vertical")});
    // The combo index is the ColumnOrder value, so the captions must stay in enum order.
    m_columnOrder->setCurrentIndex(int(page.columnOrder));
    columnForm->addRow(QStringLiteral("Quantidade:"), m_columns);
    columnForm->addRow(QStringLiteral("Largura:"), m_columnWidth);
    columnForm->addRow(QStringLiteral("Espaçamento:"), m_columnSpacing);
    columnForm->addRow(QStringLiteral("Ordem:"), m_columnOrder);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paper);
    layout->addWidget(margins);
    layout->addWidget(columns);
    layout->addWidget(buttons);

    // The list is matched once before the signals are connected. The custom entry is selected when
    // no named size fits.
    matchPaper();
    // activated fires only on the operator's picks and not on matchPaper's setCurrentIndex, so the
    // two handlers never call each other in a loop.
    connect(m_paper, &QComboBox::activated, this, &PageSetupDialog::paperChosen);
    connect(m_width, &QDoubleSpinBox::valueChanged, this, &PageSetupDialog::matchPaper);
    connect(m_height, &QDoubleSpinBox::valueChanged, this, &PageSetupDialog::matchPaper);
}

void PageSetupDialog::paperChosen(int index) {
    // The custom entry, at index size(), leaves the boxes as they are.
    if (index < 0 || index >= paperSizes().size())
        return; // a size of the operator's own: typed in the boxes
    // Signals are blocked while both boxes are set, so matchPaper cannot run between the two and
    // briefly switch the list to custom. The combo box already shows the picked name.
    const QSignalBlocker blockWidth(m_width);
    const QSignalBlocker blockHeight(m_height);
    m_width->setValue(paperSizes()[index].width);
    m_height->setValue(paperSizes()[index].height);
}

// The list names the size the boxes hold, or "Personalizado".
void PageSetupDialog::matchPaper() {
    // Starts at the custom entry and keeps the last size within 0.05 mm on both sides. So 215.9 ×
    // 279.4 selects Carta, while 210 × 280 stays custom.
    int match = int(paperSizes().size());
    for (int i = 0; i < paperSizes().size(); ++i)
        if (qAbs(paperSizes()[i].width - m_width->value()) < 0.05 &&
            qAbs(paperSizes()[i].height - m_height->value()) < 0.05)
            match = i;
    m_paper->setCurrentIndex(match);
}

PageSetup PageSetupDialog::pageSetup() const {
    // Builds a fresh PageSetup; members that the dialog does not edit keep PageSetup's defaults.
    PageSetup page;
    page.paperWidth = m_width->value();
    page.paperHeight = m_height->value();
    page.orientation = m_landscape->isChecked() ? Orientation::Landscape : Orientation::Portrait;
    page.margins = {m_top->value(), m_bottom->value(), m_left->value(), m_right->value()};
    page.columns = m_columns->value();
    page.columnWidth = m_columnWidth->value();
    page.columnSpacing = m_columnSpacing->value();
    page.columnOrder = ColumnOrder(m_columnOrder->currentIndex());
    return page;
}

} // namespace nuvo::report
