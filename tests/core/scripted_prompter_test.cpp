/*
 * Tests ScriptedPrompter through the Prompter interface it implements. A prompt with nothing
 * queued must raise a non-fatal test failure that names it. Queued answers, texts, cancellations
 * and paths are used up in the order they were queued, and each shown text and suggested file name
 * is recorded.
 */
#include "support/scripted_prompter.h"

#include <gtest/gtest-spi.h>

using nuvo::Prompter;
using nuvo::test::ScriptedPrompter;

// A prompt the test did not script is a fault of the test, never a silent "Não".
TEST(ScriptedPrompter, UnscriptedPromptsFailTheTest) {
    ScriptedPrompter script;
    Prompter& prompts = script;
    QString typed = QStringLiteral("antes");
    // EXPECT_NONFATAL_FAILURE from gtest-spi catches the failure the prompter reports, so the test
    // passes only if that failure happens and carries this text.
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(prompts.ask(QStringLiteral("Confirma?"))),
                            "question with no scripted answer: Confirma?");
    EXPECT_NONFATAL_FAILURE(
        EXPECT_FALSE(prompts.input(QStringLiteral("Data"), QStringLiteral("Dia:"), typed)),
        "input box with no scripted text");
    EXPECT_NONFATAL_FAILURE(
        EXPECT_TRUE(prompts.openFile(QStringLiteral("Abrir"), QString()).isEmpty()),
        "file dialog with no scripted path");
    // An input box with no scripted text leaves the caller's string as it was.
    EXPECT_EQ(typed, "antes");
}

TEST(ScriptedPrompter, ScriptedAnswersAreTakenInOrder) {
    ScriptedPrompter script;
    Prompter& prompts = script;
    script.queueAnswer(true);
    script.queueAnswer(false);
    script.queueInput(QStringLiteral("05/03/2024"));
    script.queueCancelledInput();
    // This empty path is what saveFile returns below.
    script.queuePath(QString());
    EXPECT_TRUE(prompts.ask(QStringLiteral("Primeira?")));
    EXPECT_FALSE(prompts.ask(QStringLiteral("Segunda?")));
    QString typed;
    EXPECT_TRUE(prompts.input(QStringLiteral("Data"), QStringLiteral("Dia:"), typed));
    EXPECT_EQ(typed, "05/03/2024");
    // A cancelled input returns false and keeps the text of the previous input.
    EXPECT_FALSE(prompts.input(QStringLiteral("Data"), QStringLiteral("Dia:"), typed));
    EXPECT_EQ(typed, "05/03/2024");
    EXPECT_TRUE(
        prompts.saveFile(QStringLiteral("Salvar"), QString(), QStringLiteral("a.pdf")).isEmpty());
    // The suggested name is recorded even though the returned path is empty. The shown texts list
    // each question and each input label once per call, the cancelled input included.
    EXPECT_EQ(script.suggestedPaths(), QStringList{"a.pdf"});
    EXPECT_EQ(script.shownTexts(), (QStringList{"Primeira?", "Segunda?", "Dia:", "Dia:"}));
}
