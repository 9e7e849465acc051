/*
 * Sends open and save requests either to Qt's static file dialogs or, once scripted, to a queue of
 * paths taken in order.
 */
#include "ui/file_dialogs.h"

#include <QFileDialog>

namespace nuvo {

QString FileDialogs::next() {
    // An exhausted queue acts as a cancelled dialog and gives an empty path.
    if (m_paths.empty())
        return {};
    const QString path = m_paths.front();
    m_paths.pop_front();
    return path;
}

QString FileDialogs::openFile(const QString& caption, const QString& filter,
                              const QString& folder) {
    if (m_scripted)
        return next();
    return QFileDialog::getOpenFileName(m_parent, caption, folder, filter);
}

QString FileDialogs::saveFile(const QString& caption, const QString& filter,
                              const QString& suggested) {
    if (m_scripted)
        return next();
    return QFileDialog::getSaveFileName(m_parent, caption, suggested, filter);
}

} // namespace nuvo
