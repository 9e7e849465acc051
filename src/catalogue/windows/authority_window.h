#pragma once

#include "catalogue/authority_lists.h"

#include <QDialog>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QStatusBar;
class QTableView;
class QValidator;

namespace nuvo {

class RecordModel;
class RecordToolBar;
class Session;

// The window of every authority list: a page with the search panel and the read-only grid, a page
// that edits one entry, and the tool bar that moves between them (insert, edit, delete, confirm,
// cancel, exit, each with its function key). What differs from list to list is data
// (AuthorityList).
class AuthorityWindow : public QDialog {
    Q_OBJECT
public:
    AuthorityWindow(Session& session, Authority authority, QWidget* parent = nullptr);
    ~AuthorityWindow() override;

    // From the main window's menu: hands nothing back.
    static void open(Session& session, Authority authority, QWidget* parent);
    // From the title window: shows the list and, once it closes, the key of the entry confirmed
    // last in this opening, or none when nothing was confirmed in it. Where the code goes (the
    // waiting link row, the title's language or source language, a copy's subject) is the
    // caller's choice.
    static std::optional<int> pick(Session& session, Authority authority, QWidget* parent);

    // The key of the entry confirmed last in this opening of the window; none before the first
    // confirmation, and always none for the lists that hand nothing back.
    std::optional<int> confirmedCode() const { return m_confirmed; }

    // The tool bar, as its buttons and keys run them; each does nothing while its button is
    // disabled.
    void insert();
    void edit();
    void remove();
    void confirm();
    void cancel();
    // "Pesquisar" and Enter in the search box.
    void search();

    // Refused, silently, while an entry is being inserted or edited.
    void reject() override;

private:
    QWidget* makeListPage();
    QWidget* makeEditPage();
    void showRow(int row);
    // The edit page's boxes into the pending row; false when a box was refused.
    bool takeBoxes();
    void useSearchField(int which);
    void leaveEditPage();
    bool editing() const;

    Session& m_session;
    const AuthorityList& m_list;
    std::optional<int> m_confirmed;
    RecordModel* m_model;
    int m_row = -1;
    bool m_inserting = false;

    QStackedWidget* m_pages;
    QTableView* m_grid;
    QWidget* m_searchPanel = nullptr;
    QComboBox* m_searchField = nullptr;
    QLineEdit* m_searchBox = nullptr;
    const QValidator* m_digitsOnly = nullptr;
    QLineEdit* m_keyBox;
    QList<QWidget*> m_boxes; // per field: QLineEdit, QPlainTextEdit or QCheckBox
    QCheckBox* m_keepInserting;
    RecordToolBar* m_tools;
    QStatusBar* m_status;
};

} // namespace nuvo
