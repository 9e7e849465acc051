/*
 * Builds the window that merges duplicate entries of a chosen list and drives its three steps.
 * loadNames records which list was loaded in m_loadedList and fills a drop-down from a list model
 * over that list's entries. search takes the chosen entry's name and lists every entry with that
 * name in the grid, each row keeping its code under Qt::UserRole. mergeIntoCurrent merges the
 * listed codes into the row under the cursor, rereads the names and searches the same name again.
 * The list combo can change after loading, so every later step goes by m_loadedList rather than
 * the combo's current index.
 */
#include "maintenance/windows/duplicate_merge_window.h"

#include "core/session.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace nuvo {

// The drop-down's names over the entries as read: a list of 200,000 authors is shown without
// copying it into one item each.
class AuthorityEntryListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // All entries are replaced at once inside a model reset, so views reread the row count instead
    // of following single inserts.
    void setEntries(std::vector<AuthorityEntry> entries) {
        beginResetModel();
        m_entries = std::move(entries);
        endResetModel();
    }
    // at throws std::out_of_range for a row outside the entries, -1 included; the callers check
    // the row first.
    const AuthorityEntry& entry(int row) const { return m_entries.at(std::size_t(row)); }

    int rowCount(const QModelIndex& parent = {}) const override {
        // A flat list: only the invisible root has children.
        return parent.isValid() ? 0 : int(m_entries.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || role != Qt::DisplayRole)
            return {};
        const AuthorityEntry& e = entry(index.row());
        // Each row reads as the name followed by the code in parentheses, e.g. Nome "Poesia" with
        // Codigo 42 shows as "Poesia  (42)", so equal names stay distinguishable.
        return QStringLiteral("%1  (%2)").arg(e.Nome).arg(e.Codigo);
    }

private:
    std::vector<AuthorityEntry> m_entries;
};

DuplicateMergeWindow::DuplicateMergeWindow(Session& session, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("DuplicateMergeWindow"));
    setWindowTitle(QStringLiteral("Organização Cadastral"));
    resize(560, 420);

    m_choice = new QComboBox(this);
    m_choice->setObjectName(QStringLiteral("choice"));
    // Captions are added in the order of mergeableLists, so a combo index is also an index into
    // that list, which loadNames and chosenList rely on.
    for (const MergeableList& list : mergeableLists())
        m_choice->addItem(list.caption);
    auto* load = new QPushButton(QStringLiteral("OK"), this);
    load->setObjectName(QStringLiteral("load"));
    // Not auto-default, so a button that takes the focus does not become the one Enter presses.
    load->setAutoDefault(false);
    connect(load, &QPushButton::clicked, this, &DuplicateMergeWindow::loadNames);

    m_nameModel = new AuthorityEntryListModel(this);
    m_names = new QComboBox(this);
    m_names->setObjectName(QStringLiteral("names"));
    m_names->setModel(m_nameModel);
    // Uniform item sizes let the popup list skip measuring each row of a very long list.
    auto* namesView = new QListView(m_names);
    namesView->setUniformItemSizes(true);
    m_names->setView(namesView);
    // The combo is sized for 40 characters instead of for its longest name, which would otherwise
    // be measured across every entry.
    m_names->setMinimumContentsLength(40);
    m_names->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto* search = new QPushButton(QStringLiteral("Pesquisar"), this);
    search->setObjectName(QStringLiteral("search"));
    search->setAutoDefault(false);
    connect(search, &QPushButton::clicked, this, &DuplicateMergeWindow::search);

    // Two columns, code and name; cells are read-only and whole rows are selected one at a time,
    // the row under the cursor being the entry kept.
    m_rows = new QStandardItemModel(0, 2, this);
    m_rows->setHorizontalHeaderLabels({QStringLiteral("Codigo"), QStringLiteral("Nome")});
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_rows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    auto* merge = new QPushButton(QStringLiteral("Realizar Processo"), this);
    merge->setObjectName(QStringLiteral("merge"));
    merge->setAutoDefault(false);
    connect(merge, &QPushButton::clicked, this, &DuplicateMergeWindow::mergeIntoCurrent);

    auto* choiceRow = new QHBoxLayout;
    choiceRow->addWidget(m_choice);
    choiceRow->addWidget(load);
    choiceRow->addStretch();
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Selecione"), this));
    nameRow->addWidget(m_names, 1);
    nameRow->addWidget(search);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choiceRow);
    layout->addLayout(nameRow);
    layout->addWidget(m_grid);
    layout->addWidget(merge, 0, Qt::AlignRight);
}

DuplicateMergeWindow::~DuplicateMergeWindow() = default;

void DuplicateMergeWindow::open(Session& session, QWidget* parent) {
    DuplicateMergeWindow window(session, parent);
    window.exec();
}

const MergeableList& DuplicateMergeWindow::chosenList() const {
    // at throws while no list is loaded and m_loadedList is -1; search and mergeIntoCurrent check
    // m_loadedList before calling this.
    return mergeableLists().at(m_loadedList);
}

void DuplicateMergeWindow::loadNames() {
    // The list is fixed here; changing the combo afterwards has no effect until OK is pressed
    // again.
    m_loadedList = m_choice->currentIndex();
    fillNames();
}

void DuplicateMergeWindow::fillNames() {
    // Rereading the entries also empties the grid and forgets the searched name, since both belong
    // to the names shown before.
    BusyScope busy(m_session.prompter());
    m_nameModel->setEntries(DuplicateMerge(m_session.BASE, chosenList()).entries());
    // The first name is chosen when there is any; -1 leaves the drop-down blank.
    m_names->setCurrentIndex(m_nameModel->rowCount() > 0 ? 0 : -1);
    m_rows->removeRows(0, m_rows->rowCount());
    m_searchedName.clear();
}

void DuplicateMergeWindow::search() {
    // Nothing happens before a list is loaded or when the drop-down has no current name.
    const int chosen = m_names->currentIndex();
    if (m_loadedList < 0 || chosen < 0)
        return;
    // The grid lists every entry whose name equals the chosen one, not only the chosen entry; the
    // name is kept for mergeIntoCurrent.
    m_searchedName = m_nameModel->entry(chosen).Nome;
    m_rows->removeRows(0, m_rows->rowCount());
    for (const AuthorityEntry& e :
         DuplicateMerge(m_session.BASE, chosenList()).entriesNamed(m_searchedName)) {
        auto* code = new QStandardItem(QString::number(e.Codigo));
        // The code is stored as an int under Qt::UserRole, so merging reads it back without
        // parsing the displayed text.
        code->setData(e.Codigo, Qt::UserRole);
        m_rows->appendRow({code, new QStandardItem(e.Nome)});
    }
    // The first row gets the cursor, so Realizar Processo keeps the first entry unless the
    // operator moves it.
    if (m_rows->rowCount() > 0)
        m_grid->setCurrentIndex(m_rows->index(0, 0));
}

void DuplicateMergeWindow::mergeIntoCurrent() {
    const QModelIndex current = m_grid->currentIndex();
    if (m_loadedList < 0 || !current.isValid())
        return;
    // The row under the cursor is the entry kept; every listed code, the kept one included, is
    // passed to merge.
    const int kept = m_rows->item(current.row(), 0)->data(Qt::UserRole).toInt();
    QList<int> listed;
    for (int row = 0; row < m_rows->rowCount(); ++row)
        listed << m_rows->item(row, 0)->data(Qt::UserRole).toInt();
    const MergeResult result = DuplicateMerge(m_session.BASE, chosenList()).merge(kept, listed);
    // A failure with an empty message shows nothing; either way the names are read again.
    if (!result.merged && !result.message.isEmpty())
        m_session.prompter().error(result.message);
    // The name is copied because fillNames clears m_searchedName.
    const QString name = m_searchedName;
    fillNames();
    // The drop-down and the grid come back on the name just merged.
    for (int row = 0; row < m_nameModel->rowCount(); ++row)
        if (m_nameModel->entry(row).Nome == name) {
            m_names->setCurrentIndex(row);
            search();
            break;
        }
}

} // namespace nuvo
