#include "common/file_version.h"

#include "build_version.h"

#include <QByteArrayMatcher>
#include <QCoreApplication>
#include <QFile>

#define NUVO_VERSION_MARKER "\x01NUVO-FILEVERSION:"

// The version record this program carries. The search below takes its marker from this array,
// so the binary holds no second copy of the marker that could be found first.
extern "C" [[gnu::used]] const char nuvo_file_version_record[] =
    NUVO_VERSION_MARKER NUVO_FILE_VERSION "\x01";

namespace nuvo {

namespace {

constexpr qsizetype kMarkerLength = sizeof(NUVO_VERSION_MARKER) - 1;
constexpr qsizetype kMaxVersionLength = 32;
constexpr char kRecordEnd = '\x01';

// The version that starts at `from`: digits and dots closed by the record's end byte.
QString versionAt(const char* data, qsizetype size, qsizetype from) {
    const qsizetype limit = qMin(size, from + kMaxVersionLength + 1);
    for (qsizetype i = from; i < limit; ++i) {
        const char c = data[i];
        if (c == kRecordEnd)
            return QString::fromLatin1(data + from, i - from);
        if (c != '.' && (c < '0' || c > '9'))
            return QString();
    }
    return QString();
}

QString findVersion(const char* data, qsizetype size) {
    const QByteArrayMatcher marker(nuvo_file_version_record, kMarkerLength);
    for (qsizetype at = marker.indexIn(data, size); at >= 0;
         at = marker.indexIn(data, size, at + 1)) {
        const QString version = versionAt(data, size, at + kMarkerLength);
        if (!version.isEmpty())
            return version;
    }
    return QString();
}

} // namespace

QString FileVersionText(const QString& filePath) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const qint64 size = file.size();
    if (const uchar* mapped = size > 0 ? file.map(0, size) : nullptr)
        return findVersion(reinterpret_cast<const char*>(mapped), size);
    const QByteArray contents = file.readAll();
    return findVersion(contents.constData(), contents.size());
}

QString OwnVersionText() {
    const QString fromFile = QCoreApplication::instance()
                                 ? FileVersionText(QCoreApplication::applicationFilePath())
                                 : QString();
    if (!fromFile.isEmpty())
        return fromFile;
    return findVersion(nuvo_file_version_record, sizeof(nuvo_file_version_record) - 1);
}

} // namespace nuvo
