#include "core/workstation_settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using nuvo::WorkstationSettings;

namespace {

QString fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void writeText(const QString& path, const char* text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

// Plain INI text: sections and keys keep their spaces, a key is replaced where it stands, new
// keys join the end of their section, and names ignore letter case.
TEST(WorkstationSettings, WritesPlainIniTextInPlace) {
    QTemporaryDir dir;
    const QString path = dir.filePath("pasta/gerador.ini"); // the folder is made
    const WorkstationSettings ini(path);
    ini.setIniValue("Explorer Form Position", "Left", "10");
    ini.setIniValue("Explorer Form State", "Selected Folder", "3");
    ini.setIniValue("Explorer Form Position", "Top", "20");
    ini.setIniValue("explorer form position", "LEFT", "15");
    ini.setIniValue("ATRASOS", "P1", "6A = manhã\rlinha");
    EXPECT_EQ(fileText(path), "[Explorer Form Position]\nLeft=15\nTop=20\n\n"
                              "[Explorer Form State]\nSelected Folder=3\n\n"
                              "[ATRASOS]\nP1=6A = manhã linha\n");
    EXPECT_EQ(ini.iniValue("EXPLORER FORM STATE", "selected folder", "0"), "3");
    EXPECT_EQ(ini.iniValue("ATRASOS", "P1", {}), "6A = manhã linha");
    EXPECT_EQ(ini.iniValue("ATRASOS", "P2", "nada"), "nada");
    EXPECT_EQ(ini.iniValue("Outra", "Left", "nada"), "nada");
    EXPECT_EQ(WorkstationSettings(dir.filePath("ausente.ini")).iniValue("a", "b", "x"), "x");
}

// Files an earlier version wrote with escaped names and quoted values read the same.
TEST(WorkstationSettings, ReadsFilesWrittenWithEscapedNames) {
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    writeText(path, "[Explorer%20Form%20State]\r\nSelected%20Item=Alunos\r\n"
                    "[config]\r\nporta=\"C:\\\\recibo.txt, LPT1\"\r\n");
    const WorkstationSettings ini(path);
    EXPECT_EQ(ini.iniValue("Explorer Form State", "Selected Item", {}), "Alunos");
    EXPECT_EQ(ini.iniValue("config", "porta", {}), "C:\\recibo.txt, LPT1");
    ini.setIniValue("Explorer Form State", "Selected Item", "Turmas");
    EXPECT_EQ(ini.iniValue("Explorer Form State", "Selected Item", {}), "Turmas");
    EXPECT_EQ(ini.iniValue("config", "porta", {}), "C:\\recibo.txt, LPT1");
}
