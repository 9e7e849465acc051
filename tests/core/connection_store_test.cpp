#include "common/text_routines.h"
#include "core/connection_store.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using nuvo::ConnectionSettings;
using nuvo::ConnectionStore;
using nuvo::ScrambleText;

namespace {

const QString installationKey = QStringLiteral("k3Y-Da#Instalacao:Ant!9");

class ConnectionStoreTest : public ::testing::Test {
protected:
    // The workstation's settings as the program finds them at a start: read from the file.
    ConnectionStore store() {
        return ConnectionStore(
            std::make_shared<QSettings>(m_dir.filePath("Nuvo.conf"), QSettings::IniFormat));
    }
    static ConnectionSettings settings(const QString& user) {
        ConnectionSettings s;
        s.server = QStringLiteral("localhost");
        s.workstation = QStringLiteral("ESTACAO01");
        s.database = QStringLiteral("biblioteca.db");
        s.user = user;
        return s;
    }

    QTemporaryDir m_dir;
};

} // namespace

// The stored user and the installation's scrambling key go separate ways: setting up a
// workstation never makes up the key of the old passwords, and filling that key in later never
// loses the user.
TEST_F(ConnectionStoreTest, ANewWorkstationKeepsItsUserWithoutAnInstallationKey) {
    store().write(settings("bibliotecario"));
    EXPECT_NE(store().value("user"), "bibliotecario");
    EXPECT_EQ(store().read().user, "bibliotecario");
    EXPECT_TRUE(store().scrambleKey().isEmpty());
    EXPECT_TRUE(store().value("chave_embaralhamento").isEmpty());

    store().setValue("chave_embaralhamento", installationKey);
    EXPECT_EQ(store().scrambleKey(), installationKey);
    EXPECT_EQ(store().read().user, "bibliotecario");
}

TEST_F(ConnectionStoreTest, UsersScrambledWithTheInstallationKeyStillRead) {
    const struct {
        const char* setUp;
        QString keyAtFirstStart; // empty: filled in only after the first start
        QString keyLater;
    } cases[] = {
        // An earlier version made up a key of its own; the right one replaces it afterwards.
        {"key made up by an earlier version", "Chave-Aleatoria-Antiga1", installationKey},
        // The settings came from the old installation, its key filled in after the first start.
        {"settings of the old installation", QString(), installationKey},
        // The old installation's settings with its key.
        {"settings and key of the old installation", installationKey, installationKey},
    };
    for (const auto& c : cases) {
        QFile::remove(m_dir.filePath("Nuvo.conf"));
        const QString writtenWith = c.keyAtFirstStart.isEmpty() ? c.keyLater : c.keyAtFirstStart;
        store().setValue("user", ScrambleText("bibliotecario", writtenWith));
        if (!c.keyAtFirstStart.isEmpty())
            store().setValue("chave_embaralhamento", c.keyAtFirstStart);
        // Without the key the user cannot be read yet, and the first start must not lose it.
        EXPECT_EQ(store().read().user == "bibliotecario", !c.keyAtFirstStart.isEmpty()) << c.setUp;
        store().setValue("chave_embaralhamento", c.keyLater);
        EXPECT_EQ(store().read().user, "bibliotecario") << c.setUp;
        EXPECT_EQ(store().read().user, "bibliotecario") << c.setUp;
    }
}
