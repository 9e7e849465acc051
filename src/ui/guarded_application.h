#pragma once

#include <QApplication>

namespace nuvo {

class Prompter;

// The program's application object. An error that a window's handler lets through (a failed
// statement the handler does not guard itself, or any other exception) is shown to the operator
// and the program goes on, where it would otherwise end the program with the work of every open
// window. Handlers still guard their own statements (guarded()), so that they stop where the
// error happened and leave their window as it was.
class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);

    // Where the errors are shown; until one is set they go to the program's log.
    void setPrompter(Prompter* prompter) { m_prompter = prompter; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void report(const QString& text);

    Prompter* m_prompter = nullptr;
};

} // namespace nuvo
