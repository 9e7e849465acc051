/*
 * Builds the dialog that collects PostgreSQL server settings for moving the embedded SQLite
 * library. openForSupervisor lets only a supervisor on an SQLite workstation open it. moveLibrary
 * checks the boxes and asks for confirmation. It then copies the library through
 * nuvo::moveLibrary, points the connection store at the server, reports rows and tables, and ends
 * the program.
 */
#include "shell/windows/library_move_dialog.h"

#include "core/session.h"
#include "shell/library_move.h"
#include "ui/enter_moves_focus.h"

#include <QDir>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace nuvo {

namespace {

const QString title = QStringLiteral("Mover Biblioteca para o Servidor");

} // namespace

LibraryMoveDialog::LibraryMoveDialog(Session& session, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setWindowTitle(title);
    setObjectName(QStringLiteral("LibraryMoveDialog"));
    m_server = new QLineEdit(this);
    m_server->setObjectName(QStringLiteral("server"));
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("port"));
    m_port->setRange(1, 65535);
    // 5432 is PostgreSQL's usual port.
    m_port->setValue(5432);
    m_database = new QLineEdit(QString::fromLatin1(ConnectionStore::defaultServerDatabase), this);
    m_database->setObjectName(QStringLiteral("database"));
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("user"));
    m_pass = new QLineEdit(this);
    m_pass->setObjectName(QStringLiteral("pass"));
    m_pass->setEchoMode(QLineEdit::Password);
    // Each desk has a name of its own on the server: the one it had here, or the computer's.
    m_workstation = new QLineEdit(m_session.connection.workstationName(), this);
    m_workstation->setObjectName(QStringLiteral("workstation"));
    // Enter moves on from each line edit; the port spin box is not in this list.
    for (QLineEdit* box : {m_server, m_database, m_user, m_pass, m_workstation})
        enterMovesToNextBox(box);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Servidor SQL:"), m_server);
    form->addRow(QStringLiteral("Porta:"), m_port);
    form->addRow(QStringLiteral("Base de Dados:"), m_database);
    form->addRow(QStringLiteral("User:"), m_user);
    form->addRow(QStringLiteral("Pass:"), m_pass);
    form->addRow(QStringLiteral("Nome do computador na Rede:"), m_workstation);
    auto* moveButton = new QPushButton(QStringLiteral("Mover"), this);
    moveButton->setObjectName(QStringLiteral("moveButton"));
    connect(moveButton, &QPushButton::clicked, this, &LibraryMoveDialog::moveLibrary);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(moveButton, 0, Qt::AlignRight);
}

void LibraryMoveDialog::openForSupervisor(Session& session, QWidget* parent) {
    if (!session.super_user) {
        session.prompter().show(QStringLiteral("Somente o Supervisor tem esse acesso"));
        return;
    }
    // The check uses the database actually open in this run, not the stored settings.
    if (session.BASE.backend() != Backend::SQLite) {
        session.prompter().show(QStringLiteral("Esta estação já trabalha num servidor: não há "
                                               "biblioteca local para mover."),
                                title);
        return;
    }
    LibraryMoveDialog dialog(session, parent);
    dialog.exec();
}

void LibraryMoveDialog::moveLibrary() {
    ConnectionSettings server;
    server.backend = Backend::PostgreSQL;
    server.server = m_server->text().trimmed();
    server.port = m_port->value();
    server.database = m_database->text().trimmed();
    server.user = m_user->text().trimmed();
    // The password is neither trimmed nor required; the other four boxes must not be empty.
    server.password = m_pass->text();
    server.workstation = m_workstation->text().trimmed();
    if (server.server.isEmpty() || server.database.isEmpty() || server.user.isEmpty() ||
        server.workstation.isEmpty()) {
        m_session.prompter().show(QStringLiteral("Parâmetros Incorretos!"));
        return;
    }
    // The source is the session's in-use settings, and its database is the file path named in the
    // question.
    const ConnectionSettings embedded = m_session.connectionSettings();
    if (!m_session.prompter().ask(
            QStringLiteral("A biblioteca do arquivo %1 será copiada para a base de dados \"%2\" "
                           "do servidor %3, e esta estação passará a trabalhar no servidor.\r"
                           "O arquivo fica como está, como cópia de segurança.\r\r"
                           "Deseja mover a biblioteca agora?")
                .arg(QDir::toNativeSeparators(embedded.database), server.database, server.server)))
        return;

    LibraryMoveResult result;
    {
        BusyScope busy(m_session.prompter());
        result = nuvo::moveLibrary(embedded, server);
    }
    // After a failed move the connection store is left unchanged and the result's message is
    // shown.
    if (!result.moved) {
        m_session.prompter().error(result.message, title);
        return;
    }
    pointWorkstationAtServer(m_session.connection, server);
    // Sums the copied rows. For example, tables with 10 and 5 target rows give "15 linhas em 2
    // tabelas".
    qint64 rows = 0;
    for (const MovedTable& table : result.tables)
        rows += table.targetRows;
    m_session.prompter().show(
        QStringLiteral("Biblioteca movida: %1 linhas em %2 tabelas, conferidas tabela por "
                       "tabela.\rEsta estação passa a trabalhar no servidor. O programa será "
                       "encerrado; abra-o de novo para continuar.")
            .arg(rows)
            .arg(result.tables.size()),
        title);
    accept();
    // The program ends right after the dialog is accepted, so nothing more is written to the old
    // file.
    m_session.terminate(0);
}

} // namespace nuvo
