/*
 * Implements the prompter with real Qt boxes: each message, question, text input and file dialog
 * opens over the active modal dialog, or else over the active window, and its text first passes
 * through displayText. File choices go through the program's own FileDialog, and being busy means
 * the application-wide wait cursor.
 */
#include "ui/dialog_prompter.h"

#include "ui/file_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QInputDialog>
#include <QMessageBox>

namespace nuvo {

namespace {

// Boxes open over the window the operator is working in.
QWidget* parentWindow() {
    // An open modal dialog comes first, so the new box is parented to the dialog the operator is
    // answering and not to the window beneath it.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Information:
        return QMessageBox::Information;
    // None, like any value not listed, reaches the NoIcon return.
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void DialogPrompter::show(const QString& text, const QString& title, MessageIcon icon) {
    QMessageBox box(parentWindow());
    box.setWindowTitle(title);
    box.setText(displayText(text));
    box.setIcon(boxIcon(icon));
    box.exec();
}

bool DialogPrompter::ask(const QString& text, const QString& title) {
    return QMessageBox::question(parentWindow(), title, displayText(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool DialogPrompter::input(const QString& title, const QString& label, QString& value) {
    bool ok = false;
    const QString typed = QInputDialog::getText(parentWindow(), title, displayText(label),
                                                QLineEdit::Normal, value, &ok);
    // The caller's text is offered as the box's starting text, and it is left unchanged when the
    // box is cancelled.
    if (ok)
        value = typed;
    return ok;
}

QString DialogPrompter::openFile(const QString& caption, const QString& filter,
                                 const QString& folder) {
    return FileDialog::ask(parentWindow(), QFileDialog::AcceptOpen, caption, folder, filter);
}

QString DialogPrompter::saveFile(const QString& caption, const QString& filter,
                                 const QString& suggested) {
    return FileDialog::ask(parentWindow(), QFileDialog::AcceptSave, caption, suggested, filter);
}

bool DialogPrompter::openExternal(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

void DialogPrompter::copyToClipboard(const QString& text) {
    QApplication::clipboard()->setText(text);
}

// Qt stacks override cursors, so each setBusy(true) needs exactly one matching setBusy(false).
void DialogPrompter::setBusy(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace nuvo
