#include "core/workstation_settings.h"

#include "common/text_routines.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace nuvo {

WorkstationSettings::WorkstationSettings()
    : m_path(LocalAppDataFolder() + QStringLiteral("/nuvo/config.ini")) {}

WorkstationSettings::WorkstationSettings(const QString& path) : m_path(path) {}

QString WorkstationSettings::iniValue(const QString& section, const QString& key,
                                      const QString& fallback) const {
    QSettings ini(m_path, QSettings::IniFormat);
    return ini.value(section + QLatin1Char('/') + key, fallback).toString();
}

void WorkstationSettings::setIniValue(const QString& section, const QString& key,
                                      const QString& value) const {
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSettings ini(m_path, QSettings::IniFormat);
    ini.setValue(section + QLatin1Char('/') + key, value);
    ini.sync();
}

} // namespace nuvo
