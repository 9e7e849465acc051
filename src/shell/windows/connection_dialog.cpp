/*
 * Builds and runs the dialog that picks this workstation's database, either an SQLite file or a
 * PostgreSQL server. The constructor fills the boxes from the session's stored connection
 * settings. The tab bar calls showAdvanced to show or hide the extra rows. kindChanged swaps the
 * database box's text between the two kinds and turns the server-only boxes on or off.
 * connectToDatabase writes the boxes to the store, loads them into the session and opens a test
 * Database, and accepts only if that open succeeds. openForSupervisor wraps one run: afterwards it
 * puts back the session's in-use settings, and on cancel it also puts back the stored ones.
 */
#include "shell/windows/connection_dialog.h"

#include "common/text_routines.h"
#include "core/session.h"
#include "ui/enter_moves_focus.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

namespace nuvo {

ConnectionDialog::ConnectionDialog(Session& session, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setWindowTitle(QStringLiteral("Config do Banco de Dados:"));
    setObjectName(QStringLiteral("ConnectionDialog"));

    m_server = new QLineEdit(this);
    m_computer = new QLineEdit(this);
    m_database = new QLineEdit(this);
    m_user = new QLineEdit(this);
    m_pass = new QLineEdit(this);
    m_pass->setEchoMode(QLineEdit::Password);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("kind"));
    // Each item's data is a backend name, which connectToDatabase turns back with backendFromName.
    // The index order matters: SQLite is 0 and PostgreSQL is 1, and kindChanged and m_databaseFor
    // depend on that.
    m_kind->addItem(QStringLiteral("SQLite (arquivo nesta estação)"), backendName(Backend::SQLite));
    m_kind->addItem(QStringLiteral("PostgreSQL (servidor compartilhado)"),
                    backendName(Backend::PostgreSQL));
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("port"));
    m_port->setRange(1, 65535);
    m_server->setObjectName(QStringLiteral("server"));
    m_computer->setObjectName(QStringLiteral("workstation"));
    m_database->setObjectName(QStringLiteral("database"));
    m_user->setObjectName(QStringLiteral("user"));
    m_pass->setObjectName(QStringLiteral("pass"));

    auto* connectButton = new QPushButton(QStringLiteral("Conectar"), this);
    connectButton->setObjectName(QStringLiteral("connectButton"));
    connect(connectButton, &QPushButton::clicked, this, &ConnectionDialog::connectToDatabase);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Servidor SQL:"), m_server);
    // Every row except "Servidor SQL:" is listed here, so showAdvanced can hide each box together
    // with its label.
    const struct {
        const char* label;
        QWidget* box;
    } advanced[] = {{"Nome do computador na Rede:", m_computer},
                    {"Base de Dados:", m_database},
                    {"User:", m_user},
                    {"Pass:", m_pass},
                    {"Tipo de banco:", m_kind},
                    {"Porta:", m_port}};
    for (const auto& row : advanced) {
        auto* label = new QLabel(QString::fromUtf8(row.label), this);
        form->addRow(label, row.box);
        m_advanced << label << row.box;
    }
    for (QLineEdit* box : {m_server, m_computer, m_database, m_user, m_pass})
        enterMovesToNextBox(box);

    m_tabs = new QTabBar(this);

    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->addTab(QStringLiteral("Padrão"));
    m_tabs->addTab(QStringLiteral("Avançada"));
    connect(m_tabs, &QTabBar::currentChanged, this,
            [this](int index) { showAdvanced(index == 1); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(connectButton, 0, Qt::AlignRight);
    layout->addStretch();
    layout->addWidget(m_tabs);

    // The boxes start from the stored settings.
    const ConnectionSettings stored = m_session.connection.read();
    m_server->setText(stored.server);
    // The network name comes from the connection store, not from the stored settings.
    m_computer->setText(m_session.connection.workstationName());
    m_database->setText(stored.database);
    m_user->setText(stored.user);
    m_pass->setText(stored.password);
    m_kind->setCurrentIndex(stored.backend == Backend::PostgreSQL ? 1 : 0);
    m_port->setValue(stored.port);
    // With nothing stored yet, the form starts on localhost and the local default file.
    if (m_session.connection.isEmpty()) {
        m_server->setText(QStringLiteral("localhost"));
        m_database->setText(defaultDatabaseFile());
    }
    // m_databaseFor starts with each kind's default. The kind on show then takes the box's loaded
    // text. For example, stored PostgreSQL with database "x" gives m_shownKind 1 and m_databaseFor
    // {default file, "x"}.
    m_shownKind = m_kind->currentIndex();
    m_databaseFor[0] = defaultDatabaseFile();
    m_databaseFor[1] = QString::fromLatin1(ConnectionStore::defaultServerDatabase);
    m_databaseFor[m_shownKind] = m_database->text();
    // The signal is connected only after setCurrentIndex above, so setup never swaps texts. The
    // direct call then only sets which boxes are enabled, because the kind still equals
    // m_shownKind.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &ConnectionDialog::kindChanged);
    kindChanged();
    showAdvanced(false);
}

QString ConnectionDialog::defaultDatabaseFile() {
    return LocalAppDataFolder() + QStringLiteral("/nuvo/biblioteca.db");
}

void ConnectionDialog::kindChanged() {
    const int kind = m_kind->currentIndex();
    // currentIndex is -1 when the combo has no selection, and that must not index m_databaseFor.
    // Before the new kind's text is shown, the text typed under the old kind is saved.
    if (kind != m_shownKind && kind >= 0) {
        m_databaseFor[m_shownKind] = m_database->text();
        m_database->setText(m_databaseFor[kind]);
        m_shownKind = kind;
    }
    // Port, user and password apply only to the server kind; an SQLite file needs none of them.
    const bool server = kind == 1;
    m_port->setEnabled(server);
    m_user->setEnabled(server);
    m_pass->setEnabled(server);
}

void ConnectionDialog::showAdvanced(bool advanced) {
    for (QWidget* w : m_advanced)
        w->setVisible(advanced);
    // Width stays at 420. The height drops to 100 when only the server row and the tabs are shown.
    setFixedSize(420, advanced ? 300 : 100);
}

void ConnectionDialog::openForSupervisor(Session& session, QWidget* parent) {
    // A user who is not a supervisor gets only a message and never sees the dialog.
    if (!session.super_user) {
        session.prompter().show(QStringLiteral("Somente o Supervisor tem esse acesso"));
        return;
    }
    // Both snapshots are taken first, because connectToDatabase writes the store and loads the new
    // settings into the session.
    const QVariantMap stored = session.connection.snapshot();
    const ConnectionSettings inUse = session.connectionSettings();
    ConnectionDialog dialog(session, parent);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Whatever happened in the dialog, the session goes back to the settings this run uses, so new
    // settings take effect only at the next start.
    session.takeConnectionSettings(inUse);
    if (!accepted) {
        // A "Conectar" whose test failed has already written the store, so a cancel restores the
        // snapshot.
        session.connection.restore(stored);
        return;
    }
    session.prompter().show(QStringLiteral("A nova conexão foi gravada e será usada quando o "
                                           "programa for iniciado novamente."),
                            QStringLiteral("Config"), MessageIcon::Information);
}

void ConnectionDialog::connectToDatabase() {
    // A server and a network name are required even for SQLite.
    if (m_server->text().trimmed().isEmpty() || m_computer->text().trimmed().isEmpty()) {
        m_session.prompter().show(QStringLiteral("Parâmetros Incorretos!"));
        return;
    }
    ConnectionSettings s;
    s.backend = backendFromName(m_kind->currentData().toString());
    s.server = m_server->text().trimmed();
    s.port = m_port->value();
    s.workstation = m_computer->text().trimmed();
    s.database = m_database->text().trimmed();
    // User and password are kept exactly as typed, not trimmed.
    s.user = m_user->text();
    s.password = m_pass->text();
    m_session.connection.write(s);
    // The settings are read back so the session holds them in the form the store keeps.
    m_session.takeConnectionSettings(m_session.connection.read());

    // createIfMissing is set only on this copy, not in the store or the session.
    ConnectionSettings tried = m_session.connectionSettings();
    if (tried.backend == Backend::SQLite && !tried.database.isEmpty() &&
        !QFileInfo::exists(tried.database)) {
        // Only the operator creates a library: a file that moved must not come back empty.
        if (!m_session.prompter().ask(
                QStringLiteral("O arquivo %1 não existe.\rDeseja criar nele uma biblioteca "
                               "nova, vazia?")
                    .arg(QDir::toNativeSeparators(tried.database)),
                QStringLiteral("Config")))
            return;
        // mkpath creates any missing parent folders of the new file.
        QDir().mkpath(QFileInfo(tried.database).absolutePath());
        tried.createIfMissing = true;
    }
    // On failure the dialog stays open, but the store already holds the settings just written.
    Database test(QStringLiteral("connection_check"));
    QString error;
    if (!test.open(tried, &error)) {
        m_session.prompter().show(QStringLiteral("Erro no Acesso ao Banco de Dados!\r") + error,
                                  QStringLiteral("Config"), MessageIcon::Error);
        return;
    }
    test.close();
    accept();
}

} // namespace nuvo
