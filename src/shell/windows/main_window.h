#pragma once

#include "shell/windows/window_registry.h"

#include <QHash>
#include <QMainWindow>
#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class QTimer;
class QToolBar;
class QVBoxLayout;

namespace nuvo {

class FirstStepsPanel;
class Session;

// The main window: menus and tool bar that open every other window, the status bar, the login
// box, the school-year panel, the first steps of a new library, the keep-alive timer and the
// lost-connection check.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Session& session, QWidget* parent = nullptr);

    // The action of a menu entry or tool button; its object name is the entry's path
    // ("Arquivo/Biblioteca", "tool/Empréstimo").
    QAction* action(MenuEntry entry) const { return m_actions.value(entry); }
    // What the entries open. Entries with nothing registered stay disabled; call
    // updateEnabled() once the windows are registered.
    WindowRegistry& registry() { return m_registry; }
    void updateEnabled();

    void setLoggedIn(bool loggedIn);
    void refreshStatusBar();
    // "Primeiros Passos" shows while someone is signed in to a library without titles or
    // patrons; read again at each sign-in and after each of its links.
    void refreshFirstSteps();
    // Greeting of the login box by the time of day.
    static QString greeting(const QTime& time);

    QLabel* statusPanel(int index) const { return m_status.value(index); }

    // The panel that fills the centre once someone has signed in (the day's figures); the main
    // window only places it and shows it while signed in.
    void setDayPanel(QWidget* panel);
    // Where the window opens when this workstation has no remembered place: a comfortable size
    // within the screen's free area, centred.
    static QRect initialGeometry(const QRect& available);

    // Called by the login box's "Confirmar"; the sign-in rules come from outside.
    void setSignIn(std::function<bool(const QString&, const QString&)> signIn) {
        m_signIn = std::move(signIn);
    }
    void signIn();
    void confirmSchoolYear();
    // Started once start-up has opened the connection: before that there is nothing to keep.
    void startKeepAlive();
    void keepAlive();
    void about();
    // Shown at first display: caption, greeting and the remembered user.
    void prepareLoginBox();

    static constexpr int keepAliveInterval = 600000;

signals:
    // A sign-in succeeded: the centre's figures are worth reading now.
    void operatorSignedIn();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Back from a window of the library's first steps: the panel goes once they are done.
    void changeEvent(QEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildCentre();
    QAction* addEntry(const MenuEntryInfo& info, QWidget* container);
    void installConnectionHook();
    // Places the window where this workstation last left it, or at initialGeometry().
    void placeWindow();
    void rememberGeometry();

    Session& m_session;
    WindowRegistry m_registry;
    QHash<MenuEntry, QAction*> m_actions;
    QList<QMenu*> m_guardedMenus;
    QList<QLabel*> m_status;
    QVBoxLayout* m_centreLayout = nullptr;
    QGroupBox* m_loginBox = nullptr;
    FirstStepsPanel* m_firstSteps = nullptr;
    QWidget* m_dayPanel = nullptr;
    QLabel* m_greeting = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QGroupBox* m_yearPanel = nullptr;
    QSpinBox* m_year = nullptr;
    QTimer* m_keepAlive = nullptr;
    std::function<bool(const QString&, const QString&)> m_signIn;
    bool m_loggedIn = false;
    bool m_shownOnce = false;
    bool m_connectionLost = false;
};

} // namespace nuvo
