#pragma once

#include <QString>

namespace nuvo {

// The workstation settings file ("nuvo/config.ini" in the user's local application-data folder).
// Each call opens the file, does its one operation and closes it again.
class WorkstationSettings {
public:
    WorkstationSettings(); // the standard location
    explicit WorkstationSettings(const QString& path);

    QString iniValue(const QString& section, const QString& key, const QString& fallback) const;
    void setIniValue(const QString& section, const QString& key, const QString& value) const;
    QString path() const { return m_path; }

private:
    QString m_path;
};

} // namespace nuvo
