#pragma once

#include <QString>
#include <deque>

class QWidget;

namespace nuvo {

// Every open/save file dialog goes through here; tests queue the chosen paths (an empty path is
// a cancelled dialog).
class FileDialogs {
public:
    QString openFile(const QString& caption, const QString& filter, const QString& folder = {});
    QString saveFile(const QString& caption, const QString& filter, const QString& suggested = {});

    void setParent(QWidget* parent) { m_parent = parent; }
    void script() { m_scripted = true; }
    void queuePath(const QString& path) { m_paths.push_back(path); }

private:
    QString next();

    QWidget* m_parent = nullptr;
    bool m_scripted = false;
    std::deque<QString> m_paths;
};

} // namespace nuvo
