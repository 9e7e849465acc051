#pragma once

#include "catalogue/authority_lists.h"
#include "catalogue/windows/title_list_model.h"

#include <QWidget>

class QPushButton;
class QTableView;
class QVBoxLayout;

namespace nuvo {

class ListNavigator;
class Session;

// What the pages of a title's lists and of a copy's subjects share: the grid edited in place,
// its navigator and the button that opens the authority list to pick an entry. Like a
// data-aware grid, one row at a time is pending; it is stored when the cursor leaves it, by the
// navigator's confirm, or by the window's confirm (postPending). A row the rules refuse stays
// pending, with the rules' message, and the page asks to be brought to the front.
class DetailListPage : public QWidget {
    Q_OBJECT
public:
    ~DetailListPage() override;

    // The window's confirm: stores the pending row first; false when it was refused.
    bool postPending();
    bool hasPending() const;

    // The navigator's buttons, as the operator presses them.
    void insertRow();
    void removeCurrent();
    void changeCurrent();
    void cancelPending();
    void moveBy(int rows);

    // The authority list's button: opens the list and, when a row being added waits for an entry,
    // fills it with the entry the operator confirmed in this opening (a subject's row is then
    // stored). With no row waiting, or nothing confirmed, nothing is added.
    void pickFromAuthorityList();
    // The waiting row (or a new one) takes this entry; false when no row could be added.
    bool fillWithPicked(int code);

    // Reads the rows again; a pending row is dropped.
    void reload();

signals:
    // The page holds something the operator must see (a refused row): the window shows it.
    void showRequested();

protected:
    DetailListPage(Session& session, TitleList entries, Authority authority,
                   const QString& pickCaption, ListColumns columns, QWidget* parent);

    // The rows as stored; nothing when there is no owner yet.
    virtual QList<TitleListRow> readRows() = 0;
    // The list belongs to something stored (a title, a copy).
    virtual bool hasOwner() const = 0;
    // Whether an owner can be stored when a row is first added.
    virtual bool canStoreOwner() const = 0;
    // Stores the owner still being inserted; false when its own checks refused it.
    virtual bool storeOwner() = 0;
    // A new row as the list starts it.
    virtual TitleListRow newRow() const { return {}; }
    // Writes the pending row (`stored` is what it was, for a changed row); the row as stored, or
    // none when refused.
    virtual std::optional<TitleListRow> write(const TitleListRow& row, bool isNew,
                                              const TitleListRow& stored) = 0;
    virtual bool erase(const TitleListRow& row) = 0;

    // Appends a pending row (storing the owner and the row pending first); its index or -1.
    int appendRow(const TitleListRow& initial);
    void focusCell(int row, TitleListModel::Column column);
    // Call from the derived constructor too: the owner is known only there.
    void updateNavigator();

    Session& m_session;
    const TitleList m_entries;
    const Authority m_authority;
    TitleListModel* m_model;
    QTableView* m_grid;
    ListNavigator* m_navigator;
    QPushButton* m_pick;
    // Below the grid: the navigator and the buttons of the page.
    QVBoxLayout* m_layout;

private:
    bool storePending();
    void commitOpenEditor();
    void leaveRow(int previous);

    bool m_returning = false;
};

} // namespace nuvo
