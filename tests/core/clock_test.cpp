/*
 * Checks that pin fixes today's date until unpin restores the system's current date.
 */
#include "core/clock.h"

#include <gtest/gtest.h>

TEST(Clock, PinnedDayIsTodayUntilUnpinned) {
    nuvo::Clock clock;
    clock.pin(QDate(2024, 2, 29));
    EXPECT_EQ(clock.today(), QDate(2024, 2, 29));
    clock.unpin();
    EXPECT_EQ(clock.today(), QDate::currentDate());
}
