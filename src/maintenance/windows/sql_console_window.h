#pragma once

#include "maintenance/sql_console.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProcess;
class QTabWidget;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace nuvo {

class ConsoleResultModel;
class ListNavigator;
class Session;
class WindowRegistry;

// "Nuvo - SQL Plus": the support console, modeless and open once. Ctrl+E runs the editor's text,
// Ctrl+G lists the tables, Ctrl+U runs the text through the database's own command-line client
// and Ctrl+L shows that client's output.
class SqlConsoleWindow : public QWidget {
    Q_OBJECT
public:
    SqlConsoleWindow(Session& session, QWidget* mainWindow);

    // Opens the console, or brings the open one forward.
    static void open(Session& session, WindowRegistry& registry, QWidget* mainWindow);

    void runEditorText();
    void fillTableTree();
    void browseTable(QTreeWidgetItem* item);
    void runInStandardClient();
    void showStandardClientOutput();
    void exportGrid();
    void reveal();
    void loadFile();

private:
    QWidget* makeSqlPage();
    QWidget* makeGridPage();
    QWidget* makePassPage();
    void showRun(const ConsoleRun& run);
    void updateNavigator();
    // The workstation's folder of the client's files.
    QString clientFolder() const;

    Session& m_session;
    SqlConsole m_console;
    QTabWidget* m_tabs;
    QPlainTextEdit* m_editor;
    QTreeWidget* m_tree;
    QTableView* m_grid;
    ConsoleResultModel* m_model;
    ListNavigator* m_navigator;
    QLabel* m_gridNote;
    QComboBox* m_exportFormat;
    QLineEdit* m_scrambled;
    QLineEdit* m_revealed;
    QLabel* m_passNote;
    QLabel* m_status;
    QProcess* m_client;
};

} // namespace nuvo
