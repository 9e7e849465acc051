/*
 * Builds and drives the application's main window. The constructor assembles the menus, tool bar,
 * centre panels and status bar, registers what a few menu entries do, and hooks the database
 * connection. Until someone signs in, the login box fills the centre, and guarded menus and
 * sign-in tools stay disabled; setLoggedIn switches all of these together, and signIn calls it
 * once the supplied sign-in rule accepts. The first show places the window and fills the login
 * box, and closing records the window's place and the operator's logoff. A flag set by the
 * database error hook makes the next command end the program.
 */
#include "shell/windows/main_window.h"

#include "common/file_version.h"
#include "core/session.h"
#include "shell/dashboard.h"
#include "shell/first_steps.h"
#include "shell/operator_accounts.h"
#include "shell/windows/first_steps_panel.h"
#include "ui/text_boxes.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace nuvo {

namespace {

// Shown when a command is attempted after the connection was found lost, and carried by the error
// thrown then. Its lines are separated by carriage returns.
const QString fatalConnectionText = QStringLiteral(
    "Falha geral de conexão com o Banco de dados SQL Server!\r\rErro fatal na aplicação!\r"
    "Verificar rede/banco de dados.");

// Where this workstation remembers the window's place and size.
const QString geometrySection = QStringLiteral("janela");
const QString geometryKey = QStringLiteral("principal");

// The status panels' widths when their text is short; a longer text widens its panel.
constexpr std::array statusWidths{80, 250, 50};

} // namespace

MainWindow::MainWindow(Session& session, QWidget* parent)
    : QMainWindow(parent), m_session(session) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    buildMenus();
    buildToolBar();
    buildCentre();

    // One sunken label per width, in order. As refreshStatusBar fills them, index 0 shows the
    // operator login, 1 the library name and 2 the school year, so m_status holds exactly as many
    // panels as statusWidths has widths.
    for (int width : statusWidths) {
        auto* panel = new QLabel(this);
        panel->setMinimumWidth(width);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(panel);
        m_status << panel;
    }

    // The parameters entry loads the session's school year into the spin box and shows the year
    // panel; confirmSchoolYear hides it again.
    m_registry.add(MenuEntry::Parameters, [this] {
        m_year->setValue(m_session.school_year.toInt());
        m_yearPanel->show();
        m_year->setFocus();
    });
    // Shared by the menu entry and the tool button, so both exit the same way.
    const auto quit = [this] {
        // "Sair" ends at once: no logoff is recorded on this path, only the window's place.
        rememberGeometry();
        m_session.terminate(0);
    };
    m_registry.add(MenuEntry::Exit, quit);
    m_registry.add(MenuEntry::ExitTool, quit);
    m_registry.add(MenuEntry::About, [this] { about(); });
    // A database failure while opening the dashboard is shown to the user instead of leaving the
    // slot.
    m_registry.add(MenuEntry::DashboardTool, [this] {
        try {
            Dashboard(m_session).open();
        } catch (const DatabaseError& e) {
            m_session.prompter().error(e.text(), QStringLiteral("Nuvo"));
        }
    });

    // Created stopped: only startKeepAlive starts it, and each timeout runs keepAlive.
    m_keepAlive = new QTimer(this);

    m_keepAlive->setObjectName(QStringLiteral("keepAlive"));
    // keepAliveInterval is in milliseconds, so 600000 is ten minutes.
    m_keepAlive->setInterval(keepAliveInterval);
    connect(m_keepAlive, &QTimer::timeout, this, &MainWindow::keepAlive);

    installConnectionHook();
    // These calls must come after the build steps. setLoggedIn reads m_loginBox and m_firstSteps,
    // and updateEnabled walks every action made by buildMenus and buildToolBar. The status bar is
    // filled last, once its panels exist.
    setLoggedIn(false);
    refreshStatusBar();
}

// Stacks the login box, the hidden first-steps panel and the hidden year panel in one centred
// column between two stretches. setDayPanel later inserts the day panel after the year panel.
void MainWindow::buildCentre() {
    auto* centre = new QWidget(this);
    auto* layout = new QVBoxLayout(centre);
    m_centreLayout = layout;

    m_loginBox = new QGroupBox(QStringLiteral("::Login de Acesso:: "), centre);
    m_loginBox->setObjectName(QStringLiteral("loginBox"));
    m_loginBox->setFixedWidth(360);
    auto* grid = new QGridLayout(m_loginBox);
    m_greeting = new QLabel(m_loginBox);
    QFont big = m_greeting->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    m_greeting->setFont(big);
    m_user = new QLineEdit(m_loginBox);
    m_user->setObjectName(QStringLiteral("user"));
    forceUpperCase(m_user);
    m_password = new QLineEdit(m_loginBox);
    m_password->setObjectName(QStringLiteral("password"));
    forceUpperCase(m_password);
    showAsHashes(m_password);
    auto* confirm = new QPushButton(QStringLiteral("Confirmar"), m_loginBox);
    confirm->setObjectName(QStringLiteral("confirmSignIn"));
    grid->addWidget(m_greeting, 0, 0, 1, 2);
    grid->addWidget(
        new QLabel(QStringLiteral("Informe seu nome de Usuário e senha por favor"), m_loginBox), 1,
        0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Usuário:"), m_loginBox), 2, 0);
    grid->addWidget(m_user, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Senha:"), m_loginBox), 3, 0);
    grid->addWidget(m_password, 3, 1);
    grid->addWidget(confirm, 4, 1, Qt::AlignRight);
    connect(confirm, &QPushButton::clicked, this, &MainWindow::signIn);
    // Enter in the user box moves to the password box, and Enter there signs in, the same as
    // pressing Confirmar.
    connect(m_user, &QLineEdit::returnPressed, m_password, qOverload<>(&QWidget::setFocus));
    connect(m_password, &QLineEdit::returnPressed, this, &MainWindow::signIn);

    m_yearPanel = new QGroupBox(QStringLiteral("Parâmetros"), centre);
    m_yearPanel->setObjectName(QStringLiteral("parameters"));
    m_yearPanel->setFixedWidth(220);
    auto* yearLayout = new QGridLayout(m_yearPanel);
    m_year = new QSpinBox(m_yearPanel);
    m_year->setObjectName(QStringLiteral("year"));
    // Years outside 1900 to 2999 cannot be entered.
    m_year->setRange(1900, 2999);
    auto* yearConfirm = new QPushButton(QStringLiteral("Confirmar"), m_yearPanel);
    yearConfirm->setObjectName(QStringLiteral("confirmYear"));
    yearLayout->addWidget(new QLabel(QStringLiteral("Ano:"), m_yearPanel), 0, 0);
    yearLayout->addWidget(m_year, 0, 1);
    yearLayout->addWidget(yearConfirm, 1, 1);
    connect(yearConfirm, &QPushButton::clicked, this, &MainWindow::confirmSchoolYear);
    m_yearPanel->hide();

    // Each link runs its menu entry as the menus do.
    m_firstSteps = new FirstStepsPanel(
        [this](MenuEntry entry) {
            // A link does nothing when its entry has no action or the action is disabled, but the
            // panel is re-read either way, so finished steps disappear.
            if (QAction* a = action(entry); a && a->isEnabled())
                a->trigger();
            refreshFirstSteps();
        },
        centre);
    m_firstSteps->hide();

    layout->addStretch();
    layout->addWidget(m_loginBox, 0, Qt::AlignCenter);
    layout->addWidget(m_firstSteps, 0, Qt::AlignCenter);
    layout->addWidget(m_yearPanel, 0, Qt::AlignCenter);
    layout->addStretch();
    setCentralWidget(centre);
}

// Inserted directly after the year panel. Visibility follows m_loggedIn at the time of the call,
// so a panel set after sign-in still shows.
void MainWindow::setDayPanel(QWidget* panel) {
    m_dayPanel = panel;
    m_centreLayout->insertWidget(m_centreLayout->indexOf(m_yearPanel) + 1, panel, 0,
                                 Qt::AlignCenter);
    panel->setVisible(m_loggedIn);
}

QRect MainWindow::initialGeometry(const QRect& available) {
    // Room for the day's figures and for the windows opened over the main one, with a margin of
    // desktop round it (and the title bar above it) even on a 1366 × 768 screen.
    constexpr int margin = 24;
    // Worked example: a 1366 × 768 area minus 48 each way is 1318 × 720, so 1200 × 700 fits
    // unchanged. A 1024 × 600 area gives 976 × 552, shrinking both sides. The result is then
    // centred on the area.
    const QSize size = QSize(1200, 700).boundedTo(available.size() - QSize(2 * margin, 2 * margin));
    QRect geometry(QPoint(), size);
    geometry.moveCenter(available.center());
    return geometry;
}

void MainWindow::placeWindow() {
    // The place is stored base64-encoded among the workstation's ini values. An empty or
    // unreadable value falls back to initialGeometry on the window's current screen; with no
    // screen, the geometry is left as it is.
    const QByteArray saved =
        QByteArray::fromBase64(m_session.iniValue(geometrySection, geometryKey).toLatin1());
    if (!saved.isEmpty() && restoreGeometry(saved))
        return;
    if (const QScreen* screen = this->screen())
        setGeometry(initialGeometry(screen->availableGeometry()));
}

void MainWindow::rememberGeometry() {
    // A window never shown has no place of its own to remember.
    if (m_shownOnce)
        m_session.setIniValue(geometrySection, geometryKey,
                              QString::fromLatin1(saveGeometry().toBase64()));
}

// Guarded menus follow sign-in as a whole. Each action is enabled only when the registry has
// something for its entry. Tool buttons that need sign-in also need m_loggedIn, and the SQL
// console entry also needs a support operator. Menu entries are not checked against needsSignIn
// one by one; their top menu carries that rule.
void MainWindow::updateEnabled() {
    for (QMenu* menu : m_guardedMenus)
        menu->setEnabled(m_loggedIn);
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        const MenuEntryInfo& info = menuEntryInfo(it.key());
        bool enabled = m_registry.has(it.key());
        if (info.isTool() && info.needsSignIn)
            enabled = enabled && m_loggedIn;
        if (it.key() == MenuEntry::SqlConsole)
            enabled = enabled && m_session.support_operator;
        it.value()->setEnabled(enabled);
    }
}

// Swaps the login box for the day panel, then re-evaluates the actions before the first-steps
// panel, whose links copy the actions' enabled states.
void MainWindow::setLoggedIn(bool loggedIn) {
    m_loggedIn = loggedIn;
    m_loginBox->setVisible(!loggedIn);
    if (m_dayPanel)
        m_dayPanel->setVisible(loggedIn);
    updateEnabled();
    refreshFirstSteps();
}

void MainWindow::refreshFirstSteps() {
    bool show = false;
    // While signed out, the database is not consulted and the panel hides. A database error is
    // shown and also leaves the panel hidden.
    if (m_loggedIn) {
        try {
            show = needsFirstSteps(m_session.BASE);
        } catch (const DatabaseError& e) {
            m_session.prompter().error(e.text(), QStringLiteral("Nuvo"));
        }
    }
    // Each link is enabled only when its action exists and is enabled.
    for (MenuEntry entry : m_firstSteps->entries())
        m_firstSteps->setLinkEnabled(entry, action(entry) && action(entry)->isEnabled());
    m_firstSteps->setVisible(show);
}

void MainWindow::refreshStatusBar() {
    m_status[0]->setText(m_session.operator_login);
    m_status[1]->setText(m_session.library_name);
    m_status[2]->setText(m_session.school_year);
    // A panel never shrinks below its text, so a long library name is shown whole.
    for (qsizetype i = 0; i < m_status.size(); ++i)
        m_status[i]->setMinimumWidth(std::max(statusWidths[i], m_status[i]->sizeHint().width()));
}

QString MainWindow::greeting(const QTime& time) {
    // The time becomes a fraction of the day. Before 0.5 (noon) counts as morning, before 0.8
    // (19:12) as afternoon, and the rest as evening. For example, 14:24 is 0.6 and gives "Boa
    // Tarde!".
    const double fraction = time.msecsSinceStartOfDay() / 86400000.0;
    if (fraction < 0.5)
        return QStringLiteral("Bom Dia!");
    if (fraction < 0.8)
        return QStringLiteral("Boa Tarde!");
    return QStringLiteral("Boa Noite!");
}

void MainWindow::prepareLoginBox() {
    setWindowTitle(QStringLiteral("Nuvo Biblioteca - ") + OwnVersionText());
    m_greeting->setText(greeting(m_session.clock.now().time()));
    // Clears the session's signed-in marker before anyone signs in. The user box gets the login
    // that signIn last remembered under the same ini key, and focus goes to the password when a
    // login is already there.
    m_session.logged_in = 0;
    m_user->setText(m_session.iniValue(QStringLiteral("login"), QStringLiteral("edit1")));
    if (m_user->text().isEmpty())
        m_user->setFocus();
    else
        m_password->setFocus();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show places the window and prepares the login box. Setting m_shownOnce also
    // lets rememberGeometry save from then on.
    if (!m_shownOnce) {
        m_shownOnce = true;
        placeWindow();
        prepareLoginBox();
    }
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Re-reads the first steps whenever the window becomes active again while the panel is
    // showing, such as on returning from a window that a link opened.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_firstSteps->isVisible())
        refreshFirstSteps();
}

void MainWindow::signIn() {
    // The login box is gone once someone signed in: a stray Enter must not try again.
    if (!m_signIn || m_loggedIn)
        return;
    bool accepted = false;
    try {
        // A database error from the sign-in rule is shown and counts as a refusal.
        accepted = m_signIn(m_user->text(), m_password->text());
    } catch (const DatabaseError& e) {
        m_session.prompter().error(e.text(), QStringLiteral("Nuvo"));
    }
    if (accepted) {
        setLoggedIn(true);
        // Only an accepted login is remembered for the next start, and the password box is then
        // cleared.
        m_session.setIniValue(QStringLiteral("login"), QStringLiteral("edit1"), m_user->text());
        m_password->clear();
        setFocus();
    } else if (m_loginBox->isVisible()) {
        m_password->setFocus();
    }
    // Refreshed whether or not the attempt succeeded, showing whatever the session now holds. The
    // signal comes last, once the window already shows the signed-in state.
    refreshStatusBar();
    if (accepted)
        emit operatorSignedIn();
}

void MainWindow::confirmSchoolYear() {
    // The year is kept as the spin box's text, because the session holds it as a string.
    // refreshStatusBar shows that string directly, and the parameters entry converts it back with
    // toInt.
    m_session.school_year = m_year->text();
    m_yearPanel->hide();
    refreshStatusBar();
}

void MainWindow::startKeepAlive() {
    m_keepAlive->start();
}

// Each timeout runs a query on the connection and steps through all its rows. A database error is
// shown, not propagated.
void MainWindow::keepAlive() {
    try {
        QSqlQuery q = m_session.BASE.exec(QStringLiteral("select * from bib_SituacaoExemplar"));
        while (q.next()) {
        }
    } catch (const DatabaseError& e) {
        m_session.prompter().error(e.text(), QStringLiteral("Nuvo"));
    }
}

void MainWindow::about() {
    // When the server version cannot be read, the error text takes its place in the box.
    QString engine;
    try {
        engine = m_session.BASE.serverVersion();
    } catch (const DatabaseError& e) {
        engine = e.text();
    }
    const QStringList lines = {
        QStringLiteral("Nuvo - Biblioteca"),
        QStringLiteral("2026 - Nuvo Sistemas para Escolas"),
        QString(),
        QStringLiteral("Versão: ") + OwnVersionText(),
        QStringLiteral("Banco de dados: ") + engine,
        QString(),
        QStringLiteral("Fone: (11) 4000-2026"),
        QStringLiteral("E-mail: suporte@nuvobiblioteca.com.br"),
        QStringLiteral("Site: www.nuvobiblioteca.com.br"),
    };
    // The lines are joined with carriage returns into one message.
    m_session.prompter().show(lines.join(QLatin1Char('\r')), QStringLiteral("Sobre"));
}

// Two hooks work together. Any error that reports a lost connection sets m_connectionLost, and
// from then on the next command, before it runs, shows the fatal message and ends the program with
// code 1. Nothing here clears the flag.
void MainWindow::installConnectionHook() {
    m_session.BASE.setOnError([this](const DatabaseError& e) {
        if (e.isConnectionLost())
            m_connectionLost = true;
    });
    m_session.BASE.setBeforeCommand([this] {
        if (!m_connectionLost)
            return;
        m_session.prompter().show(fatalConnectionText, QStringLiteral("Nuvo"), MessageIcon::Error);
        m_session.terminate(1);
        // Only reached when a test stands in for the exit: nothing further may run.
        throw DatabaseError(QSqlError(fatalConnectionText, {}, QSqlError::ConnectionError), {});
    });
}

// Closing always proceeds. First the place is remembered, then the operator's row gets the logoff
// time and is marked inactive, using the login column that loginColumn names. A lost connection
// here ends the program with code 1; any other database error is ignored.
void MainWindow::closeEvent(QCloseEvent* event) {
    rememberGeometry();
    try {
        m_session.BASE.execute(
            QStringLiteral("update usuarios set data_logoff=:data, ativo=0 where %1=:login")
                .arg(loginColumn(m_session.BASE)),
            {{QStringLiteral("data"), m_session.clock.now()},
             {QStringLiteral("login"), m_session.operator_login}});
    } catch (const DatabaseError& e) {
        if (e.isConnectionLost()) {
            m_session.prompter().show(
                QStringLiteral(
                    "Falha geral de conexão com o Banco de dados SQL Server! Contate seu "
                    "administrador de rede, setor de TI da escola.!"),
                QStringLiteral("Nuvo"), MessageIcon::Error);
            m_session.terminate(1);
        }
    }
    event->accept();
}

} // namespace nuvo
