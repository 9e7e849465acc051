#pragma once

#include <QDialog>

class QLineEdit;
class QSpinBox;

namespace nuvo {

class Session;

// "Mover Biblioteca para o Servidor": the supervisor names the shared server's empty database
// (the same boxes as the connection dialog's, this workstation's network name among them) and the
// embedded library moves there; this workstation then starts on the server under that name.
// Questions and messages go through the prompter.
class LibraryMoveDialog : public QDialog {
    Q_OBJECT
public:
    explicit LibraryMoveDialog(Session& session, QWidget* parent = nullptr);

    // Opened from "Utilitários": only a supervisor, and only on a workstation that works on an
    // embedded library, gets the dialog.
    static void openForSupervisor(Session& session, QWidget* parent);

    // "Mover": asks, moves, and on success points the workstation at the server and ends the
    // program, so that nothing more is written into the file that stays behind.
    void moveLibrary();

private:
    Session& m_session;
    QLineEdit* m_server;
    QSpinBox* m_port;
    QLineEdit* m_database;
    QLineEdit* m_user;
    QLineEdit* m_pass;
    QLineEdit* m_workstation;
};

} // namespace nuvo
