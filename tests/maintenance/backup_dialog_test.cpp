#include "support/find_by_name.h"
#include "support/session_fixture.h"

#include "maintenance/windows/backup_dialog.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace nuvo;
using nuvo::test::backendUnderTest;

namespace {

class BackupDialogTest : public test::SessionTest {
protected:
    void makeCopy(BackupDialog& dialog) {
        QTest::mouseClick(test::byName<QPushButton>(&dialog, "makeCopy"), Qt::LeftButton);
    }
    int authors() { return m_db->scalar("select count(*) from bib_autor").toInt(); }
    void addAuthor(int code) {
        m_db->execute("insert into bib_autor (CodigoAutor, Nome) values (:c, 'AUTOR')",
                      {{"c", code}});
    }
};

// "Fazer Cópia" pointed at the library in use, under any of its names, or at the files SQLite
// keeps beside it, is refused: the library stays whole and keeps taking work.
TEST_F(BackupDialogTest, ACopyOntoTheLibraryInUseIsRefused) {
    if (backendUnderTest() != Backend::SQLite)
        return;
    addAuthor(1);
    const QString library = QFileInfo(m_settings.database).absoluteFilePath();
    const QString link = tempPath("atalho.db");
    ASSERT_TRUE(QFile::link(library, link));
    const QString folder = QFileInfo(library).absolutePath();
    BackupDialog dialog(session());
    for (const QString& target :
         {library, link,
          folder + "/../" + QFileInfo(folder).fileName() + "/" + QFileInfo(library).fileName(),
          library + "-wal", library + "-shm"}) {
        SCOPED_TRACE(target.toStdString());
        prompts().queuePath(target);
        makeCopy(dialog);
        EXPECT_TRUE(prompts().lastText().startsWith(
            "A cópia não pode ser gravada sobre a própria biblioteca em uso"))
            << prompts().lastText().toStdString();
        addAuthor(authors() + 1);
    }
    EXPECT_EQ(authors(), 6);
    EXPECT_EQ(session().BASE.scalar("select count(*) from bib_autor").toInt(), 6);
    // A copy beside it is made as usual.
    prompts().queuePath(tempPath("copia.db"));
    makeCopy(dialog);
    EXPECT_EQ(prompts().lastText(), "Cópia de segurança gravada em " + tempPath("copia.db"));
}

// While another desk holds a table, pg_dump waits for it: the window stays responsive, shows the
// wait and cancels it, leaving no file. Once the table is free the copy completes.
TEST_F(BackupDialogTest, TheServerCopyRunsBesideTheWindowAndCanBeCancelled) {
    if (backendUnderTest() != Backend::PostgreSQL)
        return;
    addAuthor(1);
    auto other = openOtherWorkstation();
    other->begin();
    other->execute("lock table bib_autor in access exclusive mode");

    const QString path = tempPath("biblioteca.dump");
    BackupDialog dialog(session());
    dialog.show();
    // The copy shows its progress while pg_dump waits for the table, the window still answering;
    // "Cancelar" then stops it.
    bool sawProgress = false;
    int visibleTicks = 0;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* progress = dialog.findChild<QProgressDialog*>("dumpProgress");
        if (!sawProgress && progress && progress->isVisible() && ++visibleTicks == 6) {
            sawProgress = true;
            QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
        }
    });
    watcher.start(50);
    // Should the progress never show, the table is freed so that the test ends.
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [&] {
        if (!sawProgress)
            other->rollback();
    });
    rescue.start(30000);
    prompts().queuePath(path);
    makeCopy(dialog);
    EXPECT_TRUE(sawProgress);
    EXPECT_EQ(prompts().lastText(),
              "A cópia de segurança foi cancelada; nenhum arquivo foi gravado.");
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(path + ".parcial"));

    watcher.stop();
    rescue.stop();
    if (sawProgress)
        other->rollback();
    prompts().queuePath(path);
    makeCopy(dialog);
    EXPECT_EQ(prompts().lastText(), "Cópia de segurança gravada em " + path);
    QProcess list;
    list.start("pg_restore", {"--list", path});
    ASSERT_TRUE(list.waitForFinished(60000));
    EXPECT_EQ(list.exitCode(), 0);
    EXPECT_TRUE(list.readAllStandardOutput().contains("TABLE DATA public bib_autor"));
}

} // namespace
