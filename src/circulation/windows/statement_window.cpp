/*
 * Provides the base of the statement windows: a bold heading, a read-only grid over a ReadOnlyRows
 * model, a footer with the row count, and "Visualizar". Subclasses pass the columns and the fields
 * to show, fill the heading, and call showRows with their query; they may also call
 * addDetailsButton, and they supply printTitle. m_gridColumns, the model columns of the given
 * fields in the given order, drives the grid's visibility, the header menu and the printed
 * columns.
 */
#include "circulation/windows/statement_window.h"

#include "circulation/windows/loan_movements_window.h"
#include "core/session.h"
#include "reports/engine/display_format.h"
#include "reports/engine/report_error.h"
#include "reports/preview/report_preview_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nuvo {

namespace {

// Shared by the footer and the printed grid, so both show the count the same way.
const QString countFormat = QStringLiteral("'Total: '####");

} // namespace

StatementWindow::StatementWindow(Session& session, const QString& caption, QList<RowColumn> columns,
                                 const QStringList& gridFields, const QString& countField,
                                 QWidget* parent)
    : QDialog(parent), m_session(session) {
    setWindowTitle(caption);
    setModal(true);

    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("heading"));
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);

    m_rows = new ReadOnlyRows(std::move(columns), this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_rows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Each row is the font height plus 6 pixels.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid->horizontalHeader(), &QHeaderView::customContextMenuRequested, this,
            &StatementWindow::showColumnMenu);
    for (const QString& field : gridFields)
        m_gridColumns << m_rows->columnOf(field);
    for (int c = 0; c < m_rows->columnCount(); ++c)
        m_grid->setColumnHidden(c, !m_gridColumns.contains(c));
    // The grid shows its columns in the order given, which need not be the query's.
    for (int visual = 0; visual < m_gridColumns.size(); ++visual)
        m_grid->horizontalHeader()->moveSection(
            m_grid->horizontalHeader()->visualIndex(m_gridColumns[visual]), visual);
    m_countColumn = m_rows->columnOf(countField);

    m_footer = new QLabel(this);
    m_footer->setObjectName(QStringLiteral("footer"));

    m_preview = new QPushButton(QStringLiteral("Visualizar"), this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setAutoDefault(false);
    connect(m_preview, &QPushButton::clicked, this, &StatementWindow::preview);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->addWidget(m_preview);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_footer);
    layout->addLayout(buttons);
    resize(900, 460);
    // Sets the footer before any rows are read; showRows refreshes it.
    refreshFooter();
}

void StatementWindow::addDetailsButton() {
    m_details =
        new QPushButton(QStringLiteral("Detalhes - Empréstimo - Devolução - Renovações"), this);
    m_details->setObjectName(QStringLiteral("details"));
    m_details->setToolTip(QStringLiteral("Mostra mais detalhes da movimentação selecionada"));
    m_details->setAutoDefault(false);
    connect(m_details, &QPushButton::clicked, this, &StatementWindow::showDetails);
    // Finds the button row by the object name set in the constructor. Inserting at count() - 1
    // puts the button before the trailing stretch, right after "Visualizar".
    auto* buttons = findChild<QHBoxLayout*>(QStringLiteral("buttons"));
    buttons->insertWidget(buttons->count() - 1, m_details);
}

int StatementWindow::selectedLoan() const {
    // With single selection, the first selected row is the only one.
    const QModelIndexList selected = m_grid->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return 0;
    return m_rows->value(selected.first().row(), QStringLiteral("CodigoRetirada")).toInt();
}

void StatementWindow::showDetails() {
    const int loan = selectedLoan();
    // A loan of 0, meaning no row is selected, opens nothing.
    if (loan > 0)
        LoanMovementsWindow::open(m_session, this, loan);
}

void StatementWindow::showRows(QSqlQuery& query) {
    // The model is loaded first so the footer counts the new rows and the widths fit them.
    m_rows->load(query);
    refreshFooter();
    m_grid->resizeColumnsToContents();
}

void StatementWindow::refreshFooter() {
    m_footer->setText(report::formatNumber(m_rows->rowCount(), countFormat, m_session.locale));
}

void StatementWindow::setColumnShown(const QString& field, bool shown) {
    const int column = m_rows->columnOf(field);
    // Fields outside the grid's columns are ignored, so a query-only column stays hidden.
    if (m_gridColumns.contains(column))
        m_grid->setColumnHidden(column, !shown);
}

void StatementWindow::showColumnMenu(const QPoint& at) {
    QMenu menu(this);
    // Lists the grid columns in their order; toggling an entry shows or hides the column at once.
    for (const int column : m_gridColumns) {
        QAction* action = menu.addAction(m_rows->headerData(column, Qt::Horizontal).toString());
        action->setCheckable(true);
        action->setChecked(!m_grid->isColumnHidden(column));
        connect(action, &QAction::toggled, this,
                [this, column](bool shown) { m_grid->setColumnHidden(column, !shown); });
    }
    menu.exec(m_grid->horizontalHeader()->mapToGlobal(at));
}

report::GridPrintOptions StatementWindow::printOptions() const {
    report::GridPrintOptions options;
    options.title = printTitle();
    options.headerLeft =
        m_session.institution_name + QStringLiteral(" - ") + m_session.library_name;
    options.countFormat = countFormat;
    for (const int column : m_gridColumns) {
        if (m_grid->isColumnHidden(column))
            continue;
        // countColumn is a position among the printed columns, not a model column. With grid
        // columns [2, 5, 7], column 5 hidden and the count on column 7, the printed columns are
        // [2, 7] and countColumn is 1.
        if (column == m_countColumn)
            options.countColumn = int(options.columns.size());
        options.columns << report::GridColumn{column, {}, {}};
    }
    return options;
}

void StatementWindow::preview() {
    report::LayoutOptions layout;
    // The layout takes the session's clock and locale.
    layout.now = m_session.clock.now();
    layout.locale = m_session.locale;
    try {
        report::showPreview(m_session.prompter(),
                            report::layoutGrid(*m_rows, printOptions(), layout), this);
    } catch (const report::ReportError& e) {
        // A layout or preview failure is shown as a message instead of opening the preview.
        m_session.prompter().error(e.text());
    }
}

} // namespace nuvo
