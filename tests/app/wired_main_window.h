#pragma once

#include "support/session_fixture.h"

#include "app/window_wiring.h"
#include "shell/windows/main_window.h"

#include <memory>

namespace nuvo::test {

// The program's main window with every subsystem's windows wired to its menu entries, on a
// fresh database of the backend under test.
class WiredMainWindowTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_main = std::make_unique<MainWindow>(session());
        wireWindows(*m_main, session());
    }
    void TearDown() override {
        m_main.reset();
        SessionTest::TearDown();
    }

    std::unique_ptr<MainWindow> m_main;
};

} // namespace nuvo::test
