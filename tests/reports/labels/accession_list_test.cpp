#include "reports/labels/accession_list.h"

#include <gtest/gtest.h>

namespace nuvo {
namespace {

struct ListCase {
    const char* text;
    QList<AccessionInterval> runs;
    const char* error = nullptr; // a part of the message when the text is refused
};

TEST(AccessionList, ReadsNumbersAndRunsOrRefusesWithTheReason) {
    const ListCase cases[] = {
        {"1, 5, 9-12", {{1, 1}, {5, 5}, {9, 12}}},
        {"12", {{12, 12}}},
        {" 7 ,3,  4 - 6 ", {{3, 7}}},     // touching runs join, spaces allowed
        {"10-20, 15-30, 12", {{10, 30}}}, // overlapping runs and repeats print once
        {"5, 5, 5", {{5, 5}}},
        {"2147483647", {{2147483647, 2147483647}}},
        {"100000-100002, 1", {{1, 1}, {100000, 100002}}}, // ascending whatever the typed order
        {"1, abc", {}, "Registro inválido na lista: \"abc\""},
        {"1; 2", {}, "Registro inválido na lista: \"1; 2\""},
        {"1) or 1=1 --", {}, "Registro inválido"},
        {"-5", {}, "Registro inválido na lista: \"-5\""},
        {"3-", {}, "Registro inválido"},
        {"1.5", {}, "Registro inválido"},
        {"1,,2", {}, "item vazio"},
        {"1, 2,", {}, "item vazio"},
        {"12-9", {}, "Intervalo invertido na lista: \"12-9\""},
        {"2147483648", {}, "Registro grande demais na lista: \"2147483648\""},
        {"1-99999999999999999999", {}, "grande demais"},
        {"١٢", {}, "Registro inválido"}, // digits of another script are not accession numbers
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.text);
        const AccessionList list = AccessionList::parse(QString::fromUtf8(c.text));
        if (c.error) {
            EXPECT_FALSE(list.isValid());
            EXPECT_TRUE(list.error().contains(QString::fromUtf8(c.error)))
                << list.error().toStdString();
            EXPECT_TRUE(list.intervals().isEmpty());
        } else {
            EXPECT_TRUE(list.isValid()) << list.error().toStdString();
            EXPECT_EQ(list.intervals(), c.runs);
        }
    }
}

TEST(AccessionList, CapsTheItemsButNotTheLengthOfARun) {
    QStringList items;
    for (int i = 1; i <= AccessionList::maxItems; ++i)
        items << QString::number(i * 2);
    EXPECT_TRUE(AccessionList::parse(items.join(QLatin1Char(','))).isValid());

    items << QStringLiteral("5000");
    const AccessionList tooMany = AccessionList::parse(items.join(QLatin1Char(',')));
    EXPECT_FALSE(tooMany.isValid());
    EXPECT_TRUE(tooMany.error().contains(QStringLiteral("mais de 1000 itens")));

    // A run is bound as its two ends, never spelled out number by number.
    const AccessionList wide = AccessionList::parse(QStringLiteral("1-2000000000"));
    ASSERT_TRUE(wide.isValid());
    EXPECT_EQ(wide.count(), 2000000000);
}

} // namespace
} // namespace nuvo
