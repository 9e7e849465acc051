#pragma once

#include "catalogue/area_tree.h"

#include <QDialog>
#include <optional>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace nuvo {

class Session;

// "Classificação:": the tree of classification areas, with a panel above it showing the selected
// area. The panel's "Nova Área" and "Nova Sub Área" and the tree's context menu add areas and
// sub-areas; the menu also edits or deletes the selected one. An edit is made on a copy in the
// panel and stored on "Confirmar".
class AreaTreeWindow : public QDialog {
    Q_OBJECT
public:
    // `picking`: opened by a title to choose its area, handed back when the window closes.
    AreaTreeWindow(Session& session, bool picking, QWidget* parent = nullptr);

    // The main menu's "Classificação / Area".
    static void open(Session& session, QWidget* parent);
    // Opened from a title whose area is `titleArea`: the key of the area selected when the window
    // closed, whatever was done in it; none when no area was selected or the window could not
    // open.
    static std::optional<int> pick(Session& session, std::optional<int> titleArea, QWidget* parent);

    // Selects the title's area, its branches open; nothing, for a title without an area or whose
    // area is gone, so that no area is handed back until the operator chooses one.
    void showTitleArea(std::optional<int> codigoArea);

    // The area the window hands back: the selected one in pick mode, none otherwise.
    std::optional<int> pickedArea() const;

    // Context menu actions.
    void startNewArea();
    void startNewSubArea();
    void startEditing();
    void deleteSelected();
    // "Confirmar" and "Cancelar".
    void confirm();
    void cancel();

private:
    enum class Editing { None, NewArea, StoredArea };

    void buildPanel(QWidget* panel);
    void buildMenu();
    void showMenu(const QPoint& at);
    // Reads the tree again and selects the area with this key (the first area when it is gone),
    // its parents expanded to show it.
    void reload(std::optional<int> selectKey);
    void selectNode(int node);
    // The tree's incremental search: true when an area's code begins with `typed`.
    bool jumpTo(const QString& typed);
    std::optional<int> selectedKey() const;
    // The selected area as it is stored now, in the panel; a pending insert or edit is dropped.
    void showSelected();
    void fillPanel(const Area& area);
    void startNew(const QString& parentCode);
    void setEditing(Editing editing);

    Session& m_session;
    const bool m_picking;
    AreaTree m_tree;
    // One item per node of m_tree, in the same order.
    QList<QTreeWidgetItem*> m_items;
    std::optional<Area> m_shown;
    Editing m_editing = Editing::None;

    QLineEdit* m_key;
    QLineEdit* m_code;
    QLineEdit* m_parentCode;
    QLineEdit* m_description;
    QPushButton* m_confirm;
    QPushButton* m_cancel;
    QPushButton* m_newAreaButton;
    QPushButton* m_newSubAreaButton;
    QTreeWidget* m_view;
    QMenu* m_menu;
    QAction* m_newSubArea;
    QAction* m_edit;
    QAction* m_delete;
};

} // namespace nuvo
