#pragma once

#include "maintenance/library_backup.h"

#include <QDialog>

class QLineEdit;
class QSpinBox;

namespace nuvo {

class Session;

// "Cópia de Segurança": a copy of the library made now, the restore of an embedded library from a
// copy, and this workstation's daily copies (folder and days kept).
class BackupDialog : public QDialog {
    Q_OBJECT
public:
    BackupDialog(Session& session, QWidget* parent = nullptr);

    // Only a supervisor gets the dialog.
    static void openForSupervisor(Session& session, QWidget* parent);

    void makeCopy();
    void restoreCopy();
    void saveDailySettings();

private:
    // pg_dump of the server, with its progress and a button that cancels it; the window stays
    // responsive meanwhile.
    BackupResult dumpServer(const QString& path);

    Session& m_session;
    QLineEdit* m_folder;
    QSpinBox* m_days;
};

// The daily copy of an embedded library, made when the program starts for the first time on a
// day; a failure is told to the operator and the program goes on.
void runDailyBackup(Session& session);

} // namespace nuvo
