/*
 * Checks that FileDialog, given a proposed save path, opens in that path's folder, uses the
 * non-native dialog with overwrite confirmation kept, and shows dates and sizes in Brazilian
 * Portuguese whatever the machine's locale is.
 */
#include "ui/file_dialog.h"

#include <QAbstractProxyModel>
#include <QDateTime>
#include <QFile>
#include <QFileSystemModel>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace nuvo;

// The file list speaks the program's language (pt_BR), whatever the machine's is; a proposed path
// opens its folder with its name filled in.
TEST(FileDialog, DatesAndSizesFollowTheProgramsLocale) {
    QTemporaryDir dir;
    const QString path = dir.filePath("recibo-501-2026-12-13.pdf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A known size of 2048 bytes and a fixed modification time make the expected strings exact.
    file.write(QByteArray(2048, 'x'));
    file.flush();
    const QDateTime modified(QDate(2026, 12, 13), QTime(10, 30));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();

    FileDialog dialog(nullptr, QFileDialog::AcceptSave, "Salvar Recibo", path, "PDF (*.pdf)");
    EXPECT_EQ(dialog.directory().absolutePath(), QDir(dir.path()).absolutePath());
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));

    auto* proxy = dialog.proxyModel();
    ASSERT_NE(proxy, nullptr);
    auto* files = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
    ASSERT_NE(files, nullptr);
    // QFileSystemModel fills in asynchronously, so the test waits until the file has a valid index
    // before reading it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return files->index(path).isValid(); }));
    const QModelIndex name = files->index(path);
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // In QFileSystemModel, column 3 is the modification date and column 1 the size. Both are read
    // through the dialog's proxy, which is what the list actually displays.
    EXPECT_EQ(proxy->mapFromSource(name.siblingAtColumn(3)).data().toString(),
              brazil.toString(modified, QLocale::ShortFormat));
    EXPECT_EQ(proxy->mapFromSource(name.siblingAtColumn(1)).data().toString(),
              brazil.formattedDataSize(2048));
}
