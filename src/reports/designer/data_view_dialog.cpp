/*
 * Builds a two-tab dialog that edits a copy of a report's data queries and its script. The list on
 * the data page mirrors m_queries row for row. Selecting a row runs showView, which fills the name
 * and SQL boxes, and storeView writes edits in those boxes back into the query at m_current.
 * m_current stays -1 while the boxes are being filled or no row is valid, so text set by code is
 * never stored into a query. After the dialog closes, the caller reads queries(), script() and
 * testedFields().
 */
#include "reports/designer/data_view_dialog.h"

#include "core/prompter.h"
#include "data/database_error.h"
#include "reports/engine/report_error.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace nuvo::report {

DataViewDialog::DataViewDialog(const Report& report, const DesignerOptions& options,
                               Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_options(options), m_prompter(prompter), m_queries(report.queries) {
    setObjectName(QStringLiteral("dataViewDialog"));
    setWindowTitle(QStringLiteral("Dados"));
    resize(820, 560);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    auto* dataPage = new QWidget;
    m_views = new QListWidget;
    m_views->setObjectName(QStringLiteral("dataViews"));
    for (const DataQuery& query : m_queries)
        m_views->addItem(query.name);
    auto* add = new QPushButton(QStringLiteral("Novo"));
    add->setObjectName(QStringLiteral("addView"));
    auto* remove = new QPushButton(QStringLiteral("Excluir"));
    remove->setObjectName(QStringLiteral("removeView"));
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(add);
    listButtons->addWidget(remove);
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(
        new QLabel(QStringLiteral("Visões de dados (a primeira é a principal):")));
    listColumn->addWidget(m_views);
    listColumn->addLayout(listButtons);

    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("viewName"));
    m_sql = new QPlainTextEdit;
    m_sql->setObjectName(QStringLiteral("viewSql"));
    m_sql->setFont(fixed);
    auto* note = new QLabel(QStringLiteral(
        "Os dados do relatório são lidos somente para leitura: comandos que alteram dados são "
        "recusados."));
    note->setObjectName(QStringLiteral("readOnlyNote"));
    note->setWordWrap(true);
    m_test = new QPushButton(QStringLiteral("Testar"));
    m_test->setObjectName(QStringLiteral("testView"));
    // "Testar" is shown only when the options supply a testQuery callback; testCurrentView checks
    // for it again.
    m_test->setVisible(bool(m_options.testQuery));
    m_fields = new QListWidget;
    m_fields->setObjectName(QStringLiteral("testedFields"));
    auto* editColumn = new QFormLayout;
    editColumn->addRow(QStringLiteral("Nome:"), m_name);
    editColumn->addRow(QStringLiteral("SQL:"), m_sql);
    editColumn->addRow(note);
    editColumn->addRow(m_test);
    editColumn->addRow(QStringLiteral("Campos:"), m_fields);

    auto* dataLayout = new QHBoxLayout(dataPage);
    dataLayout->addLayout(listColumn, 1);
    dataLayout->addLayout(editColumn, 3);

    auto* scriptPage = new QWidget;
    m_script = new QPlainTextEdit(report.script);
    m_script->setObjectName(QStringLiteral("script"));
    m_script->setFont(fixed);
    m_functions = new QTreeWidget;
    m_functions->setObjectName(QStringLiteral("scriptFunctions"));
    m_functions->setHeaderLabels({QStringLiteral("Função"), QStringLiteral("Declaração")});
    // Functions go under one top-level item per category. findItems without a recursive flag looks
    // only at top-level items, so a category already met is reused, and functions keep the
    // options' order within it.
    for (const DesignerScriptFunction& function : m_options.scriptFunctions) {
        const QList<QTreeWidgetItem*> found =
            m_functions->findItems(function.category, Qt::MatchExactly);
        QTreeWidgetItem* category =
            found.isEmpty() ? new QTreeWidgetItem(m_functions, {function.category}) : found.first();
        new QTreeWidgetItem(category, {function.name, function.declaration});
    }
    m_functions->expandAll();
    m_functions->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    auto* scriptLayout = new QVBoxLayout(scriptPage);
    scriptLayout->addWidget(
        new QLabel(QStringLiteral("Script executado antes da leitura dos dados:")));
    scriptLayout->addWidget(m_script, 3);
    scriptLayout->addWidget(new QLabel(QStringLiteral("Funções disponíveis:")));
    scriptLayout->addWidget(m_functions, 2);

    auto* tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("dataTabs"));
    tabs->addTab(dataPage, QStringLiteral("Dados"));
    tabs->addTab(scriptPage, QStringLiteral("Script"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Accepted goes to the overridden accept, so empty names are caught before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &DataViewDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);

    connect(add, &QPushButton::clicked, this, &DataViewDialog::addView);
    connect(remove, &QPushButton::clicked, this, &DataViewDialog::removeView);
    connect(m_test, &QPushButton::clicked, this, &DataViewDialog::testCurrentView);
    connect(m_views, &QListWidget::currentRowChanged, this, &DataViewDialog::showView);
    connect(m_name, &QLineEdit::textEdited, this, &DataViewDialog::storeView);
    connect(m_sql, &QPlainTextEdit::textChanged, this, &DataViewDialog::storeView);
    // With no queries, a first view "Dados1" is added so there is a row to edit. Otherwise,
    // selecting row 0 reaches showView through currentRowChanged.
    if (m_queries.isEmpty())
        addView();
    else
        m_views->setCurrentRow(0);
}

// Views whose SQL is empty or only whitespace are dropped. A view that was added but left blank is
// not returned, even though it is still in the list.
QList<DataQuery> DataViewDialog::queries() const {
    QList<DataQuery> filled;
    for (const DataQuery& query : m_queries)
        if (!query.sql.trimmed().isEmpty())
            filled << query;
    return filled;
}

QString DataViewDialog::script() const {
    return m_script->toPlainText();
}

void DataViewDialog::addView() {
    // The number comes from the count of views, not from the existing names: with two views, the
    // new one is "Dados3".
    m_queries << DataQuery{QStringLiteral("Dados%1").arg(m_queries.size() + 1), {}};
    m_views->addItem(m_queries.last().name);
    // Selecting the new row emits currentRowChanged, and showView then fills and enables the
    // boxes.
    m_views->setCurrentRow(int(m_queries.size()) - 1);
}

void DataViewDialog::removeView() {
    const int row = m_current;
    if (row < 0)
        return;
    // m_current is cleared before the list changes, so signals raised while the item is taken
    // cannot store into an index that no longer matches. showView then reloads the boxes for
    // whatever row is now current, or clears them when none is left.
    m_current = -1;
    m_queries.removeAt(row);
    delete m_views->takeItem(row);
    showView(m_views->currentRow());
}

void DataViewDialog::showView(int row) {
    // setPlainText emits textChanged, and that signal reaches storeView; with m_current at -1,
    // storeView ignores it.
    m_current = -1; // the boxes are being filled, not edited
    const bool valid = row >= 0 && row < m_queries.size();
    m_name->setText(valid ? m_queries[row].name : QString());
    m_sql->setPlainText(valid ? m_queries[row].sql : QString());
    m_name->setEnabled(valid);
    m_sql->setEnabled(valid);
    m_test->setEnabled(valid);
    // Fields listed by an earlier test belong to the previously shown row.
    m_fields->clear();
    m_current = valid ? row : -1;
}

void DataViewDialog::storeView() {
    if (m_current < 0)
        return;
    // The name is stored trimmed and the SQL as typed. The list item's text follows the name.
    m_queries[m_current].name = m_name->text().trimmed();
    m_queries[m_current].sql = m_sql->toPlainText();
    m_views->item(m_current)->setText(m_queries[m_current].name);
}

bool DataViewDialog::testCurrentView() {
    // Without a current row or a testQuery callback, this returns false and shows no message.
    if (m_current < 0 || !m_options.testQuery)
        return false;
    m_fields->clear();
    QStringList fields;
    try {
        // The busy scope is destroyed as the try block unwinds, so it has ended before any error
        // message is shown.
        BusyScope busy(m_prompter);
        // Only DatabaseError and ReportError are caught here; any other exception leaves this
        // method.
        fields = m_options.testQuery(m_queries[m_current].sql);
    } catch (const DatabaseError& error) {
        m_prompter.error(QStringLiteral("Erro nos dados:\r") + error.text());
        return false;
    } catch (const ReportError& error) {
        m_prompter.error(QStringLiteral("Erro nos dados:\r") + error.text());
        return false;
    }
    m_fields->addItems(fields);
    // Fields from every tested view accumulate without duplicates, in first-seen order. Removing a
    // view does not remove its fields.
    for (const QString& field : fields)
        if (!m_testedFields.contains(field))
            m_testedFields << field;
    return true;
}

void DataViewDialog::accept() {
    // The first view with an empty name is selected and focused, and the dialog stays open. This
    // holds even for a view with no SQL, which queries() would drop anyway.
    for (int row = 0; row < m_queries.size(); ++row)
        if (m_queries[row].name.isEmpty()) {
            m_views->setCurrentRow(row);
            m_prompter.show(QStringLiteral("Informe o nome dos dados!"), QStringLiteral("Alerta"),
                            MessageIcon::Warning);
            m_name->setFocus();
            return;
        }
    QDialog::accept();
}

} // namespace nuvo::report
