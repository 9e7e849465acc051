#include "common/date_text.h"

#include <gtest/gtest.h>

namespace {

struct TypedDay {
    const char* text;
    QDate day; // invalid: refused
};

TEST(DateText, TypedDaysReadAsTheOperatorMeansThem) {
    const std::vector<TypedDay> cases = {
        {"13/12/2026", QDate(2026, 12, 13)},
        {" 3/1/2026 ", QDate(2026, 1, 3)},
        {"29/02/2024", QDate(2024, 2, 29)},
        {"01/01/0001", QDate(1, 1, 1)},
        {"31/02/2024", {}},
        {"29/02/2023", {}},
        {"1/1/24", {}},
        {"01/01/0000", {}},
        {"2024-03-01", {}},
        {"amanhã", {}},
        {"", {}},
        // Qt reads a signed year; a due date typed so once passed as a day of the year -124.
        {"09/02/-0124", {}},
        {"9/2/-0124", {}},
    };
    for (const TypedDay& c : cases) {
        const QDate day = nuvo::dayFromText(QString::fromUtf8(c.text));
        EXPECT_EQ(day, c.day) << c.text;
        if (day.isValid()) {
            EXPECT_EQ(nuvo::dayFromText(nuvo::dayText(day)), day) << c.text;
        }
    }
}

} // namespace
