#include "circulation/windows/patron_search_panel.h"

#include "circulation/windows/lookup_popup.h"
#include "ui/text_boxes.h"

#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>

namespace nuvo {

namespace {

enum Column { NameColumn, CodeColumn, GroupColumn, StatusColumn, ColumnCount };

} // namespace

PatronSearchPanel::PatronSearchPanel(QWidget* parent)
    : QGroupBox(QStringLiteral("Pesquisar:"), parent) {
    setObjectName(QStringLiteral("searchPanel"));
    m_patrons = new QStandardItemModel(0, ColumnCount, this);

    m_lookup = new QComboBox(this);
    m_lookup->setObjectName(QStringLiteral("searchList"));
    m_lookup->setEditable(true);
    m_lookup->setInsertPolicy(QComboBox::NoInsert);
    m_lookup->setMaxVisibleItems(15);
    m_lookup->setModel(m_patrons);
    m_lookup->setModelColumn(NameColumn);
    dropDownAsTable(m_lookup, false);
    forceUpperCase(m_lookup->lineEdit());
    // Any part of the name finds the patron.
    auto* completer = new QCompleter(m_patrons, m_lookup);
    completer->setCompletionColumn(NameColumn);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setMaxVisibleItems(15);
    m_lookup->setCompleter(completer);

    m_close = new QPushButton(QStringLiteral("Fechar"), this);
    m_close->setObjectName(QStringLiteral("closeSearch"));
    m_close->setToolTip(QStringLiteral("Fechar Pesquisa"));
    m_close->setAutoDefault(false);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_lookup, 1);
    layout->addWidget(m_close);
    hide();

    connect(m_lookup, &QComboBox::activated, this, &PatronSearchPanel::choose);
    connect(m_close, &QPushButton::clicked, this, &QWidget::hide);
}

void PatronSearchPanel::setPatrons(const QList<PatronEntry>& patrons) {
    m_patrons->removeRows(0, m_patrons->rowCount());
    for (const PatronEntry& patron : patrons) {
        QList<QStandardItem*> row{
            new QStandardItem(patron.nome), new QStandardItem(QString::number(patron.codigo)),
            new QStandardItem(patron.cod_turma), new QStandardItem(patron.status.toString())};
        row[CodeColumn]->setData(patron.codigo, Qt::UserRole);
        row[CodeColumn]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        for (QStandardItem* item : row)
            item->setEditable(false);
        m_patrons->appendRow(row);
    }
    fitDropDown(m_lookup);
    m_lookup->setCurrentIndex(-1);
}

void PatronSearchPanel::open() {
    m_lookup->setCurrentIndex(-1);
    m_lookup->clearEditText();
    show();
    m_lookup->setFocus();
}

void PatronSearchPanel::choose(int row) {
    if (row < 0 || row >= m_patrons->rowCount())
        return;
    hide();
    emit chosen(codeAt(row));
}

int PatronSearchPanel::patronCount() const {
    return m_patrons->rowCount();
}

int PatronSearchPanel::codeAt(int row) const {
    return m_patrons->item(row, CodeColumn)->data(Qt::UserRole).toInt();
}

} // namespace nuvo
