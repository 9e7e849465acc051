#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class QTimer;
class QToolBar;

namespace nuvo {

class Session;

// The main window: menus and tool bar that open every other window, the status bar, the login
// box, the school-year panel, the keep-alive timer and the lost-connection check.
class Tmain : public QMainWindow {
    Q_OBJECT
public:
    explicit Tmain(Session& session, QWidget* parent = nullptr);

    // Entries are named by their menu path ("Arquivo/Biblioteca") or tool button
    // ("tool/Empréstimo").
    QAction* action(const QString& path) const { return m_actions.value(path); }
    // Gives an entry the code that opens its window; entries without one stay disabled.
    void setOpener(const QString& path, std::function<void()> opener);
    // A window that exists once: focused again while open (`guard` tells whether it is).
    void openSingle(const QString& key, bool& guard, const std::function<QWidget*()>& create);

    void setLoggedIn(bool loggedIn);
    void refreshStatusBar();
    // Greeting of the login box by the time of day.
    static QString greeting(const QTime& time);

    QLineEdit* userBox() const { return m_user; }
    QLineEdit* passwordBox() const { return m_password; }
    QGroupBox* loginBox() const { return m_loginBox; }
    QGroupBox* yearPanel() const { return m_yearPanel; }
    QSpinBox* yearBox() const { return m_year; }
    QLabel* statusPanel(int index) const { return m_status.value(index); }
    QTimer* keepAliveTimer() const { return m_keepAlive; }

    // Called by the login box's "Confirmar"; the sign-in rules come from outside.
    void setSignIn(std::function<bool(const QString&, const QString&)> signIn) {
        m_signIn = std::move(signIn);
    }
    void cxButton2Click();
    void confirmSchoolYear();
    void keepAlive();
    void about();
    // Shown at first display: caption, greeting and the remembered user.
    void prepareLoginBox();

    static constexpr int keepAliveInterval = 600000;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildCentre();
    QAction* addEntry(QMenu* menu, const QString& path, const QString& caption);
    void installConnectionHook();
    void updateEnabled();

    Session& m_session;
    QHash<QString, QAction*> m_actions;
    QHash<QString, std::function<void()>> m_openers;
    QHash<QString, QPointer<QWidget>> m_singles;
    QList<QMenu*> m_guardedMenus;
    QList<QAction*> m_guardedTools;
    QList<QLabel*> m_status;
    QGroupBox* m_loginBox = nullptr;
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
