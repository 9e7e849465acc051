/*
 * Entry point of the test programs. It makes Brazilian Portuguese the default locale. When
 * PostgreSQL is chosen but no server is configured, it exits with the skip code, or with 1 if
 * NUVO_TEST_REQUIRE_PG is set. Otherwise it runs all tests and drops the process database while
 * the QApplication is still alive.
 */
#include "support/test_database.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>
#include <iostream>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ::testing::InitGoogleTest(&argc, argv);
    if (!nuvo::test::testServerConfigured()) {
        if (qEnvironmentVariableIsSet("NUVO_TEST_REQUIRE_PG")) {
            std::cerr << "NUVO_TEST_PG_PORT is not set: start the test server (scripts/test)\n";
            return 1;
        }
        std::cerr << "No PostgreSQL test server configured: nothing to run on PostgreSQL.\n";
        return nuvo::test::skippedExitCode;
    }
    const int result = RUN_ALL_TESTS();
    nuvo::test::releaseProcessDatabase();
    return result;
}
