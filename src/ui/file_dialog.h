#pragma once

#include <QFileDialog>

namespace nuvo {

// The program's own file dialog (not the desktop's), so that it speaks the program's language:
// its dates and sizes follow the application's locale (pt_BR), not the machine's. `start` is a
// folder, or a path whose file name is proposed. Saving asks before replacing a file.
class FileDialog : public QFileDialog {
    Q_OBJECT
public:
    FileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& caption,
               const QString& start, const QString& filter);

    // The path chosen, or empty when the operator cancelled.
    static QString ask(QWidget* parent, QFileDialog::AcceptMode mode, const QString& caption,
                       const QString& start, const QString& filter);
};

} // namespace nuvo
