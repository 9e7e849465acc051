#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace nuvo {

class RecordModel;
class Session;
struct RecordList;

// The one window for an editable list of rows: the grid edits the list's table in place, a row
// is stored when the cursor leaves it, "Adicionar" appends a row and "Excluir" deletes one after
// a question. A list with searches shows a search panel above the grid.
class RecordListWindow : public QDialog {
    Q_OBJECT
public:
    RecordListWindow(Session& session, const RecordList& list, QWidget* parent = nullptr);

    // "Adicionar": a new empty row, with the cursor in its first cell.
    void addRow();
    // "Excluir": deletes the current row once the operator confirms.
    void deleteRow();
    // "Pesquisar": the rows that match the chosen search.
    void search();

    // Closing stores or drops the row still being edited.
    void done(int result) override;

private:
    QWidget* makeSearchPanel(const RecordList& list);
    // The cursor left a row: store it, or bring the cursor back to it.
    void leaveRow(int previous);
    // Hands a cell still open for typing to the rows.
    void commitOpenEditor();
    // Stores the row being edited before the grid shows something else.
    bool storePending();

    Session& m_session;
    RecordModel* m_model;
    QTableView* m_grid;
    QComboBox* m_searchField = nullptr;
    QLineEdit* m_searchBox = nullptr;
    QLabel* m_searchStatus = nullptr;
    bool m_returning = false;
};

} // namespace nuvo
