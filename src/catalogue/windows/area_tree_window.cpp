/*
 * A modal dialog that shows the classification areas as a tree, with a read-only panel for the
 * current area. It can add, edit or delete areas, and in picking mode it returns the chosen area's
 * key. `reload` loads `m_tree` and rebuilds one item per node, so that item i in `m_items` is node
 * i and `selectNode` can go from a node index to its item. Changing the current item calls
 * `showSelected`, which reads the area into `m_shown`, fills the panel and ends any pending edit.
 * `startNew` and `startEditing` unlock the panel; `confirm` stores through `m_tree` and reloads
 * with the stored area selected. Most handlers run their work through `guarded`.
 */
#include "catalogue/windows/area_tree_window.h"

#include "core/guarded.h"
#include "core/session.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

namespace nuvo {

namespace {

// Each item carries its area's CodigoArea under this role; `selectedKey` reads it back.
constexpr int KeyRole = Qt::UserRole;

// The area tree. Typing jumps to the first area whose code begins with everything typed since
// the operator last moved in the tree any other way, opening the branches on the way; codes may
// hold "+", "-" and "*", so those are typed like any other character instead of opening or
// closing branches.
class AreaTreeView : public QTreeWidget {
public:
    // `jump` selects the first area whose code starts with the given text and returns whether one
    // was found.
    explicit AreaTreeView(std::function<bool(const QString&)> jump, QWidget* parent)
        : QTreeWidget(parent), m_jump(std::move(jump)) {}

    // Typing "5" then "1" jumps to the first code starting "5", then to the first starting "51".
    // An "x" that matches nothing is dropped and leaves the prefix at "51".
    void keyboardSearch(const QString& search) override {
        // A character that matches no code is not kept: the next one goes on from what matched.
        if (!search.isEmpty() && m_jump(m_typed + search))
            m_typed += search;
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const QString text = event->text();
        // Printable text without Ctrl or Alt goes to the search, so "+", "-" and "*" never reach
        // QTreeWidget's expand and collapse handling.
        const bool typed = !text.isEmpty() && text.at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (typed) {
            keyboardSearch(text);
            event->accept();
            return;
        }
        // Backspace shortens the prefix and jumps back to the first match for the shorter one;
        // once the prefix is empty the cursor stays where it is.
        if (event->key() == Qt::Key_Backspace && !m_typed.isEmpty()) {
            m_typed.chop(1);
            if (!m_typed.isEmpty())
                m_jump(m_typed);
            event->accept();
            return;
        }
        // Any other key, such as an arrow, ends the typed prefix before the tree's own handling
        // moves the cursor.
        m_typed.clear();
        QTreeWidget::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        m_typed.clear();
        QTreeWidget::mousePressEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        m_typed.clear();
        QTreeWidget::focusOutEvent(event);
    }

private:
    std::function<bool(const QString&)> m_jump;
    QString m_typed;
};

// Read-only until `setEditing` unlocks the boxes an edit needs.
QLineEdit* panelBox(const char* name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    return box;
}

QAction* menuAction(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

AreaTreeWindow::AreaTreeWindow(Session& session, bool picking, QWidget* parent)
    : QDialog(parent), m_session(session), m_picking(picking), m_tree(session) {
    setObjectName(QStringLiteral("AreaTreeWindow"));
    setWindowTitle(QStringLiteral("Classificação:"));
    setModal(true);
    // Fixed border, only a close box.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* panel = new QWidget(this);
    buildPanel(panel);
    layout->addWidget(panel);

    // The view is created before `buildMenu`, whose expand and collapse actions connect to it.
    m_view = new AreaTreeView([this](const QString& typed) { return jumpTo(typed); }, this);
    m_view->setObjectName(QStringLiteral("tree"));
    m_view->setColumnCount(1);
    m_view->setHeaderHidden(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->setMinimumSize(440, 380);
    layout->addWidget(m_view);
    // The slot runs inside `guarded`, so a failed read while changing areas goes to the session
    // rather than out of the signal.
    connect(m_view, &QTreeWidget::currentItemChanged, this,
            [this] { guarded(m_session, [this] { showSelected(); }); });
    connect(m_view, &QWidget::customContextMenuRequested, this, &AreaTreeWindow::showMenu);
    buildMenu();

    // Needs the boxes and buttons from `buildPanel`; it starts the window browsing, with confirm
    // and cancel disabled.
    setEditing(Editing::None);
    // No key to select, so `reload` selects the first area when there is one.
    reload(std::nullopt);
    m_view->setFocus();
}

void AreaTreeWindow::buildPanel(QWidget* panel) {
    panel->setObjectName(QStringLiteral("panel"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    m_key = panelBox("identifier", panel);
    m_code = panelBox("code", panel);
    m_parentCode = panelBox("parentCode", panel);
    m_description = panelBox("description", panel);
    const QList<std::pair<QString, QLineEdit*>> boxes{
        {QStringLiteral("Identificador:"), m_key},
        {QStringLiteral("Código Hierarquico:"), m_code},
        {QStringLiteral("Código Hierarquico Pai:"), m_parentCode},
        {QStringLiteral("Descrição:"), m_description}};
    for (int row = 0; row < boxes.size(); ++row) {
        auto* label = new QLabel(boxes.at(row).first, panel);
        label->setBuddy(boxes.at(row).second);
        grid->addWidget(label, row, 0);
        grid->addWidget(boxes.at(row).second, row, 1);
    }

    m_confirm = new QPushButton(QStringLiteral("Confirmar"), panel);
    m_confirm->setObjectName(QStringLiteral("confirm"));
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), panel);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    // Adding an area is in view, not only in the tree's context menu.
    m_newAreaButton = new QPushButton(QStringLiteral("Nova Área"), panel);
    m_newAreaButton->setObjectName(QStringLiteral("newAreaButton"));
    m_newSubAreaButton = new QPushButton(QStringLiteral("Nova Sub Área"), panel);
    m_newSubAreaButton->setObjectName(QStringLiteral("newSubAreaButton"));
    auto* buttons = new QVBoxLayout;
    // Enter in a box must not close the window: only the buttons store or drop the edit.
    for (QPushButton* button : {m_confirm, m_cancel, m_newAreaButton, m_newSubAreaButton}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    // Puts a gap after Confirmar and Cancelar, before the two "new" buttons.
    buttons->insertSpacing(2, 8);
    buttons->addStretch();
    // The button column spans every row of boxes.
    grid->addLayout(buttons, 0, 2, int(boxes.size()), 1);
    connect(m_confirm, &QPushButton::clicked, this, &AreaTreeWindow::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &AreaTreeWindow::cancel);
    connect(m_newAreaButton, &QPushButton::clicked, this, &AreaTreeWindow::startNewArea);
    connect(m_newSubAreaButton, &QPushButton::clicked, this, &AreaTreeWindow::startNewSubArea);
}

void AreaTreeWindow::buildMenu() {
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("areaMenu"));
    connect(menuAction(m_menu, "newArea", QStringLiteral("Incluir Nova Area")), &QAction::triggered,
            this, &AreaTreeWindow::startNewArea);
    m_newSubArea = menuAction(m_menu, "newSubArea", QStringLiteral("Incluir Nova Sub Area"));
    connect(m_newSubArea, &QAction::triggered, this, &AreaTreeWindow::startNewSubArea);
    m_menu->addSeparator();
    m_edit = menuAction(m_menu, "editArea", QStringLiteral("Editar Area"));
    connect(m_edit, &QAction::triggered, this, &AreaTreeWindow::startEditing);
    m_delete = menuAction(m_menu, "deleteArea", QStringLiteral("Excluir Area"));
    connect(m_delete, &QAction::triggered, this, &AreaTreeWindow::deleteSelected);
    m_menu->addSeparator();
    connect(menuAction(m_menu, "expandAll", QStringLiteral("Expandir Tudo")), &QAction::triggered,
            m_view, &QTreeView::expandAll);
    connect(menuAction(m_menu, "collapseAll", QStringLiteral("Reduzir Tudo")), &QAction::triggered,
            m_view, &QTreeView::collapseAll);
    // What works on the selected area waits for one to be selected.
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        const bool selected = m_shown.has_value();
        m_newSubArea->setEnabled(selected);
        m_edit->setEnabled(selected);
        m_delete->setEnabled(selected);
    });
}

void AreaTreeWindow::showMenu(const QPoint& at) {
    m_menu->popup(m_view->viewport()->mapToGlobal(at));
}

// Browsing mode: `pickedArea` is always empty, so nothing is returned.
void AreaTreeWindow::open(Session& session, QWidget* parent) {
    guarded(session, [&] {
        AreaTreeWindow window(session, false, parent);
        window.exec();
    });
}

// `picked` stays empty when the body does not reach the assignment, for example when the window
// cannot be built.
std::optional<int> AreaTreeWindow::pick(Session& session, std::optional<int> titleArea,
                                        QWidget* parent) {
    std::optional<int> picked;
    guarded(session, [&] {
        AreaTreeWindow window(session, true, parent);
        window.showTitleArea(titleArea);
        window.exec();
        picked = window.pickedArea();
    });
    return picked;
}

void AreaTreeWindow::showTitleArea(std::optional<int> codigoArea) {
    // No area, or an area for which `indexOf` gives a negative index, leaves the tree with no
    // selection.
    guarded(m_session, [&] { selectNode(codigoArea ? m_tree.indexOf(*codigoArea) : -1); });
}

std::optional<int> AreaTreeWindow::pickedArea() const {
    return m_picking ? selectedKey() : std::nullopt;
}

std::optional<int> AreaTreeWindow::selectedKey() const {
    const QTreeWidgetItem* item = m_view->currentItem();
    return item ? std::optional<int>(item->data(0, KeyRole).toInt()) : std::nullopt;
}

// `m_tree` is loaded first. Signals are blocked while the items are rebuilt, so clearing and
// filling fire no `currentItemChanged`. A node's parent must come earlier in `nodes()`, since its
// item is taken from `m_items` by that index.
void AreaTreeWindow::reload(std::optional<int> selectKey) {
    m_tree.load();
    {
        const QSignalBlocker quiet(m_view);
        m_view->clear();
        m_items.clear();
        for (const AreaNode& node : m_tree.nodes()) {
            auto* item = node.parent < 0 ? new QTreeWidgetItem(m_view)
                                         : new QTreeWidgetItem(m_items.at(node.parent));
            item->setText(0, node.area.CodigoHierarquico);
            item->setData(0, KeyRole, node.area.CodigoArea);
            m_items << item;
        }
    }
    const int node = selectKey ? m_tree.indexOf(*selectKey) : -1;
    // A found key selects its node; a key not found in a non-empty tree selects node 0; an empty
    // tree selects nothing (-1).
    selectNode(node >= 0 || m_items.isEmpty() ? node : 0);
}

// Ancestors are expanded so the item can be seen. The signal is blocked while the item is set, so
// `showSelected` runs once, explicitly at the end, even for -1.
void AreaTreeWindow::selectNode(int node) {
    if (node < 0) {
        const QSignalBlocker quiet(m_view);
        m_view->setCurrentItem(nullptr);
    } else {
        QTreeWidgetItem* item = m_items.at(node);
        for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
            up->setExpanded(true);
        const QSignalBlocker quiet(m_view);
        m_view->setCurrentItem(item);
        m_view->scrollToItem(item);
    }
    showSelected();
}

bool AreaTreeWindow::jumpTo(const QString& typed) {
    const int node = m_tree.firstStartingWith(typed);
    if (node < 0)
        return false;
    guarded(m_session, [&] { selectNode(node); });
    return true;
}

// Choosing or re-showing an area always drops a pending insert or edit.
void AreaTreeWindow::showSelected() {
    setEditing(Editing::None);
    const std::optional<int> key = selectedKey();
    m_shown = key ? m_tree.read(*key) : std::nullopt;
    fillPanel(m_shown.value_or(Area{}));
    // An empty `Area` would still show a number in the identifier box, so the box is emptied.
    if (!m_shown)
        m_key->clear();
    // A sub-area goes under the selected area.
    m_newSubAreaButton->setEnabled(m_shown.has_value());
}

void AreaTreeWindow::fillPanel(const Area& area) {
    m_key->setText(QString::number(area.CodigoArea));
    m_code->setText(area.CodigoHierarquico);
    m_parentCode->setText(area.CodigoHierarquicoPai);
    m_description->setText(area.descricao);
}

void AreaTreeWindow::setEditing(Editing editing) {
    m_editing = editing;
    const bool browsing = editing == Editing::None;
    m_code->setReadOnly(browsing);
    // A sub-area's parent is the area it was started under.
    m_parentCode->setReadOnly(editing != Editing::StoredArea);
    m_description->setReadOnly(browsing);
    m_confirm->setEnabled(!browsing);
    m_cancel->setEnabled(!browsing);
}

void AreaTreeWindow::startNew(const QString& parentCode) {
    guarded(m_session, [&] {
        // The proposed key is only shown: `confirm` passes 0 for a new area and selects whatever
        // key `insert` returns.
        const int key = m_tree.proposedKey();
        fillPanel({key, {}, parentCode, {}});
        setEditing(Editing::NewArea);
        m_code->setFocus();
    });
}

void AreaTreeWindow::startNewArea() {
    startNew({});
}

void AreaTreeWindow::startNewSubArea() {
    if (m_shown)
        startNew(m_shown->CodigoHierarquico);
}

void AreaTreeWindow::startEditing() {
    if (!m_shown)
        return;
    fillPanel(*m_shown);
    setEditing(Editing::StoredArea);
    m_code->setFocus();
}

void AreaTreeWindow::confirm() {
    if (m_editing == Editing::None)
        return;
    // A failed store leaves the panel as typed, still adding or editing.
    guarded(m_session, [this] {
        // An edited area keeps the shown area's key; a new one starts at 0.
        const Area typed{m_shown && m_editing == Editing::StoredArea ? m_shown->CodigoArea : 0,
                         m_code->text(), m_parentCode->text(), m_description->text()};
        int saved = typed.CodigoArea;
        if (m_editing == Editing::NewArea)
            saved = m_tree.insert(typed);
        else
            m_tree.update(*m_shown, typed);
        setEditing(Editing::None);
        // Reloading with the stored key leaves the cursor on the area just stored.
        reload(saved);
    });
}

void AreaTreeWindow::cancel() {
    // Restores the panel from the stored area and leaves editing; focus goes back to the tree even
    // when that fails.
    guarded(m_session, [this] { showSelected(); });
    m_view->setFocus();
}

void AreaTreeWindow::deleteSelected() {
    const std::optional<int> key = selectedKey();
    if (!key)
        return;
    guarded(m_session, [&] {
        // A pending insert or edit is dropped, as choosing another area drops it.
        if (m_editing != Editing::None)
            showSelected();
        // After the delete the cursor goes on to the area shown after the deleted one.
        const int node = m_tree.indexOf(*key);
        std::optional<int> next;
        if (node + 1 < m_tree.nodes().size())
            next = m_tree.nodes().at(node + 1).area.CodigoArea;
        else if (node > 0)
            next = m_tree.nodes().at(node - 1).area.CodigoArea;
        // The tree is reloaded only when `remove` reports the area deleted; otherwise it stays as
        // it was.
        if (m_tree.remove(*key))
            reload(next);
    });
}

} // namespace nuvo
