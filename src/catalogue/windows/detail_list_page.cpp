/*
 * Implements the editing grid shared by the list pages. A TitleListModel holds the rows and at
 * most one pending row, a delegate builds an editor for each column, and a navigator's buttons
 * drive insert, change, delete, confirm and cancel. Derived pages supply reading, writing and
 * erasing through virtual hooks and say whether an owner exists or can be stored. The pending row
 * is stored when the cursor leaves its row, on confirm, and before a move or an append. A refused
 * write keeps the row pending, puts the cursor back on it and emits showRequested. m_returning
 * stops that store-on-leave while the page moves the cursor itself.
 */
#include "catalogue/windows/detail_list_page.h"

#include "catalogue/windows/authority_window.h"
#include "catalogue/windows/name_finder_box.h"
#include "core/guarded.h"
#include "ui/code_lookup.h"
#include "ui/list_navigator.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace nuvo {

namespace {

// How many entries the name cell offers at a time.
constexpr int offeredEntries = 20;

// The cells' editors: the name cell finds entries by part of their name, the role cell is a
// drop-down of the roles, and the plain "et al." cell a choice of "Sim" or "Não". Enter, like
// Tab, hands the cell to the rows and moves to the next one.
class ListCellDelegate : public QStyledItemDelegate {
public:
    ListCellDelegate(Session& session, TitleList entries, QObject* parent)
        : QStyledItemDelegate(parent), m_session(session), m_entries(entries) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        const auto* model = static_cast<const TitleListModel*>(index.model());
        // columnAt turns the view column into a kind; when no case returns, nullptr means the view
        // opens no editor.
        switch (model->columnAt(index.column())) {
        case TitleListModel::Column::Name:
            return new NameFinderBox(
                [this](const QString& typed) {
                    QList<std::pair<int, QString>> found;
                    guarded(m_session, [&] {
                        found =
                            TitleLists(m_session).entriesMatching(m_entries, typed, offeredEntries);
                    });
                    return found;
                },
                parent);
        case TitleListModel::Column::Role: {
            auto* roles = new CodeLookup(parent);
            roles->setObjectName(QStringLiteral("roleLookup"));
            // The roles are read again each time the editor opens.
            guarded(m_session, [&] { roles->setEntries(TitleLists(m_session).roles(m_entries)); });
            return roles;
        }
        case TitleListModel::Column::EtAl: {
            auto* etal = new QComboBox(parent);
            etal->setObjectName(QStringLiteral("etalChoice"));
            etal->addItems({QStringLiteral("Não"), QStringLiteral("Sim")});
            return etal;
        }
        }
        return nullptr;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const TitleListRow& row =
            static_cast<const TitleListModel*>(index.model())->rowAt(index.row());
        // Editors are told apart by their type; a role of 0 or less is passed as a null QVariant,
        // not as 0.
        if (auto* finder = qobject_cast<NameFinderBox*>(editor))
            finder->setChosen(row.code, row.name);
        else if (auto* roles = qobject_cast<CodeLookup*>(editor))
            roles->setCode(row.role > 0 ? QVariant(row.role) : QVariant());
        else if (auto* etal = qobject_cast<QComboBox*>(editor))
            etal->setCurrentIndex(row.etal ? 1 : 0);
    }

    // Each branch writes only when the value differs from the row, so closing an editor unchanged
    // calls none of the model's setters.
    void setModelData(QWidget* editor, QAbstractItemModel* itemModel,
                      const QModelIndex& index) const override {
        auto* model = static_cast<TitleListModel*>(itemModel);
        const TitleListRow& row = model->rowAt(index.row());
        if (auto* finder = qobject_cast<NameFinderBox*>(editor)) {
            // A name that names no entry leaves the cell without one: the rules then ask for a
            // valid entry.
            const auto chosen = finder->chosen();
            // When no entry matches, the code is 0 and the typed text is kept as the name. For
            // example, a partial name left with no match sets code 0 with that text.
            const int code = chosen ? chosen->first : 0;
            if (code != row.code)
                model->setEntry(index.row(), code, chosen ? chosen->second : finder->text());
        } else if (auto* roles = qobject_cast<CodeLookup*>(editor)) {
            const int code = roles->code().toInt();
            if (code != row.role)
                model->setRole(index.row(), code, code > 0 ? roles->currentText() : QString());
        } else if (auto* etal = qobject_cast<QComboBox*>(editor)) {
            // Index 1 is "Sim", so currentIndex() == 1 is the et al. flag.
            if ((etal->currentIndex() == 1) != row.etal)
                model->setEtal(index.row(), etal->currentIndex() == 1);
        }
    }

protected:
    // The view installs this filter on each editor. Enter or Return commits the value and asks the
    // view to edit the next item, and returning true keeps the key from reaching the editor.
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    Session& m_session;
    const TitleList m_entries;
};

// Enter on a cell moves to the next one, as Tab does, wrapping to the next row.
class ListGrid : public QTableView {
public:
    using QTableView::QTableView;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Outside editing, Enter moves like Tab through MoveNext; when moveCursor gives no valid
        // index, the cursor stays. While editing, the delegate's filter handles Enter instead.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            state() != EditingState) {
            const QModelIndex next = moveCursor(MoveNext, event->modifiers());
            if (next.isValid())
                setCurrentIndex(next);
            return;
        }
        QTableView::keyPressEvent(event);
    }
};

} // namespace

DetailListPage::DetailListPage(Session& session, TitleList entries, Authority authority,
                               const QString& pickCaption, ListColumns columns, QWidget* parent)
    : QWidget(parent), m_session(session), m_entries(entries), m_authority(authority) {
    m_model = new TitleListModel(std::move(columns), this);
    m_grid = new ListGrid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    // The delegate is parented to the grid, so it is deleted with the grid.
    m_grid->setItemDelegate(new ListCellDelegate(session, entries, m_grid));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // With AnyKeyPressed, typing in a cell opens its editor at once.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_grid->setTabKeyNavigation(true);
    m_grid->setSortingEnabled(false);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Column 1, when there is one, fits its contents while the other columns share the width.
    if (m_model->columnCount() > 1)
        m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // This is where a pending row is stored as the cursor leaves it; leaveRow may put the cursor
    // back.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex&, const QModelIndex& previous) {
                if (previous.isValid())
                    leaveRow(previous.row());
                updateNavigator();
            });
    // The navigator is worked out again after each change the model reports.
    connect(m_model, &QAbstractItemModel::dataChanged, this, &DetailListPage::updateNavigator);

    m_navigator = new ListNavigator(this);
    connect(m_navigator, &ListNavigator::previousPressed, this, [this] { moveBy(-1); });
    connect(m_navigator, &ListNavigator::nextPressed, this, [this] { moveBy(1); });
    connect(m_navigator, &ListNavigator::insertPressed, this, &DetailListPage::insertRow);
    connect(m_navigator, &ListNavigator::deletePressed, this, &DetailListPage::removeCurrent);
    connect(m_navigator, &ListNavigator::editPressed, this, &DetailListPage::changeCurrent);
    connect(m_navigator, &ListNavigator::confirmPressed, this, [this] { postPending(); });
    connect(m_navigator, &ListNavigator::cancelPressed, this, &DetailListPage::cancelPending);

    m_pick = new QPushButton(pickCaption, this);
    m_pick->setObjectName(QStringLiteral("pick"));
    m_pick->setAutoDefault(false);
    connect(m_pick, &QPushButton::clicked, this, &DetailListPage::pickFromAuthorityList);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_navigator);
    buttons->addStretch();
    buttons->addWidget(m_pick);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->addWidget(m_grid, 1);
    m_layout->addLayout(buttons);
}

DetailListPage::~DetailListPage() {
    // The grid and the rows outlive this part of the page: what they signal while going away
    // finds nobody to ask whether the list has an owner.
    m_grid->selectionModel()->disconnect(this);
    m_model->disconnect(this);
}

// m_returning is set while the rows are replaced and the first cell is made current, so
// currentRowChanged does not try to store a row that is being discarded.
void DetailListPage::reload() {
    QList<TitleListRow> rows;
    // rows starts empty and is replaced only by what readRows returns.
    guarded(m_session, [&] { rows = readRows(); });
    m_returning = true;
    m_model->setRows(rows);
    // An empty list leaves no current cell, so the navigator gets false for having a row to change
    // or delete.
    if (!rows.isEmpty())
        m_grid->setCurrentIndex(m_model->index(0, 0));
    m_returning = false;
    updateNavigator();
}

bool DetailListPage::hasPending() const {
    return m_model->pendingRow() >= 0;
}

void DetailListPage::updateNavigator() {
    // With no owner and no way to store one, every button is disabled, the pick button included.
    if (!hasOwner() && !canStoreOwner()) {
        m_navigator->disableAll();
        m_pick->setEnabled(false);
        return;
    }
    m_pick->setEnabled(true);
    const QModelIndex current = m_grid->currentIndex();
    // The second flag holds only for a valid current row that is not the pending one; for example,
    // current row 2 with pending row 2 gives false.
    m_navigator->setState(hasPending(),
                          current.isValid() && current.row() != m_model->pendingRow());
}

// Pushes an editor still open on the current cell into the model. Without it, a value typed but
// not yet committed would be missing from the row that is written.
void DetailListPage::commitOpenEditor() {
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    if (QWidget* editor = m_grid->indexWidget(current)) {
        emit m_grid->itemDelegate()->commitData(editor);
        emit m_grid->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool DetailListPage::storePending() {
    const int pending = m_model->pendingRow();
    // No pending row counts as stored.
    if (pending < 0)
        return true;
    const TitleListRow row = m_model->rowAt(pending);
    const bool isNew = m_model->pendingIsNew();
    // A new row with no entry chosen, on a list whose entries checksEntry does not require, is
    // dropped silently.
    if (isNew && row.code <= 0 && !TitleLists::checksEntry(m_entries)) {
        // Nothing to store, and nothing to complain about.
        m_model->dropPending();
        updateNavigator();
        return true;
    }
    std::optional<TitleListRow> stored;
    const bool ran =
        guarded(m_session, [&] { stored = write(row, isNew, m_model->storedVersion()); });
    // Refused when guarded reports false or write returns nullopt; the row stays pending.
    if (!ran || !stored) {
        emit showRequested();
        // The cell to correct: the role once an entry is chosen.
        focusCell(pending,
                  row.code > 0 ? TitleListModel::Column::Role : TitleListModel::Column::Name);
        return false;
    }
    // The row as write returned it is handed to markStored.
    m_model->markStored(*stored);
    updateNavigator();
    return true;
}

bool DetailListPage::postPending() {
    commitOpenEditor();
    return storePending();
}

void DetailListPage::leaveRow(int previous) {
    // Ignored while the page moves the cursor itself, or when the row left is not the pending one.
    if (m_returning || m_model->pendingRow() != previous)
        return;
    // Setting m_returning also keeps the currentRowChanged raised by setCurrentIndex below from
    // coming back in here.
    m_returning = true;
    // Like a data-aware grid, the cursor stays on a row that cannot be stored.
    if (!storePending())
        m_grid->setCurrentIndex(m_model->index(previous, 0));
    m_returning = false;
}

void DetailListPage::focusCell(int row, TitleListModel::Column column) {
    // Role means view column 2 and anything else column 0, clamped to the last column; with two
    // columns, for example, Role lands on column 1.
    const int at = column == TitleListModel::Column::Role ? 2 : 0;
    const QModelIndex cell = m_model->index(row, qMin(at, m_model->columnCount() - 1));
    m_returning = true;
    m_grid->setCurrentIndex(cell);
    m_returning = false;
    m_grid->scrollTo(cell);
    m_grid->setFocus();
}

// The order matters. The pending row is stored first, then the owner if there is none yet, and
// only then is a new pending row appended. -1 means one of these steps refused.
int DetailListPage::appendRow(const TitleListRow& initial) {
    if (!postPending())
        return -1;
    if (!hasOwner()) {
        if (!canStoreOwner())
            return -1;
        // The owner gets its key before any row points to it.
        bool stored = false;
        guarded(m_session, [&] { stored = storeOwner(); });
        if (!stored)
            return -1;
    }
    const int row = m_model->appendPending(initial);
    focusCell(row, TitleListModel::Column::Name);
    updateNavigator();
    return row;
}

void DetailListPage::insertRow() {
    const int row = appendRow(newRow());
    // The editor opens at once on column 0 of the new row.
    if (row >= 0)
        m_grid->edit(m_model->index(row, 0));
}

void DetailListPage::changeCurrent() {
    const QModelIndex current = m_grid->currentIndex();
    // Refused while another row is pending. beginChange marks the row in the model; storePending
    // later passes storedVersion to write as the row's previous values.
    if (!current.isValid() || hasPending())
        return;
    m_model->beginChange(current.row());
    updateNavigator();
    m_grid->setFocus();
    m_grid->edit(current);
}

void DetailListPage::removeCurrent() {
    const QModelIndex current = m_grid->currentIndex();
    // Nothing happens while a row is pending, or when the operator answers no to the question.
    if (!current.isValid() || hasPending())
        return;
    if (!m_session.prompter().ask(QStringLiteral("Deseja realmente Excluir?"),
                                  QStringLiteral("Pergunta")))
        return;
    const TitleListRow row = m_model->rowAt(current.row());
    // reload runs whatever erase returns.
    guarded(m_session, [&] { erase(row); });
    // What another desk did to the list meanwhile shows too.
    reload();
}

void DetailListPage::cancelPending() {
    const QModelIndex current = m_grid->currentIndex();
    // RevertModelCache closes the editor without committing what was typed.
    if (QWidget* editor = current.isValid() ? m_grid->indexWidget(current) : nullptr)
        emit m_grid->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    // The pending row is dropped with m_returning set, so the cursor move this causes does not try
    // to store it.
    m_returning = true;
    m_model->dropPending();
    m_returning = false;
    updateNavigator();
}

void DetailListPage::moveBy(int rows) {
    // A pending row that cannot be stored blocks the move.
    if (!postPending() || m_model->rowCount() == 0)
        return;
    const int from = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : 0;
    // Clamped to the list. For example, -1 from row 0 stays on row 0; +1 from the last row stays
    // there.
    const int to = qBound(0, from + rows, m_model->rowCount() - 1);
    // The current column is kept.
    m_grid->setCurrentIndex(m_model->index(to, qMax(0, m_grid->currentIndex().column())));
}

void DetailListPage::pickFromAuthorityList() {
    commitOpenEditor();
    // Only a row being added waits for an entry; with none, the list is opened to be kept up to
    // date and nothing is added here.
    const bool waiting = m_model->pendingRow() >= 0 && m_model->pendingIsNew();
    const std::optional<int> code = AuthorityWindow::pick(m_session, m_authority, this);
    // Without a waiting row the picked code is ignored; the window was still opened so the list
    // can be kept up to date.
    if (!waiting || !code || !fillWithPicked(*code))
        return;
    // A subject is stored at once.
    if (m_authority == Authority::Subjects)
        postPending();
}

bool DetailListPage::fillWithPicked(int code) {
    commitOpenEditor();
    // The pending row is used even when it is a changed row rather than a new one; otherwise
    // appendRow creates one, which may store the owner first.
    int row = m_model->pendingRow();
    if (row < 0)
        row = appendRow(newRow());
    if (row < 0)
        return false;
    QString name;
    guarded(m_session, [&] { name = TitleLists(m_session).entryName(m_entries, code); });
    // name starts empty and keeps that value when the guarded lookup does not assign it.
    m_model->setEntry(row, code, name);
    focusCell(row, TitleListModel::Column::Name);
    return true;
}

} // namespace nuvo
