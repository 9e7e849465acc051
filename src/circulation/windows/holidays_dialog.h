#pragma once

#include <QDialog>

class QPushButton;
class QTableView;

namespace nuvo {

class HolidayRows;
class Session;

// "Feriados / Recessos": the recurring holidays and recess days that due dates and days late
// skip. The grid edits `bib_feriados` in place; a row is stored when the cursor leaves it.
class HolidaysDialog : public QDialog {
    Q_OBJECT
public:
    explicit HolidaysDialog(Session& session, QWidget* parent = nullptr);

    // "Arquivo" > "Feriados".
    static void open(Session& session, QWidget* parent);

    // "Adicionar": a new empty row, with the cursor in its "Dia:" cell.
    void addRow();
    // "Excluir": deletes the current row once the operator confirms.
    void deleteRow();

    // Closing stores or drops the row still being edited.
    void done(int result) override;

    QTableView* grid() const { return m_grid; }
    HolidayRows* rows() const { return m_rows; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* deleteButton() const { return m_delete; }

private:
    // The cursor left a row: store it, or bring the cursor back to it.
    void leaveRow(int previous);
    // Hands a cell still open for typing to the rows.
    void commitOpenEditor();

    Session& m_session;
    HolidayRows* m_rows;
    QTableView* m_grid;
    QPushButton* m_add;
    QPushButton* m_delete;
    bool m_returning = false;
};

} // namespace nuvo
