#include "core/workstation_settings.h"

#include "common/text_routines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QUrl>

namespace nuvo {

namespace {

// The files are plain INI text as other programs on the workstation read them: "[section]"
// lines, "key=value" lines, names compared without regard to letter case and kept with their
// spaces ("[Explorer Form State]", "Selected Folder=3").

QStringList readLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Names as an earlier version of the program wrote them had spaces and other signs as "%20".
QString plainName(const QString& name) {
    const QString trimmed = name.trimmed();
    return trimmed.contains(QLatin1Char('%')) ? QUrl::fromPercentEncoding(trimmed.toUtf8())
                                              : trimmed;
}

// The section a "[section]" line opens; empty when the line is something else.
QString sectionOf(const QString& line) {
    const QString trimmed = line.trimmed();
    if (trimmed.size() < 2 || !trimmed.startsWith(QLatin1Char('[')) ||
        !trimmed.endsWith(QLatin1Char(']')))
        return {};
    return plainName(trimmed.mid(1, trimmed.size() - 2));
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A value as written; one an earlier version quoted ("a, b") comes back unquoted.
QString plainValue(QString value) {
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) &&
        value.endsWith(QLatin1Char('"'))) {
        value = value.mid(1, value.size() - 2);
        value.replace(QLatin1String("\\\""), QLatin1String("\""));
        value.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    }
    return value;
}

// A line break would end the value and start a line of its own.
QString storableValue(QString value) {
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

} // namespace

WorkstationSettings::WorkstationSettings()
    : m_path(LocalAppDataFolder() + QStringLiteral("/nuvo/config.ini")) {}

WorkstationSettings::WorkstationSettings(const QString& path) : m_path(path) {}

QString WorkstationSettings::iniValue(const QString& section, const QString& key,
                                      const QString& fallback) const {
    bool inSection = false;
    for (const QString& line : readLines(m_path)) {
        const QString opened = sectionOf(line);
        if (!opened.isEmpty()) {
            inSection = sameName(opened, section);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inSection && equals > 0 && sameName(plainName(line.left(equals)), key))
            return plainValue(line.mid(equals + 1));
    }
    return fallback;
}

void WorkstationSettings::setIniValue(const QString& section, const QString& key,
                                      const QString& value) const {
    QStringList lines = readLines(m_path);
    const QString entry = key + QLatin1Char('=') + storableValue(value);
    qsizetype sectionEnd = -1; // where a new key of the section goes: after its last line
    bool inSection = false;
    bool written = false;
    for (qsizetype i = 0; i < lines.size() && !written; ++i) {
        const QString opened = sectionOf(lines[i]);
        if (!opened.isEmpty()) {
            inSection = sameName(opened, section);
            if (inSection)
                sectionEnd = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype equals = lines[i].indexOf(QLatin1Char('='));
        if (equals > 0 && sameName(plainName(lines[i].left(equals)), key)) {
            lines[i] = lines[i].left(equals + 1) + storableValue(value); // the key as it was
            written = true;
        } else if (!lines[i].trimmed().isEmpty()) {
            sectionEnd = i + 1;
        }
    }
    if (!written && sectionEnd >= 0) {
        lines.insert(sectionEnd, entry);
    } else if (!written) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    file.commit();
}

} // namespace nuvo
