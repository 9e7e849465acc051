#include "data/database_error.h"
#include "support/scripted_prompter.h"
#include "ui/guarded_application.h"

#include <QPushButton>
#include <QSqlError>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace nuvo;

// The program runs on the guarded application object; so does this test, which has its own main.
class GuardedApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { application().setPrompter(&m_prompts); }
    void TearDown() override { application().setPrompter(nullptr); }

    static GuardedApplication& application() {
        return *static_cast<GuardedApplication*>(QApplication::instance());
    }

    test::ScriptedPrompter m_prompts;
};

// Whatever a button's handler throws is shown to the operator, and the window goes on working:
// the next click runs its handler again.
TEST_F(GuardedApplicationTest, AnErrorThrownByAHandlerIsShownAndTheProgramGoesOn) {
    struct Case {
        std::function<void()> fail;
        QString shown;
    };
    const Case cases[] = {
        {[] {
             throw DatabaseError(QSqlError("driver text", "relation \"matric\" is locked",
                                           QSqlError::StatementError),
                                 "select 1");
         },
         "relation \"matric\" is locked"},
        {[] { throw std::runtime_error("no memory left"); }, "Erro inesperado:\rno memory left"},
        {[] { throw 42; }, "Erro inesperado."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        QPushButton button("Pesquisar");
        int clicks = 0;
        QObject::connect(&button, &QPushButton::clicked, [&] {
            ++clicks;
            c.fail();
        });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_EQ(clicks, 2);
        ASSERT_EQ(m_prompts.shown().size(), 2);
        EXPECT_EQ(m_prompts.lastText(), c.shown);
        EXPECT_EQ(m_prompts.shown().last().icon, MessageIcon::Error);
        m_prompts.clearShown();
    }
}

// A timer's handler is guarded as well: the error is shown and later events still arrive.
TEST_F(GuardedApplicationTest, TimersAndLaterEventsGoOnAfterAnError) {
    bool later = false;
    QTimer::singleShot(0, [] { throw std::runtime_error("timer"); });
    QTimer::singleShot(5, [&later] { later = true; });
    EXPECT_TRUE(QTest::qWaitFor([&later] { return later; }));
    EXPECT_EQ(m_prompts.shownTexts(), QStringList{"Erro inesperado:\rtimer"});
}

int main(int argc, char** argv) {
    GuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
