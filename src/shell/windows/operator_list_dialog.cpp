/*
 * Lists the library's operators in a read-only grid and lets a supervisor add, edit or delete
 * them. Each row is read from the users table, and every cell carries the operator's code under
 * codeRole, so the current cell identifies the operator. After any change the grid is reloaded and
 * the selection is restored to the same or the new operator, falling back to the first row.
 * openForSupervisor is the entry point, and it refuses anyone but a super user.
 */
#include "shell/windows/operator_list_dialog.h"

#include "core/guarded.h"
#include "data/dialect.h"
#include "shell/operator_accounts.h"
#include "shell/windows/operator_dialog.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace nuvo {

namespace {

// How display turns a column's value into text.
enum class Shown { Text, Day, Moment };

struct Column {
    const char* field;
    const char* caption;
    Shown shown;
};

// The order here sets both the header captions and the cell order in each row.
constexpr Column columns[] = {
    {"nome", "Nome:", Shown::Text},
    {"login", "Login:", Shown::Text},
    {"email", "E-mail:", Shown::Text},
    {"status", "status", Shown::Text},
    {"data", "Data:", Shown::Day},
    {"data_login", "data_login", Shown::Moment},
    {"data_logoff", "data_logoff", Shown::Moment},
    {"tentativas", "tentativas", Shown::Text},
    {"ip", "ip", Shown::Text},
    {"pc", "pc", Shown::Text},
    {"super_biblioteca", "super_biblioteca", Shown::Text},
};

// Every cell of a row carries the same code, so any current index gives the operator.
constexpr int codeRole = Qt::UserRole + 1;

// Null values show as empty cells. Days are formatted as day/month/year, and moments add hours,
// minutes and seconds. Everything else uses QVariant's text.
QString display(const QVariant& value, Shown shown) {
    if (value.isNull())
        return {};
    switch (shown) {
    case Shown::Day:
        return asDate(value).toString(QStringLiteral("dd/MM/yyyy"));
    case Shown::Moment:
        return asDateTime(value).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case Shown::Text:
        break;
    }
    return value.toString();
}

} // namespace

OperatorListDialog::OperatorListDialog(Session& session, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("OperatorListDialog"));
    setWindowTitle(QStringLiteral("Cadastro de Usuários:"));
    resize(900, 420);

    auto* tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each tool's object name is its caption, and triggering it calls the given member function.
    const auto tool = [&](const QString& caption, void (OperatorListDialog::*handler)()) {
        QAction* action = tools->addAction(caption);
        action->setObjectName(caption);
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    tool(QStringLiteral("Novo"), &OperatorListDialog::addOperator);
    tool(QStringLiteral("Excluir"), &OperatorListDialog::deleteOperator);
    tool(QStringLiteral("Editar"), &OperatorListDialog::editOperator);

    m_model = new QStandardItemModel(this);

    m_model->setObjectName(QStringLiteral("operators"));
    QStringList captions;
    for (const Column& column : columns)
        captions << QString::fromUtf8(column.caption);
    m_model->setHorizontalHeaderLabels(captions);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(m_grid);
    reload();
}

// Only a super user gets the modal list, which is built and run under guarded.
void OperatorListDialog::openForSupervisor(Session& session, QWidget* parent) {
    if (!session.super_user) {
        session.prompter().show(QStringLiteral("Somente o Supervisor tem esse acesso"));
        return;
    }
    guarded(session, [&] {
        OperatorListDialog window(session, parent);
        window.exec();
    });
}

void OperatorListDialog::reload() {
    // The current operator is noted before the rows are cleared, so it can be selected again
    // afterwards.
    const std::optional<int> current = currentOperator();
    m_model->removeRows(0, m_model->rowCount());
    // Only accounts with the library operator profile are listed, ordered by the login column that
    // loginColumn names for this database.
    QSqlQuery q = m_session.BASE.exec(
        QStringLiteral("select * from usuarios where cod_perfil=:cod_perfil\norder by %1")
            .arg(loginColumn(m_session.BASE)),
        {{QStringLiteral("cod_perfil"), libraryOperatorProfile}});
    while (q.next()) {
        QList<QStandardItem*> row;
        for (const Column& column : columns) {
            auto* item = new QStandardItem(
                display(q.value(QString::fromLatin1(column.field)), column.shown));
            item->setData(q.value(QStringLiteral("cod_user")).toInt(), codeRole);
            row << item;
        }
        m_model->appendRow(row);
    }
    if (current)
        selectOperator(*current);
    // If the previous operator is gone, as after a delete, or none was selected, the first row
    // becomes current.
    if (!m_grid->currentIndex().isValid() && m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

std::optional<int> OperatorListDialog::currentOperator() const {
    const QModelIndex index = m_grid->currentIndex();
    if (!index.isValid())
        return std::nullopt;
    return index.data(codeRole).toInt();
}

// Searches column 0 row by row; an unknown code leaves the selection unchanged.
void OperatorListDialog::selectOperator(int cod_user) {
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->index(row, 0).data(codeRole).toInt() == cod_user) {
            m_grid->setCurrentIndex(m_model->index(row, 0));
            return;
        }
    }
}

// Only an accepted dialog reloads the grid. The stored operator is then selected, so a newly added
// one becomes current.
void OperatorListDialog::runAccountDialog(std::optional<int> cod_user) {
    guarded(m_session, [&] {
        OperatorDialog dialog(m_session, cod_user, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        reload();
        if (const auto stored = dialog.storedOperator())
            selectOperator(*stored);
    });
}

void OperatorListDialog::addOperator() {
    runAccountDialog(std::nullopt);
}

void OperatorListDialog::editOperator() {
    if (const auto current = currentOperator())
        runAccountDialog(current);
}

// Nothing happens without a current row or when the user declines. After the delete, reload
// selects the first row, because the deleted code is no longer listed.
void OperatorListDialog::deleteOperator() {
    const auto current = currentOperator();
    if (!current || !m_session.prompter().ask(QStringLiteral("Deseja realmente Excluir?"),
                                              QStringLiteral("Alerta")))
        return;
    guarded(m_session, [&] {
        deleteOperatorAccount(m_session.BASE, *current);
        reload();
    });
}

} // namespace nuvo
