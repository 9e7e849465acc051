/*
 * Builds the modeless support console and wires its three pages: an SQL editor, a grid with a
 * table tree, and a page that reveals scrambled settings values. Text from the editor or a table
 * picked in the tree goes through SqlConsole, and showRun puts each run's status in the status
 * line and, when rows came back, hands the result to the model behind the grid. The navigator
 * above the grid edits that result row by row and is enabled only while the result is writable. A
 * QProcess owned by the window runs the editor's text through the database's own client, and the
 * grid's result can be exported in a chosen format.
 */
#include "maintenance/windows/sql_console_window.h"

#include "common/cp1252.h"
#include "core/session.h"
#include "maintenance/console_result.h"
#include "maintenance/result_export.h"
#include "maintenance/scrambled_values.h"
#include "maintenance/standard_client.h"
#include "shell/windows/window_registry.h"
#include "ui/list_navigator.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace nuvo {

SqlConsoleWindow::SqlConsoleWindow(Session& session, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window), m_session(session),
      m_console(session.BASE, session.prompter()) {
    // The window frees itself when closed, since open hands it over right after creating it.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("SqlConsoleWindow"));
    setWindowTitle(QStringLiteral("Nuvo - SQL Plus"));
    resize(820, 560);
    // Owned by the window, so the same process serves each Ctrl+U and can be checked for a command
    // still running before the next starts.
    m_client = new QProcess(this);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    // The pages are added in this order because indexes 0 and 1 are used later to switch to SQL
    // and Grid.
    m_tabs->addTab(makeSqlPage(), QStringLiteral("SQL"));
    m_tabs->addTab(makeGridPage(), QStringLiteral("Grid"));
    m_tabs->addTab(makePassPage(), QStringLiteral("Pass"));
    m_status = new QLabel(QStringLiteral("SQL Server"), this);
    m_status->setObjectName(QStringLiteral("statusLine"));
    m_status->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_status);

    // Each shortcut calls one member through a pointer to member; Qt::WindowShortcut makes it work
    // from any page of this window but not from other windows.
    const std::pair<const char*, void (SqlConsoleWindow::*)()> keys[] = {
        {"Ctrl+E", &SqlConsoleWindow::runEditorText},
        {"Ctrl+G", &SqlConsoleWindow::fillTableTree},
        {"Ctrl+U", &SqlConsoleWindow::runInStandardClient},
        {"Ctrl+L", &SqlConsoleWindow::showStandardClientOutput},
    };
    for (const auto& [key, action] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(key)), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    }

    // Centred over the main window by subtracting the centre of this window's 820 by 560 rectangle
    // from the main window's centre.
    if (mainWindow)
        move(mainWindow->geometry().center() - rect().center());
    m_tabs->setCurrentIndex(0);
    m_editor->setFocus();
}

void SqlConsoleWindow::open(Session& session, WindowRegistry& registry, QWidget* mainWindow) {
    registry.openSingle(SingleWindow::SqlConsole, [&session, mainWindow]() -> QWidget* {
        return new SqlConsoleWindow(session, mainWindow);
    });
}

QWidget* SqlConsoleWindow::makeSqlPage() {
    auto* page = new QWidget(this);
    m_editor = new QPlainTextEdit(page);
    m_editor->setObjectName(QStringLiteral("editor"));
    // Tab is typed into the text, as in any SQL editor.
    m_editor->setTabChangesFocus(false);
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
    // The editor's own context menu is replaced by this one, which adds loading a file; the menu
    // lives on the stack while exec runs.
    connect(m_editor, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(m_editor);
        menu.addAction(QStringLiteral("Carregar de Arquivo"), this, &SqlConsoleWindow::loadFile);
        menu.addAction(QStringLiteral("Selecionar Tudo"), m_editor, &QPlainTextEdit::selectAll);
        menu.addAction(QStringLiteral("Copiar"), m_editor, &QPlainTextEdit::copy);
        menu.addAction(QStringLiteral("Colar"), m_editor, &QPlainTextEdit::paste);
        menu.addAction(QStringLiteral("Recortar"), m_editor, &QPlainTextEdit::cut);
        menu.exec(m_editor->mapToGlobal(at));
    });
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_editor);
    return page;
}

QWidget* SqlConsoleWindow::makeGridPage() {
    auto* page = new QWidget(this);
    m_tree = new QTreeWidget(page);
    m_tree->setObjectName(QStringLiteral("tableTree"));
    m_tree->setHeaderHidden(true);
    // The table tree stays hidden until Ctrl+G fills it.
    m_tree->hide();
    // Clicking the Tabelas root does nothing, since browseTable ignores items without a parent.
    connect(m_tree, &QTreeWidget::itemClicked, this, &SqlConsoleWindow::browseTable);

    m_model = new ConsoleResultModel(m_session.BASE, m_session.prompter(), this);
    m_grid = new QTableView(page);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    // Rows are sized from the font height plus 6 pixels instead of the style's default.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_navigator = new ListNavigator(page);
    // Previous and next keep the current column; with no current cell the row is -1, so next moves
    // to row 0, column 0, and previous does nothing.
    connect(m_navigator, &ListNavigator::previousPressed, this, [this] {
        const QModelIndex at = m_grid->currentIndex();
        if (at.row() > 0)
            m_grid->setCurrentIndex(m_model->index(at.row() - 1, std::max(at.column(), 0)));
    });
    connect(m_navigator, &ListNavigator::nextPressed, this, [this] {
        const QModelIndex at = m_grid->currentIndex();
        if (at.row() + 1 < m_model->rowCount())
            m_grid->setCurrentIndex(m_model->index(at.row() + 1, std::max(at.column(), 0)));
    });
    connect(m_navigator, &ListNavigator::insertPressed, this, [this] {
        // appendRow gives the new row's index, or a negative value when no row was added; only a
        // real row gets the cursor and an open editor.
        const int row = m_model->appendRow();
        if (row >= 0) {
            m_grid->setCurrentIndex(m_model->index(row, 0));
            m_grid->edit(m_grid->currentIndex());
        }
        updateNavigator();
    });
    connect(m_navigator, &ListNavigator::editPressed, this,
            [this] { m_grid->edit(m_grid->currentIndex()); });
    connect(m_navigator, &ListNavigator::deletePressed, this, [this] {
        const QModelIndex at = m_grid->currentIndex();
        // Deletion is asked only when a cell is current, and the navigator is refreshed even when
        // the operator declines.
        if (at.isValid() && m_session.prompter().ask(QStringLiteral("Excluir o registro?"),
                                                     QStringLiteral("Confirmação")))
            m_model->deleteRow(at.row());
        updateNavigator();
    });
    connect(m_navigator, &ListNavigator::confirmPressed, this, [this] {
        // A cell still being typed goes into the row (its editor loses the focus) before the row
        // is written.
        m_grid->setFocus();
        m_model->postNewRow();
        updateNavigator();
    });
    connect(m_navigator, &ListNavigator::cancelPressed, this, [this] {
        m_model->cancelNewRow();
        updateNavigator();
    });
    // Any model reset also refreshes the navigator, whatever caused it.
    connect(m_model, &QAbstractItemModel::modelReset, this, &SqlConsoleWindow::updateNavigator);

    m_gridNote = new QLabel(page);
    m_gridNote->setObjectName(QStringLiteral("gridNote"));
    m_exportFormat = new QComboBox(page);
    m_exportFormat->setObjectName(QStringLiteral("exportFormat"));
    for (const ExportFormatInfo& format : exportFormats())
        m_exportFormat->addItem(format.caption);
    // No format is chosen at first, so SALVAR / ABRIR does nothing until the operator picks one.
    m_exportFormat->setCurrentIndex(-1);
    auto* saveOpen = new QPushButton(QStringLiteral("SALVAR / ABRIR"), page);
    saveOpen->setObjectName(QStringLiteral("saveOpen"));
    connect(saveOpen, &QPushButton::clicked, this, &SqlConsoleWindow::exportGrid);

    auto* splitter = new QSplitter(page);
    splitter->addWidget(m_tree);
    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(m_navigator);
    rightLayout->addWidget(m_grid);
    rightLayout->addWidget(m_gridNote);
    splitter->addWidget(right);
    // The grid side takes the extra width, while the tree keeps its size.
    splitter->setStretchFactor(1, 1);
    auto* exportRow = new QHBoxLayout;
    exportRow->addWidget(m_exportFormat);
    exportRow->addWidget(saveOpen);
    exportRow->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(splitter);
    layout->addLayout(exportRow);
    return page;
}

QWidget* SqlConsoleWindow::makePassPage() {
    auto* page = new QWidget(this);
    m_scrambled = new QLineEdit(QStringLiteral("senha"), page);
    m_scrambled->setObjectName(QStringLiteral("scrambled"));
    m_revealed = new QLineEdit(page);
    m_revealed->setObjectName(QStringLiteral("revealed"));
    m_revealed->setReadOnly(true);
    auto* reveal = new QPushButton(QStringLiteral("revelar"), page);
    reveal->setObjectName(QStringLiteral("reveal"));
    connect(reveal, &QPushButton::clicked, this, &SqlConsoleWindow::reveal);
    auto* about = new QLabel(
        QStringLiteral("Revela os valores guardados embaralhados nas configurações (o usuário da "
                       "conexão, senhas de operador ainda na forma antiga). As senhas de operador "
                       "gravadas hoje são resumos irreversíveis e não podem ser reveladas."),
        page);
    about->setWordWrap(true);
    m_passNote = new QLabel(page);
    m_passNote->setObjectName(QStringLiteral("passNote"));
    m_passNote->setWordWrap(true);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(about);
    layout->addWidget(m_scrambled);
    layout->addWidget(m_revealed);
    layout->addWidget(reveal, 0, Qt::AlignLeft);
    layout->addWidget(m_passNote);
    layout->addStretch();
    return page;
}

void SqlConsoleWindow::updateNavigator() {
    // A result that cannot be written disables every navigator button; otherwise the state depends
    // on whether a new row is pending and whether there is a current cell or any row.
    if (!m_model->result().isWritable()) {
        m_navigator->disableAll();
        return;
    }
    m_navigator->setState(m_model->hasNewRow(),
                          m_grid->currentIndex().isValid() || m_model->rowCount() > 0);
}

void SqlConsoleWindow::showRun(const ConsoleRun& run) {
    m_status->setText(run.status);
    // Only a run that returned rows changes the grid; runEditorText and browseTable clear the
    // model first, so after them a run without rows leaves the grid empty.
    if (run.outcome != ConsoleRun::Outcome::Rows)
        return;
    m_model->setResult(run.result);
    // The read-only reason is shown under the grid; an empty reason clears the note.
    m_gridNote->setText(run.result.readOnlyReason);
    m_grid->resizeColumnsToContents();
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
    updateNavigator();
}

void SqlConsoleWindow::runEditorText() {
    // The grid and its note are cleared before running, so a failed run does not leave an older
    // result on screen.
    m_model->clear();
    m_gridNote->clear();
    const ConsoleRun run = m_console.execute(m_editor->toPlainText());
    showRun(run);
    // Only a run with rows switches to the Grid tab; otherwise the editor stays in front and the
    // status line tells the outcome.
    if (run.outcome == ConsoleRun::Outcome::Rows)
        m_tabs->setCurrentIndex(1);
}

void SqlConsoleWindow::fillTableTree() {
    // The tree is shown even when no tables come back; it then stays empty and the tab does not
    // change.
    m_tree->show();
    m_tree->clear();
    const QStringList tables = m_console.tableNames();
    if (tables.isEmpty())
        return;
    // All tables hang under one root, so browseTable can tell a table, which has a parent, from
    // the root.
    auto* root = new QTreeWidgetItem(m_tree, {QStringLiteral("Tabelas")});
    for (const QString& table : tables)
        new QTreeWidgetItem(root, {table});
    m_tree->expandAll();
    m_tabs->setCurrentIndex(1);
}

void SqlConsoleWindow::browseTable(QTreeWidgetItem* item) {
    if (!item || !item->parent())
        return;
    m_model->clear();
    showRun(m_console.browse(item->text(0)));
}

QString SqlConsoleWindow::clientFolder() const {
    // The client's files sit in the folder of the session's ini file.
    return QFileInfo(m_session.ini.path()).absolutePath();
}

void SqlConsoleWindow::runInStandardClient() {
    // One command at a time: while the previous one runs, a message is shown and nothing starts.
    if (m_client->state() != QProcess::NotRunning) {
        m_session.prompter().show(QStringLiteral("O comando anterior ainda está em execução."));
        return;
    }
    StandardClient client(m_session.BASE.settings(), clientFolder());
    QString error;
    // start receives the shared process and reports a failure through error.
    if (!client.start(m_editor->toPlainText(), *m_client, &error))
        m_session.prompter().error(error);
}

void SqlConsoleWindow::showStandardClientOutput() {
    // Waits at most 5000 ms for a running command; takeOutput gives a file path, and an empty one
    // means there is nothing to open.
    if (m_client->state() != QProcess::NotRunning)
        m_client->waitForFinished(5000);
    const QString output = StandardClient(m_session.BASE.settings(), clientFolder()).takeOutput();
    if (!output.isEmpty())
        m_session.prompter().openExternal(QUrl::fromLocalFile(output));
}

void SqlConsoleWindow::exportGrid() {
    const int chosen = m_exportFormat->currentIndex();
    if (chosen < 0)
        return;
    // at is in range because the combo holds exactly the captions of exportFormats, in order.
    const ExportFormatInfo& format = exportFormats().at(chosen);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = m_session.prompter().saveFile(QStringLiteral("Salvar"), format.filter,
                                                       QDir(documents).filePath(format.fileName));
    if (path.isEmpty())
        return;
    QString error;
    // The exported file is opened with the system's default handler only after it was written.
    if (!exportResult(m_model->result(), format.format, path, &error)) {
        m_session.prompter().error(QStringLiteral("Não foi possível gravar o arquivo:\r") + error);
        return;
    }
    m_session.prompter().openExternal(QUrl::fromLocalFile(path));
}

void SqlConsoleWindow::reveal() {
    // The typed text is revealed using the connection's user, its chave_conexao value and the
    // store's scramble key; the note the call returns replaces the previous one below the result.
    ConnectionStore& store = m_session.connection;
    QString note;
    m_revealed->setText(revealScrambledValue(
        m_scrambled->text(), store.value(QStringLiteral("user")),
        store.value(QStringLiteral("chave_conexao")), store.scrambleKey(), &note));
    m_passNote->setText(note);
}

void SqlConsoleWindow::loadFile() {
    const QString path = m_session.prompter().openFile(QStringLiteral("Abrir arquivo"),
                                                       QStringLiteral("Todos Arquivos (*)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    // A file that cannot be opened shows the system's reason and leaves the editor unchanged.
    if (!file.open(QIODevice::ReadOnly)) {
        m_session.prompter().error(file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    // Scripts saved by older Windows tools are in Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // A file that decodes cleanly as UTF-8 is kept as such; any decoding error makes the whole
    // file be read again as Windows-1252.
    if (utf8.hasError())
        text = fromCp1252(bytes);
    m_editor->setPlainText(text);
}

} // namespace nuvo
