#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabBar;

namespace nuvo {

class Session;

// "Config do Banco de Dados:": where this workstation's database is. The "Padrão" tab shows the
// server box only; "Avançada" shows the other boxes, including the kind of database.
class ConnectionDialog : public QDialog {
    Q_OBJECT
public:
    explicit ConnectionDialog(Session& session, QWidget* parent = nullptr);

    // "Conectar": stores the settings, reads them back into the session and tries them.
    void connectToDatabase();
    void showAdvanced(bool advanced);

    static QString defaultDatabaseFile();

    // "Arquivo" > "Conexão com a Base de Dados": the supervisor points this workstation at
    // another database. Settings that connect are kept for the next start; this run keeps its
    // connection. Cancelled, the stored settings stay as they were.
    static void openForSupervisor(Session& session, QWidget* parent);

private:
    void kindChanged();

    Session& m_session;
    QLineEdit* m_server;
    QLineEdit* m_computer;
    QLineEdit* m_database;
    QLineEdit* m_user;
    QLineEdit* m_pass;
    QComboBox* m_kind;
    QSpinBox* m_port;
    QTabBar* m_tabs;
    QList<QWidget*> m_advanced;
    // "Base de Dados:" per kind of database (a file path, a server's database name): switching
    // the kind shows that kind's own, as last typed.
    QString m_databaseFor[2];
    int m_shownKind = 0;
};

} // namespace nuvo
