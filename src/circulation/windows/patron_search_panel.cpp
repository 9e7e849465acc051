/*
 * Builds the patron lookup panel. A PatronEntriesModel holds the entries given to setPatrons, an
 * editable combo box shows their names over a table drop-down, and a completer that matches any
 * part of the name narrows them as the operator types. Activating a row calls choose, which hides
 * the panel and emits chosen with that row's code; Fechar only hides it. open clears the box
 * before showing it.
 */
#include "circulation/windows/patron_search_panel.h"

#include "circulation/windows/lookup_popup.h"
#include "ui/text_boxes.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace nuvo {

namespace {

enum Column { NameColumn, CodeColumn, GroupColumn, StatusColumn, ColumnCount };

} // namespace

// The entries as they were read, shown without a copy per cell: a school lists thousands.
class PatronEntriesModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Resetting the model around the move tells the box and the completer that every row changed;
    // the list is taken by value, so a temporary can be moved in.
    void setEntries(QList<PatronEntry> entries) {
        beginResetModel();
        m_entries = std::move(entries);
        endResetModel();
    }
    // No bounds check beyond QList::at: callers pass a row already checked against rowCount, as
    // choose does.
    int codeAt(int row) const { return m_entries.at(row).codigo; }

    // A flat table: a valid parent has no children, so views never see nested rows.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : ColumnCount;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        const PatronEntry& entry = m_entries.at(index.row());
        // Alignment is answered before the role filter below, so codes line up right while text is
        // given only for display and edit.
        if (role == Qt::TextAlignmentRole && index.column() == CodeColumn)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        // EditRole returns the same text as DisplayRole, since the completer matches and fills the
        // line edit through EditRole by default.
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        switch (index.column()) {
        case NameColumn:
            return entry.nome;
        case CodeColumn:
            return QString::number(entry.codigo);
        case GroupColumn:
            return entry.cod_turma;
        case StatusColumn:
            return entry.status.toString();
        }
        return {};
    }

private:
    QList<PatronEntry> m_entries;
};

PatronSearchPanel::PatronSearchPanel(QWidget* parent)
    : QGroupBox(QStringLiteral("Pesquisar:"), parent) {
    setObjectName(QStringLiteral("searchPanel"));
    m_patrons = new PatronEntriesModel(this);

    m_lookup = new QComboBox(this);
    m_lookup->setObjectName(QStringLiteral("searchList"));
    m_lookup->setEditable(true);
    // NoInsert keeps typed text from being added to the model as a new entry.
    m_lookup->setInsertPolicy(QComboBox::NoInsert);
    m_lookup->setMaxVisibleItems(15);
    m_lookup->setModel(m_patrons);
    m_lookup->setModelColumn(NameColumn);
    dropDownAsTable(m_lookup, false);
    // Typed text is upper case; matching stays case-insensitive anyway.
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
    // Not auto-default, so Enter in the lookup box does not press Fechar.
    m_close->setAutoDefault(false);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_lookup, 1);
    layout->addWidget(m_close);
    hide();

    // activated carries a row of the box's model, which choose checks against the list size.
    connect(m_lookup, &QComboBox::activated, this, &PatronSearchPanel::choose);
    connect(m_close, &QPushButton::clicked, this, &QWidget::hide);
}

void PatronSearchPanel::setPatrons(QList<PatronEntry> patrons) {
    m_patrons->setEntries(std::move(patrons));
    fitDropDown(m_lookup);
    // After a new list arrives no patron stays selected.
    m_lookup->setCurrentIndex(-1);
}

void PatronSearchPanel::open() {
    m_lookup->setCurrentIndex(-1);
    m_lookup->clearEditText();
    show();
    m_lookup->setFocus();
}

void PatronSearchPanel::choose(int row) {
    // Out-of-range rows, such as -1, are ignored and the panel stays open.
    if (row < 0 || row >= m_patrons->rowCount())
        return;
    hide();
    emit chosen(codeAt(row));
}

int PatronSearchPanel::patronCount() const {
    return m_patrons->rowCount();
}

int PatronSearchPanel::codeAt(int row) const {
    return m_patrons->codeAt(row);
}

} // namespace nuvo
