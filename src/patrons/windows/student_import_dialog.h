#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

namespace nuvo {

class Session;

// "ImportaAlunos": the secretary picks the school's roll and it is imported line by line, the
// line at work shown above a progress bar.
class StudentImportDialog : public QDialog {
    Q_OBJECT
public:
    explicit StudentImportDialog(Session& session, QWidget* parent = nullptr);

    static void open(Session& session, QWidget* parent);

    // "Selecionar Arquivo": choose, confirm, import, then the summary or the error.
    void chooseAndImport();

private:
    Session& m_session;
    QLabel* m_line;
    QProgressBar* m_progress;
};

} // namespace nuvo
