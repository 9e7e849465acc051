#include "shell/password_rules.h"

#include <gtest/gtest.h>

using nuvo::passwordRuleFailure;

TEST(PasswordRules, FirstFailingRuleGivesItsMessage) {
    const QString invalid = QStringLiteral("Senha inválida!");
    const QString tooShort = QStringLiteral("Senha inválida!\rDeve ter no mínimo 08 caracteres");
    const QString noDigit = QStringLiteral("Senha muito fraca!\rAlgum número precisa ter!");
    const QString noLetter =
        QStringLiteral("Senha muito fraca!\rAlguma letra a senha precisa ter!");
    const QString different = QStringLiteral("Senhas Diferentes!");
    const struct {
        const char* password;
        const char* confirmation;
        QString expected;
    } cases[] = {
        {"", "", invalid},
        {"12345678", "12345678", invalid},
        // Whatever follows the eight digits in order, letters included.
        {"12345678ABC", "12345678ABC", invalid},
        {"123456789", "123456789", invalid},
        // Seven characters: the sequence rule needs all eight.
        {"1234567", "1234567", tooShort},
        {"AB1", "AB1", tooShort},
        {"ABCD123", "ABCD123", tooShort},
        {"ABCDEFGH", "ABCDEFGH", noDigit},
        {"ABCDEFGHIJKL", "ABCDEFGHIJKL", noDigit},
        {"87654321", "87654321", noLetter},
        {"11111111", "11111111", noLetter},
        // Nine digits pass every rule.
        {"987654321", "987654321", {}},
        {"ABCD1234", "ABCD1234", {}},
        {"1ABCDEFG", "1ABCDEFG", {}},
        {"ABCD1234", "ABCD1235", different},
        {"ABCD1234", "abcd1234", different},
        {"ABCD1234", "", different},
        // The rules are checked in order: a short password is reported before a mismatch.
        {"ABC1", "XYZ9", tooShort},
        {"87654321", "", noLetter},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            passwordRuleFailure(QString::fromUtf8(c.password), QString::fromUtf8(c.confirmation)),
            c.expected)
            << c.password << " / " << c.confirmation;
}
