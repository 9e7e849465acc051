/*
 * Checks that FileVersionText finds a version record inside a file's raw bytes. The record is a
 * 0x01 byte, the marker text, the version and a closing 0x01 byte. The text comes back empty for a
 * missing file, a folder, an empty file, a file without a record, or one holding only incomplete
 * records. Each test writes its files into its own temporary folder. The last test checks that the
 * running test program carries the build's version and that OwnVersionText reads the same.
 */
#include "common/file_version.h"

#include "build_version.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Built from pieces so that this test program carries no second record of its own.
QByteArray versionRecord(const QByteArray& version) {
    return QByteArray(1, '\x01') + QByteArray("NUVO-") + QByteArray("FILEVERSION:") + version +
           QByteArray(1, '\x01');
}

class FileVersionText : public ::testing::Test {
protected:
    // Returns the path even when opening fails; the EXPECT only records that failure.
    QString writeFile(const QString& name, const QByteArray& contents) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }

    // QTemporaryDir removes the folder and its files when the fixture is destroyed.
    QTemporaryDir m_dir;
};

TEST_F(FileVersionText, IsEmptyWithoutARecord) {
    EXPECT_EQ(nuvo::FileVersionText(m_dir.filePath(QStringLiteral("missing.exe"))), QString());
    EXPECT_EQ(nuvo::FileVersionText(m_dir.path()), QString());
    EXPECT_EQ(nuvo::FileVersionText(writeFile(QStringLiteral("empty"), QByteArray())), QString());
    EXPECT_EQ(nuvo::FileVersionText(writeFile(QStringLiteral("plain"), QByteArray(4096, 'x'))),
              QString());
}

TEST_F(FileVersionText, ReadsTheRecordInsideTheFile) {
    // The record sits after 100000 bytes and is followed by zeros, so the search has to scan well
    // into the file.
    const QByteArray contents =
        QByteArray(100000, '\x7f') + versionRecord("9.8.7.65") + QByteArray(5000, '\0');
    EXPECT_EQ(nuvo::FileVersionText(writeFile(QStringLiteral("program"), contents)),
              QStringLiteral("9.8.7.65"));
}

TEST_F(FileVersionText, SkipsIncompleteRecords) {
    // "1.2.x" has a letter where a number part goes, and the record is refused.
    const QByteArray broken = versionRecord("1.2.x");
    // The marker with no closing byte, followed by digits, is refused as well.
    const QByteArray unclosed = versionRecord("").chopped(1) + QByteArray("3.4.5.6");
    EXPECT_EQ(nuvo::FileVersionText(writeFile(QStringLiteral("broken"), broken + unclosed)),
              QString());
    EXPECT_EQ(nuvo::FileVersionText(writeFile(QStringLiteral("empty version"), versionRecord(""))),
              QString());
    // A refused record earlier in the file does not stop the search for a later, complete one.
    EXPECT_EQ(nuvo::FileVersionText(
                  writeFile(QStringLiteral("later"), broken + versionRecord("2.0.0.1"))),
              QStringLiteral("2.0.0.1"));
}

TEST(OwnVersion, TheRunningProgramCarriesTheBuildVersion) {
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    EXPECT_EQ(nuvo::FileVersionText(QCoreApplication::applicationFilePath()),
              QStringLiteral(NUVO_FILE_VERSION));
    EXPECT_EQ(nuvo::OwnVersionText(), QStringLiteral(NUVO_FILE_VERSION));
}

} // namespace
