#pragma once

#include "circulation/read_only_rows.h"
#include "reports/engine/grid_report.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

namespace nuvo {

class Session;

// What the three circulation statements share: a label at the top, a read-only grid over one
// query with a row indicator and the row count in its footer, columns the operator shows or
// hides from the header's menu, and "Visualizar", the grid's print preview.
class StatementWindow : public QDialog {
    Q_OBJECT
public:
    ReadOnlyRows* rows() const { return m_rows; }

    // The grid's columns the operator may show or hide, in order.
    const QList<int>& gridColumns() const { return m_gridColumns; }
    void setColumnShown(const QString& field, bool shown);

    // How "Visualizar" prints the grid: the columns as shown, the row count under the footer's
    // column, the library in the page header and `printTitle` at the top.
    report::GridPrintOptions printOptions() const;
    // "Visualizar".
    void preview();
    // "Detalhes": the movements of the selected loan. Nothing happens without a selected row.
    void showDetails();
    // `CodigoRetirada` of the selected row; 0 when none is selected.
    int selectedLoan() const;

protected:
    // `gridFields`: the query fields the grid shows, in order; `countField`: the one whose footer
    // holds the row count.
    StatementWindow(Session& session, const QString& caption, QList<RowColumn> columns,
                    const QStringList& gridFields, const QString& countField, QWidget* parent);

    // Title of the printed grid.
    virtual QString printTitle() const = 0;
    // Reads the rows and refreshes the footer.
    void showRows(QSqlQuery& query);
    // Adds "Detalhes" beside "Visualizar".
    void addDetailsButton();
    // The line above the grid: what the statement is about.
    QLabel* heading() const { return m_heading; }

    Session& m_session;

private:
    void showColumnMenu(const QPoint& at);
    void refreshFooter();

    QLabel* m_heading;
    QTableView* m_grid;
    ReadOnlyRows* m_rows;
    QLabel* m_footer;
    QPushButton* m_preview;
    QPushButton* m_details = nullptr;
    QList<int> m_gridColumns;
    int m_countColumn = -1;
};

} // namespace nuvo
