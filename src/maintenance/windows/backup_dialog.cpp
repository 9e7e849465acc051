/*
 * Builds the backup dialog and runs its actions: a copy made now, the restore of an embedded
 * library, the saving of the daily-copy settings, and the daily copy run at start. The constructor
 * checks whether the session's base uses the SQLite backend. Only then are restore and the daily
 * settings enabled; a server base gets a note about pg_dump and pg_restore instead. makeCopy asks
 * for a file named from today's date, then either copies the embedded file under a busy indicator
 * or runs dumpServer, which drives a ServerDump in a local event loop behind a cancellable
 * progress dialog. restoreCopy checks the file, asks for confirmation, restores and ends the
 * program.
 */
#include "maintenance/windows/backup_dialog.h"

#include "core/session.h"
#include "maintenance/library_backup.h"
#include "maintenance/server_dump.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace nuvo {

namespace {

// Window title shared by the dialog, its file prompts and its messages, including the error shown
// by runDailyBackup.
const QString title = QStringLiteral("Cópia de Segurança");

} // namespace

BackupDialog::BackupDialog(Session& session, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("BackupDialog"));
    setWindowTitle(title);
    // Only the SQLite backend counts as embedded; any other backend leaves restore and the daily
    // settings disabled below, while Fazer Cópia stays usable.
    const bool embedded = session.BASE.backend() == Backend::SQLite;

    auto* copy = new QPushButton(QStringLiteral("Fazer Cópia"), this);
    copy->setObjectName(QStringLiteral("makeCopy"));
    connect(copy, &QPushButton::clicked, this, &BackupDialog::makeCopy);
    auto* restore = new QPushButton(QStringLiteral("Restaurar Cópia"), this);
    restore->setObjectName(QStringLiteral("restoreCopy"));
    restore->setEnabled(embedded);
    connect(restore, &QPushButton::clicked, this, &BackupDialog::restoreCopy);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copy);
    buttons->addWidget(restore);
    buttons->addStretch();

    // The fields start from the daily-copy settings read for this session, and they are written
    // back only when Gravar is pressed, not when the dialog closes.
    const DailyBackup daily = DailyBackup::forSession(session);
    m_folder = new QLineEdit(daily.folder(), this);
    m_folder->setObjectName(QStringLiteral("dailyFolder"));
    m_days = new QSpinBox(this);
    m_days->setObjectName(QStringLiteral("dailyDays"));
    // 0 is allowed and, per the label, turns the daily copy off; 365 is the most days that can be
    // kept.
    m_days->setRange(0, 365);
    m_days->setValue(daily.keptDays());
    auto* save = new QPushButton(QStringLiteral("Gravar"), this);
    save->setObjectName(QStringLiteral("saveDaily"));
    connect(save, &QPushButton::clicked, this, &BackupDialog::saveDailySettings);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Pasta das cópias diárias:"), m_folder);
    form->addRow(QStringLiteral("Manter as cópias diárias por (dias, 0 = não fazer):"), m_days);
    // The folder, the days and the save button are disabled together on a server base, so
    // saveDailySettings can only be reached for an embedded library.
    for (QWidget* w : {static_cast<QWidget*>(m_folder), static_cast<QWidget*>(m_days),
                       static_cast<QWidget*>(save)})
        w->setEnabled(embedded);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    // Shown only for a server base, between the buttons and the disabled daily form.
    if (!embedded)
        layout->addWidget(new QLabel(
            QStringLiteral("A cópia de um servidor é feita com o pg_dump e restaurada pelo "
                           "administrador do servidor com o pg_restore."),
            this));
    layout->addLayout(form);
    layout->addWidget(save, 0, Qt::AlignRight);
}

void BackupDialog::openForSupervisor(Session& session, QWidget* parent) {
    // A non-supervisor gets a message and no dialog is built.
    if (!session.super_user) {
        session.prompter().show(QStringLiteral("Somente o Supervisor tem esse acesso"));
        return;
    }
    // The dialog lives on the stack and exec blocks until it closes, so the session only has to
    // outlive this call.
    BackupDialog dialog(session, parent);
    dialog.exec();
}

void BackupDialog::makeCopy() {
    LibraryBackup backup(m_session.BASE);
    // The proposed file goes in the user's Documents folder, named by LibraryBackup from today's
    // date on the session clock; the filter offers .db for an embedded base and .dump for a
    // server.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const bool embedded = m_session.BASE.backend() == Backend::SQLite;
    const QString path = m_session.prompter().saveFile(
        title,
        embedded ? QStringLiteral("Cópia da biblioteca (*.db)")
                 : QStringLiteral("Cópia do servidor (*.dump)"),
        QDir(documents).filePath(backup.fileName(m_session.clock.today())));
    // An empty path means the operator cancelled the file prompt, and nothing is copied.
    if (path.isEmpty())
        return;
    BackupResult result;
    if (embedded) {
        // The busy indicator covers only the embedded copy, which runs within this call; the
        // server dump shows its own progress dialog instead.
        BusyScope busy(m_session.prompter());
        result = backup.backup(path);
    } else {
        result = dumpServer(path);
    }
    // A cancelled dump is reported as a plain message, not as an error; every other unfinished
    // result goes through error.
    if (result.done || result.cancelled)
        m_session.prompter().show(result.message, title);
    else
        m_session.prompter().error(result.message, title);
}

BackupResult BackupDialog::dumpServer(const QString& path) {
    ServerDump dump(m_session.BASE, path);
    // The range 0 to 0 shows a busy bar until the first progress signal sets a real maximum; auto
    // close and auto reset are off so reaching the maximum neither hides nor rewinds the dialog
    // before finished arrives.
    QProgressDialog progress(QStringLiteral("Iniciando a cópia do servidor..."),
                             QStringLiteral("Cancelar"), 0, 0, this);
    progress.setObjectName(QStringLiteral("dumpProgress"));
    progress.setWindowTitle(title);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // Each progress signal, e.g. done 3, total 12, table livros, sets the bar to 3 of 12 and the
    // label to "Copiando a tabela livros (3 de 12)..."; the connection ends with the progress
    // dialog, which the lambda holds by reference.
    connect(&dump, &ServerDump::progress, &progress,
            [&progress](int done, int total, const QString& table) {
                progress.setMaximum(total);
                progress.setValue(done);
                progress.setLabelText(QStringLiteral("Copiando a tabela %1 (%2 de %3)...")
                                          .arg(table)
                                          .arg(done)
                                          .arg(total));
            });
    // Cancelar asks the dump to stop; the loop still runs until the dump emits finished, so the
    // result read afterwards reflects the cancellation.
    connect(&progress, &QProgressDialog::canceled, &dump, &ServerDump::cancel);
    // The local event loop keeps the window repainting and the cancel button working while the
    // dump runs, and returns once finished is emitted.
    QEventLoop loop;
    connect(&dump, &ServerDump::finished, &loop, &QEventLoop::quit);
    // If start returns false the loop is skipped, so finished need not arrive, and the result is
    // read straight away.
    if (dump.start()) {
        progress.show();
        loop.exec();
    }
    progress.close();
    return dump.result();
}

void BackupDialog::restoreCopy() {
    // The file prompt opens in the daily-copy folder as typed in the field, even if it was never
    // saved with Gravar.
    const QString path = m_session.prompter().openFile(
        QStringLiteral("Abrir cópia de segurança"),
        QStringLiteral("Cópia da biblioteca (*.db);;Todos Arquivos (*)"), m_folder->text());
    if (path.isEmpty())
        return;
    // A non-empty refusal from LibraryBackup stops the restore before the operator is asked
    // anything.
    const QString refusal = LibraryBackup::refusal(path);
    if (!refusal.isEmpty()) {
        m_session.prompter().error(refusal, title);
        return;
    }
    // Declining leaves the current library untouched; the \r splits the question into two lines.
    if (!m_session.prompter().ask(
            QStringLiteral("Substituir a biblioteca atual pela cópia %1?\rA biblioteca atual será "
                           "guardada ao lado dela, e o programa será encerrado em seguida.")
                .arg(QFileInfo(path).fileName()),
            QStringLiteral("Confirmação")))
        return;
    // The busy scope lasts until this method returns, covering the restore and the messages that
    // follow it.
    BusyScope busy(m_session.prompter());
    const BackupResult result = LibraryBackup(m_session.BASE).restore(path, m_session.clock.now());
    // On failure the program keeps running on the current library.
    if (!result.done) {
        m_session.prompter().error(result.message, title);
        return;
    }
    m_session.prompter().show(result.message, title);
    // Everything read at start (the profile, the school year, open windows) belongs to the
    // library that was replaced.
    m_session.terminate(0);
}

void BackupDialog::saveDailySettings() {
    // Both values go under the backup section of the ini: the folder trimmed of surrounding
    // spaces, the days as decimal text, e.g. 30 is stored as "30".
    m_session.setIniValue(QStringLiteral("backup"), QStringLiteral("pasta"),
                          m_folder->text().trimmed());
    m_session.setIniValue(QStringLiteral("backup"), QStringLiteral("dias"),
                          QString::number(m_days->value()));
}

// Called at start; runIfDue decides whether today's copy is due, and a result that is not done but
// carries an empty message shows nothing, while a failure with a message is shown after a line
// saying the copy was not made.
void runDailyBackup(Session& session) {
    const BackupResult result = DailyBackup::forSession(session).runIfDue(session.clock.today());
    if (!result.done && !result.message.isEmpty())
        session.prompter().error(QStringLiteral("A cópia diária não foi feita.\r") + result.message,
                                 title);
}

} // namespace nuvo
