/*
 * Reads and writes single keys in an INI file, by default nuvo/config.ini under the local
 * application data folder. Each call opens its own QSettings, so nothing is cached between calls.
 */
#include "shell/workstation_ini.h"

#include "common/text_routines.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace nuvo {

WorkstationIni::WorkstationIni()
    : m_path(LocalAppDataFolder() + QStringLiteral("/nuvo/config.ini")) {}

WorkstationIni::WorkstationIni(const QString& path) : m_path(path) {}

QString WorkstationIni::ler_ini(const QString& section, const QString& key,
                                const QString& fallback) const {
    QSettings ini(m_path, QSettings::IniFormat);
    // The key is section/key, so ler_ini("A", "B", "x") reads B under [A] and returns "x" when it
    // is absent.
    return ini.value(section + QLatin1Char('/') + key, fallback).toString();
}

void WorkstationIni::grava_ini(const QString& section, const QString& key,
                               const QString& value) const {
    // The folder is created first so the first write on a new machine can create the file, and
    // sync writes the file before returning.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSettings ini(m_path, QSettings::IniFormat);
    ini.setValue(section + QLatin1Char('/') + key, value);
    ini.sync();
}

} // namespace nuvo
