/*
 * Table-driven tests of formatValue under a Brazilian Portuguese locale, so the decimal comma, the
 * dot as thousands separator and Portuguese day and month names appear in the expected text. The
 * cases cover numeric formats with quoted literals and positive, negative and zero sections, date
 * and time patterns, dates held as text, and values formatted with an empty format.
 */
#include "reports/engine/display_format.h"

#include <gtest/gtest.h>

using namespace nuvo::report;

namespace {

// The formats use '.' and ',' as placeholders, but the locale writes them as ',' and '.'
// respectively.
const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);

struct Case {
    QVariant value;
    const char* format;
    const char* expected;
};

// EXPECT keeps checking after a failure, and each failure names the value and format of its case.
void checkAll(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(formatValue(c.value, QString::fromUtf8(c.format), brazil),
                  QString::fromUtf8(c.expected))
            << "value " << c.value.toString().toStdString() << " format " << c.format;
}

} // namespace

// For example, "#,0.00" on 1234567.891 gives "1.234.567,89". "000-000" fills digits from the right
// around the literal hyphen, so 5 gives "000-005". Text that is not a number comes back unchanged.
TEST(DisplayFormat, Numbers) {
    checkAll({
        {12.5, "0.00", "12,50"},
        {1234.5, ",0.00", "1.234,50"},
        {1234567.891, "#,0.00", "1.234.567,89"},
        {0.5, "#,0.00", "0,50"},
        {1234, "#,0", "1.234"},
        {999, "#,0", "999"},
        {0, "#,0", "0"},
        {1, "00')'", "01)"},
        {12, "00')'", "12)"},
        {123, "00')'", "123)"},
        {7, "#'.'", "7."},
        {42, "'Total: '####", "Total: 42"},
        {1.005, "0.00", "1,01"}, // rounds as written, not as stored in binary
        {2.675, "0.00", "2,68"},
        {0.125, "0.##", "0,13"},
        {1, "0.##", "1"},
        {1.5, "0.0#", "1,5"},
        {-3, "#,0.00;(#,0.00)", "(3,00)"},
        {-1234.5, ",0.00", "-1.234,50"},
        {-0.001, "0.00", "0,00"}, // no minus sign on a zero
        {0, "0.00;-0.00;'zero'", "zero"},
        {-2, "0.00;;'zero'", "-2,00"}, // an empty negative section falls back to the first
        {12.5, "$ ,0.00;", "$ 12,50"},
        {12345.678, "0", "12346"},
        {5, "000-000", "000-005"},
        {123456, "000-000", "123-456"},
        {QStringLiteral("12.5"), "0.00", "12,50"}, // numbers held as text
        {QStringLiteral("ABC"), "0.00", "ABC"},
    });
}

// "mm" means months except straight after an hour, where it means minutes. "nn" is always minutes.
// Text dates in ISO form are parsed, and text that is not a date is shown unchanged.
TEST(DisplayFormat, DatesAndTimes) {
    const QDateTime moment(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
    checkAll({
        {moment, "dd/mm/yyyy", "05/03/2024"},
        {moment, "'Data Prevista: 'dd/mm/yyyy", "Data Prevista: 05/03/2024"},
        {moment, "'Data Devolução: 'dd/mm/yyyy", "Data Devolução: 05/03/2024"},
        {moment, "d/m/yy", "5/3/24"},
        {moment, "hh:nn:ss", "14:07:09"},
        {moment, "hh:mm", "14:07"}, // minutes right after an hour
        {moment, "dd/mm/yyyy hh:nn", "05/03/2024 14:07"},
        {moment, "h:nn am/pm", "2:07 pm"},
        {moment, "hh:nn:ss.zzz", "14:07:09.045"},
        {moment, "dddd, d 'de' mmmm 'de' yyyy", "terça-feira, 5 de março de 2024"},
        {moment, "ddddd", "05/03/2024"},
        {moment, "c", "05/03/2024 14:07:09"},
        {QDate(2024, 12, 31), "dd/mm/yyyy", "31/12/2024"},
        {QDate(2024, 12, 31), "c", "31/12/2024"},
        // The embedded database keeps dates as text.
        {QStringLiteral("2024-03-05 00:00:00"), "dd/mm/yyyy", "05/03/2024"},
        {QStringLiteral("2024-03-05"), "'Previsão: 'dd/mm/yyyy", "Previsão: 05/03/2024"},
        {QStringLiteral("não é data"), "dd/mm/yyyy", "não é data"},
    });
}

// An empty format gives the value's default text, and a null value gives an empty string even when
// a format is set. A date and time at midnight shows only the date.
TEST(DisplayFormat, WithoutAFormatValuesShowTheirDefaultText) {
    checkAll({
        {QVariant(), "0.00", ""},
        {QVariant(QMetaType(QMetaType::QString)), "", ""},
        {QStringLiteral("Dom Casmurro"), "", "Dom Casmurro"},
        {1234, "", "1234"},
        {12.5, "", "12,5"},
        {QDate(2024, 3, 5), "", "05/03/2024"},
        {QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "", "05/03/2024"},
        {QDateTime(QDate(2024, 3, 5), QTime(8, 30)), "", "05/03/2024 08:30:00"},
    });
}
