/*
 * Shows a RecordList in a modal dialog whose table view edits a RecordModel in place, with add and
 * delete buttons below it and, when the list has searches, a search panel above it. The model
 * keeps at most one pending row. The window stores that row inside guarded() when the current row
 * changes, before adding a row and before searching, and finishes it when the dialog closes.
 * m_returning marks cursor moves the window makes itself, so leaveRow ignores them instead of
 * trying to store again. A delegate shapes each cell's line edit from the field that cell edits.
 */
#include "ui/record_list_window.h"

#include "core/guarded.h"
#include "ui/record_model.h"
#include "ui/text_boxes.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace nuvo {

namespace {

// Each cell's box follows its field: digits only for numbers, upper case where the list says
// so, and the field's length.
class FieldDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        // fieldAt gives null for the shown key column, and the cast gives null for any other
        // model, so those cells get no editor at all.
        const auto* model = qobject_cast<const RecordModel*>(index.model());
        const RecordField* field = model ? model->fieldAt(index.column()) : nullptr;
        if (!field)
            return nullptr;
        // The view that asked for the editor also disposes of it when editing ends.
        auto* box = new QLineEdit(parent);
        if (field->type == FieldType::Integer)
            acceptDigitsOnly(box);
        if (field->letterCase == LetterCase::Upper)
            forceUpperCase(box);
        // A maxLength of 0 or less leaves the box without a length limit.
        if (field->maxLength > 0)
            box->setMaxLength(field->maxLength);
        return box;
    }
};

} // namespace

RecordListWindow::RecordListWindow(Session& session, const RecordList& list, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("RecordListWindow"));
    setWindowTitle(list.caption);
    setModal(true);

    m_model = new RecordModel(session, list, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    // The delegate is parented to the grid, so it is deleted with the grid.
    m_grid->setItemDelegate(new FieldDelegate(m_grid));
    // With one cell selected at a time, the current index and the current row both follow that
    // single cell.
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets the operator start typing on the current cell without double-clicking it
    // first.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // currentRowChanged fires only when the row changes, not the column, so moving between cells
    // of one row stores nothing. The first current index has an invalid previous index, so there
    // is no row to leave.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex&, const QModelIndex& previous) {
                if (previous.isValid())
                    leaveRow(previous.row());
            });

    auto* add = new QPushButton(QStringLiteral("Adicionar"), this);
    add->setObjectName(QStringLiteral("add"));
    auto* remove = new QPushButton(QStringLiteral("Excluir"), this);
    remove->setObjectName(QStringLiteral("delete"));
    // Without auto-default, pressing Return in the grid or the search box does not click
    // "Adicionar" or "Excluir".
    for (QPushButton* button : {add, remove})
        button->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &RecordListWindow::addRow);
    connect(remove, &QPushButton::clicked, this, &RecordListWindow::deleteRow);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    // The search widgets are built only here, so they stay null for a list without searches.
    if (!list.searches.isEmpty())
        layout->addWidget(makeSearchPanel(list));
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    if (list.size.isValid())
        resize(list.size);

    // The rows are loaded after setModel, so the view resets from the model. The first cursor has
    // no previous row, so it calls no leaveRow.
    m_model->load();
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, m_model->firstEditableColumn()));
}

QWidget* RecordListWindow::makeSearchPanel(const RecordList& list) {
    auto* panel = new QWidget(this);
    m_searchField = new QComboBox(panel);
    m_searchField->setObjectName(QStringLiteral("campoPesquisa"));
    for (const RecordSearch& search : list.searches)
        m_searchField->addItem(search.label);
    m_searchBox = new QLineEdit(panel);
    m_searchBox->setObjectName(QStringLiteral("pesquisa"));
    auto* run = new QPushButton(QStringLiteral("Pesquisar"), panel);
    run->setObjectName(QStringLiteral("pesquisar"));
    run->setAutoDefault(false);
    m_searchStatus = new QLabel(panel);
    m_searchStatus->setObjectName(QStringLiteral("resultadoPesquisa"));
    connect(run, &QPushButton::clicked, this, &RecordListWindow::search);
    connect(m_searchBox, &QLineEdit::returnPressed, this, &RecordListWindow::search);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_searchField);
    row->addWidget(m_searchBox, 1);
    row->addWidget(run);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row);
    layout->addWidget(m_searchStatus);
    return panel;
}

void RecordListWindow::leaveRow(int previous) {
    // Nothing is stored when the window itself is moving the cursor, or when the row left is not
    // the pending one. For example, leaving unedited row 3 while pendingRow() is -1 stores
    // nothing.
    if (m_returning || m_model->pendingRow() != previous)
        return;
    bool stored = false;
    // If store throws inside guarded, stored stays false and the cursor goes back as well.
    guarded(m_session, [&] { stored = m_model->store(); });
    if (stored)
        return;
    // Like a data-aware grid, the cursor stays on a row that cannot be stored.
    m_returning = true;
    m_grid->setCurrentIndex(m_model->index(previous, m_model->firstEditableColumn()));
    m_returning = false;
}

void RecordListWindow::commitOpenEditor() {
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    // The cell's editor, when the operator is still typing in it.
    if (QWidget* editor = m_grid->indexWidget(current))
        m_grid->itemDelegate()->setModelData(editor, m_model, current);
}

bool RecordListWindow::storePending() {
    // The text still in an open editor is committed first, so it becomes part of the row that is
    // stored.
    commitOpenEditor();
    bool stored = false;
    // store returns true when nothing is pending, so this is false only after a refusal or an
    // exception.
    guarded(m_session, [&] { stored = m_model->store(); });
    return stored;
}

void RecordListWindow::addRow() {
    // The model edits one row at a time, so adding waits until the pending row is stored.
    if (!storePending())
        return;
    // appendEmpty makes the new row the pending one.
    const QModelIndex cell = m_model->index(m_model->appendEmpty(), m_model->firstEditableColumn());
    m_grid->setFocus();
    // The row left behind was already stored, so leaveRow has nothing to do for this move.
    m_returning = true;
    m_grid->setCurrentIndex(cell);
    m_returning = false;
    // The editor opens at once, so the operator types straight into the new row.
    m_grid->edit(cell);
}

void RecordListWindow::deleteRow() {
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    // If the operator declines, nothing is deleted.
    if (!m_session.prompter().ask(QStringLiteral("Deseja realmente Excluir?"),
                                  QStringLiteral("Pergunta")))
        return;
    const int row = current.row();
    // remove can drop the current row, which moves the cursor to another row. m_returning keeps
    // that move from storing or bouncing back.
    m_returning = true;
    guarded(m_session, [&] { m_model->remove(row); });
    m_returning = false;
}

void RecordListWindow::search() {
    // An empty search is refused before the pending row is touched.
    if (m_searchBox->text().isEmpty()) {
        m_session.prompter().show(QStringLiteral("Campo para Pesquisa em Branco!"),
                                  QStringLiteral("Alerta!"), MessageIcon::Warning);
        m_searchBox->setFocus();
        return;
    }
    // A search reads the rows again and drops any pending row, so that row is stored first. If it
    // cannot be stored, the search does not run.
    if (!storePending())
        return;
    int found = 0;
    guarded(m_session,
            [&] { found = m_model->search(m_searchField->currentIndex(), m_searchBox->text()); });
    // found stays 0 if the search threw inside guarded, so that case also shows the nothing-found
    // text.
    m_searchStatus->setText(found == 0 ? QStringLiteral("Nada Encontrado com estes Parâmetros")
                                       : QStringLiteral("%1 Registro(s)").arg(found));
}

void RecordListWindow::done(int result) {
    // accept and reject both pass through done. The open editor is committed and the pending row
    // finished before the dialog closes with the same result.
    commitOpenEditor();
    guarded(m_session, [&] { m_model->finish(); });
    QDialog::done(result);
}

} // namespace nuvo
