/*
 * Imports a roll of students from a CSV file. chooseAndImport asks for the file and confirms it,
 * then reads and decodes the whole file into lines and hands them to StudentImport::run. For each
 * line, run calls back to move the progress bar and show that line, and the callback lets Qt
 * handle pending events. When run returns, the bar and label are reset and either the result's
 * error message or its summary is shown.
 */
#include "patrons/windows/student_import_dialog.h"

#include "core/session.h"
#include "patrons/student_import.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace nuvo {

StudentImportDialog::StudentImportDialog(Session& session, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("StudentImportDialog"));
    setWindowTitle(QStringLiteral("ImportaAlunos"));
    setModal(true);
    m_line = new QLabel(this);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setMinimumWidth(360);
    auto* choose = new QPushButton(QStringLiteral("Selecionar Arquivo"), this);
    choose->setObjectName(QStringLiteral("choose"));
    connect(choose, &QPushButton::clicked, this, &StudentImportDialog::chooseAndImport);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_line);
    layout->addWidget(choose);
    layout->addWidget(m_progress);
    // The dialog takes the size its layout asks for and can't be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void StudentImportDialog::open(Session& session, QWidget* parent) {
    StudentImportDialog dialog(session, parent);
    dialog.exec();
}

void StudentImportDialog::chooseAndImport() {
    Prompter& prompter = m_session.prompter();
    const QString path = prompter.openFile(QStringLiteral("Abrir arquivo csv com os alunos"),
                                           QStringLiteral("CSV (*.csv)"));
    // An empty path means the operator cancelled the file choice.
    if (path.isEmpty())
        return;
    m_progress->setValue(0);
    if (!prompter.ask(QStringLiteral("Confirmar o arquivo ") + path + QStringLiteral("?"),
                      QStringLiteral("Pergunta")))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        prompter.show(QStringLiteral("Erro! \rNão foi possível ler o arquivo ") + path +
                          QStringLiteral(": ") + file.errorString(),
                      QStringLiteral("Nuvo"), MessageIcon::Error);
        return;
    }
    // The file is decoded and split in memory, and it is closed before the import starts.
    const QStringList lines = StudentImport::lines(StudentImport::decode(file.readAll()));
    file.close();
    // A file that yields no lines imports nothing and only shows the message.
    if (lines.isEmpty()) {
        prompter.show(QStringLiteral("Arquivo está vazio. Não há dados para processar."),
                      QStringLiteral("Nuvo"), MessageIcon::Error);
        return;
    }
    // The maximum is the line count, so the number passed to the callback places the bar; with 250
    // lines, number 125 shows it half full.
    m_progress->setMaximum(int(lines.size()));
    const RollImportResult result =
        StudentImport(m_session).run(lines, [this](int number, const QString& line) {
            m_progress->setValue(number);
            m_line->setText(line);
            // The window is repainted and stays responsive while the roll is imported.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    // The label and bar are cleared before the result is shown, ready for another file.
    m_line->clear();
    m_progress->setValue(0);
    // result.error decides whether the error message or the summary is shown.
    if (result.error)
        prompter.show(result.errorMessage(), QStringLiteral("Nuvo"), MessageIcon::Error);
    else
        prompter.show(result.summary(), QStringLiteral("Nuvo"), MessageIcon::Information);
}

} // namespace nuvo
