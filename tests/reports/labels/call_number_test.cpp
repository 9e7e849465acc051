#include "reports/labels/call_number.h"

#include <gtest/gtest.h>

namespace nuvo {
namespace {

struct SplitCase {
    const char* callNumber;
    int width;
    QStringList lines;
};

TEST(CallNumber, SplitsIntoSpineLinesAtItsSeparators) {
    const SplitCase cases[] = {
        {"869.0(81) S586m v.2", 10, {"869.0(81)", "S586m", "v.2"}},
        {"  869.0(81)\tS586m  ", 10, {"869.0(81)", "S586m"}},
        // The number stays with its abbreviation.
        {"028.5 L732r v. 2 ex. 3", 10, {"028.5", "L732r", "v. 2", "ex. 3"}},
        // Too wide: broken before the place and the form, parts packed while they fit.
        {"821.134.3(81)-31 A123b", 10, {"821.134.3", "(81)-31", "A123b"}},
        {"869.0(81) S586m", 5, {"869.0", "(81)", "S586m"}},
        {"34:37(81) B823c", 6, {"34:37", "(81)", "B823c"}},
        // No separator left: after the decimal point, then cut at the width.
        {"001.4226095 C327p", 10, {"001.", "4226095", "C327p"}},
        {"ABCDEFGHIJKLMNO", 10, {"ABCDEFGHIJ", "KLMNO"}},
        {"981", 0, {"9", "8", "1"}},
        {"", 10, {}},
        {"   ", 10, {}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.callNumber);
        const QStringList lines = splitCallNumber(QString::fromUtf8(c.callNumber), c.width);
        EXPECT_EQ(lines, c.lines) << lines.join(QLatin1Char('|')).toStdString();
        for (const QString& line : lines)
            EXPECT_LE(line.size(), std::max(1, c.width));
    }
}

TEST(CallNumber, JoinsTheFilledPiecesOfALabelRow) {
    EXPECT_EQ(
        callNumberOf(QStringLiteral("869.0(81)"), QStringLiteral("S586m"), QStringLiteral("v.2")),
        QStringLiteral("869.0(81) S586m v.2"));
    EXPECT_EQ(callNumberOf(QStringLiteral("050 "), QString(), QStringLiteral(" ")),
              QStringLiteral("050"));
    EXPECT_EQ(callNumberOf({}, {}, {}), QString());
}

} // namespace
} // namespace nuvo
