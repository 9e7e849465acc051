/*
 * Tests holidayFailure, which returns an empty string for a valid day and month and a message
 * otherwise, and HolidaysDialog, a modal grid over BIB_Feriados. The helpers drive the grid as a
 * user would: they open the editor on the current cell, type, and leave with Tab or Return. A row
 * is written only when the cursor leaves it, when Adicionar appends the next row, or when the
 * window closes. stored() reads the table, shown() reads the model and messages() reads what the
 * prompter displayed, so each test can tell what was saved apart from what is only on screen.
 */
#include "circulation/holiday_list.h"
#include "circulation/windows/holidays_dialog.h"
#include "support/find_by_name.h"
#include "support/session_fixture.h"
#include "ui/record_model.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace nuvo;
using nuvo::test::SessionTest;

namespace {

using DayMonth = std::pair<int, int>;

// Column indexes of the grid's model, used to place the cursor on a cell.
constexpr int DiaColumn = 0;
constexpr int MesColumn = 1;

QTableView* gridOf(const HolidaysDialog& w) {
    return test::byName<QTableView>(&w, "grid");
}
// qobject_cast yields null if the grid's model is not a RecordModel.
RecordModel* rowsOf(const HolidaysDialog& w) {
    return qobject_cast<RecordModel*>(gridOf(w)->model());
}
QPushButton* addButtonOf(const HolidaysDialog& w) {
    return test::byName<QPushButton>(&w, "add");
}
QPushButton* deleteButtonOf(const HolidaysDialog& w) {
    return test::byName<QPushButton>(&w, "delete");
}

} // namespace

TEST(HolidayFailure, AcceptsRealDaysOfTheYearOnly) {
    struct Case {
        int dia;
        int mes;
        bool accepted;
    };
    // Holidays carry no year, so 29/2 is accepted while 30/2 and 31/4 are not; zero, negative and
    // out-of-range values are all refused.
    const Case cases[] = {{1, 1, true},   {31, 12, true}, {29, 2, true},  {30, 2, false},
                          {31, 4, false}, {30, 4, true},  {0, 5, false},  {32, 1, false},
                          {5, 0, false},  {5, 13, false}, {-1, 3, false}, {31, 1, true}};
    for (const Case& c : cases)
        EXPECT_EQ(holidayFailure(c.dia, c.mes).isEmpty(), c.accepted) << c.dia << "/" << c.mes;
    // Each kind of failure has its own text: a bad day names the month's range, and a bad month
    // asks for 1 to 12.
    EXPECT_EQ(holidayFailure(30, 2), "Dia inválido: o mês 2 tem dias de 1 a 29.");
    EXPECT_EQ(holidayFailure(5, 13), "Mês inválido: informe um número de 1 a 12.");
}

class HolidaysDialogTest : public SessionTest {
protected:
    // Inserts straight into the table, bypassing the dialog and its checks.
    void addHolidays(std::initializer_list<DayMonth> days) {
        for (const auto& [dia, mes] : days)
            m_db->execute("insert into BIB_Feriados (dia, mes) values (:dia, :mes)",
                          {{"dia", dia}, {"mes", mes}});
    }
    // Ordered by month, then day, the same order the dialog shows.
    QList<DayMonth> stored() {
        QList<DayMonth> rows;
        QSqlQuery q = m_db->exec("select dia, mes from BIB_Feriados order by mes, dia");
        while (q.next())
            rows.append({q.value(0).toInt(), q.value(1).toInt()});
        return rows;
    }
    QList<DayMonth> shown(const HolidaysDialog& w) {
        QList<DayMonth> rows;
        RecordModel* model = rowsOf(w);
        for (int r = 0; r < model->rowCount(); ++r)
            rows.append({model->index(r, 0).data().toInt(), model->index(r, 1).data().toInt()});
        return rows;
    }
    std::unique_ptr<HolidaysDialog> openWindow() {
        // Waits until the window is exposed and active so the key clicks reach its editors; EXPECT
        // is used because gtest's ASSERT cannot be used in a function that returns a value.
        auto w = std::make_unique<HolidaysDialog>(session());
        w->show();
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
    // Types into the current cell, opening its editor first when needed, and leaves the cell
    // with `key` (Tab goes on to the next cell, Return stays).
    void type(HolidaysDialog& w, const QString& text, Qt::Key key = Qt::Key_Tab) {
        QTableView* grid = gridOf(w);
        // Adicionar already opens the editor on the new Dia cell, and in that case a second edit()
        // is skipped.
        if (!grid->indexWidget(grid->currentIndex()))
            grid->edit(grid->currentIndex());
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
        ASSERT_NE(editor, nullptr);
        // Selecting everything first makes the typed text replace the cell's value; empty text
        // deletes it instead.
        editor->selectAll();
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Delete);
        else
            QTest::keyClicks(editor, text);
        QTest::keyClick(editor, key);
    }
    void addRow(HolidaysDialog& w, const QString& dia, const QString& mes) {
        // After Tab moves to Mês, Return leaves the cursor on the row, so the row is not stored
        // yet.
        QTest::mouseClick(addButtonOf(w), Qt::LeftButton);
        type(w, dia);
        type(w, mes, Qt::Key_Return);
    }
    void moveTo(HolidaysDialog& w, int row) {
        // Moving to another row is what makes the dialog store or reject the row being left.
        gridOf(w)->setCurrentIndex(rowsOf(w)->index(row, DiaColumn));
    }
    QStringList messages() const { return prompts().shownTexts(); }
};

TEST_F(HolidaysDialogTest, ShowsTheHolidaysByMonthAndDay) {
    // Inserted out of order to show that the grid sorts by month and then by day.
    addHolidays({{25, 12}, {1, 5}, {21, 4}, {7, 9}});
    auto w = openWindow();
    EXPECT_EQ(w->windowTitle(), "Feriados / Recessos");
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(rowsOf(*w)->headerData(0, Qt::Horizontal).toString(), "Dia:");
    EXPECT_EQ(rowsOf(*w)->headerData(1, Qt::Horizontal).toString(), "Mês:");
    EXPECT_EQ(shown(*w), (QList<DayMonth>{{21, 4}, {1, 5}, {7, 9}, {25, 12}}));
    EXPECT_EQ(addButtonOf(*w)->text(), "Adicionar");
    EXPECT_EQ(deleteButtonOf(*w)->text(), "Excluir");
}

TEST_F(HolidaysDialogTest, AddedRowIsStoredWhenTheCursorLeavesIt) {
    addHolidays({{25, 12}});
    auto w = openWindow();
    QTest::mouseClick(addButtonOf(*w), Qt::LeftButton);
    EXPECT_EQ(gridOf(*w)->currentIndex(), rowsOf(*w)->index(1, DiaColumn));
    EXPECT_NE(gridOf(*w)->indexWidget(gridOf(*w)->currentIndex()), nullptr) << "typing in Dia:";
    type(*w, "15");
    EXPECT_EQ(gridOf(*w)->currentIndex(), rowsOf(*w)->index(1, MesColumn));
    type(*w, "11", Qt::Key_Return);
    EXPECT_EQ(stored(), (QList<DayMonth>{{25, 12}})) << "still on the row";
    moveTo(*w, 0);
    EXPECT_EQ(stored(), (QList<DayMonth>{{15, 11}, {25, 12}}));
    // "Adicionar" stores the row being added before it appends the next one.
    addRow(*w, "2", "11");
    // A second Adicionar stores 2/11 before it appends an empty row.
    QTest::mouseClick(addButtonOf(*w), Qt::LeftButton);
    EXPECT_EQ(stored(), (QList<DayMonth>{{2, 11}, {15, 11}, {25, 12}}));
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

TEST_F(HolidaysDialogTest, ClosingStoresACompleteRowAndDropsTheRest) {
    struct Case {
        const char* dia;
        const char* mes;
        QList<DayMonth> expected;
        QStringList told;
    };
    // A row with an empty or zero field is dropped silently; an impossible date or a repeated
    // holiday is dropped with a message.
    const Case cases[] = {
        {"15", "11", {{15, 11}, {25, 12}}, {}},
        {"15", "", {{25, 12}}, {}},
        {"15", "0", {{25, 12}}, {}},
        {"0", "11", {{25, 12}}, {}},
        {"31", "2", {{25, 12}}, {"Dia inválido: o mês 2 tem dias de 1 a 29."}},
        {"25", "12", {{25, 12}}, {"O feriado 25/12 já está cadastrado."}},
    };
    for (const Case& c : cases) {
        // Every case starts from a table holding only 25/12, with no earlier messages.
        m_db->execute("delete from BIB_Feriados");
        addHolidays({{25, 12}});
        prompts().clearShown();
        auto w = openWindow();
        addRow(*w, c.dia, c.mes);
        w->close();
        EXPECT_EQ(stored(), c.expected) << c.dia << "/" << c.mes;
        EXPECT_EQ(messages(), c.told) << c.dia << "/" << c.mes;
    }
}

TEST_F(HolidaysDialogTest, ARowThatCannotBeStoredKeepsTheCursorUntilCorrected) {
    addHolidays({{25, 12}});
    auto w = openWindow();
    addRow(*w, "25", "12");
    moveTo(*w, 0);
    EXPECT_EQ(messages(), QStringList{"O feriado 25/12 já está cadastrado."});
    // The duplicate is refused and the cursor stays on row 1 instead of moving to row 0.
    EXPECT_EQ(gridOf(*w)->currentIndex().row(), 1);
    EXPECT_EQ(stored(), (QList<DayMonth>{{25, 12}}));

    prompts().clearShown();
    gridOf(*w)->setCurrentIndex(rowsOf(*w)->index(1, MesColumn));
    // Changing the month to 11 makes the row 25/11, which is stored once the cursor leaves.
    type(*w, "11", Qt::Key_Return);
    moveTo(*w, 0);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(stored(), (QList<DayMonth>{{25, 11}, {25, 12}}));
}

TEST_F(HolidaysDialogTest, EditingAStoredRowChangesItOnlyWhenTheResultIsValid) {
    addHolidays({{1, 5}, {25, 12}});
    auto w = openWindow();
    // 1/5 -> 25/12 would repeat a holiday; 1/5 -> 31/4 is no date. Both leave 1/5 stored.
    moveTo(*w, 0);
    // Month and day are edited one after the other; the row is checked only when the cursor leaves
    // it, not after each cell.
    gridOf(*w)->setCurrentIndex(rowsOf(*w)->index(0, MesColumn));
    type(*w, "12", Qt::Key_Return);
    gridOf(*w)->setCurrentIndex(rowsOf(*w)->index(0, DiaColumn));
    type(*w, "25", Qt::Key_Return);
    moveTo(*w, 1);
    EXPECT_EQ(messages(), QStringList{"O feriado 25/12 já está cadastrado."});
    w->close();
    EXPECT_EQ(stored(), (QList<DayMonth>{{1, 5}, {25, 12}}));

    prompts().clearShown();
    auto again = openWindow();
    EXPECT_EQ(shown(*again), (QList<DayMonth>{{1, 5}, {25, 12}}));
    gridOf(*again)->setCurrentIndex(rowsOf(*again)->index(0, DiaColumn));
    type(*again, "2", Qt::Key_Return);
    moveTo(*again, 1);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(stored(), (QList<DayMonth>{{2, 5}, {25, 12}}));
}

TEST_F(HolidaysDialogTest, AHolidayStoredMeanwhileByAnotherWorkstationIsADuplicate) {
    auto w = openWindow();
    auto other = openOtherWorkstation();
    // Written after the dialog opened, so the grid does not show it, yet adding 15/11 is still
    // refused as a duplicate.
    other->execute("insert into BIB_Feriados (dia, mes) values (15, 11)");
    addRow(*w, "15", "11");
    w->close();
    EXPECT_EQ(messages(), QStringList{"O feriado 15/11 já está cadastrado."});
    EXPECT_EQ(stored(), (QList<DayMonth>{{15, 11}}));
}

TEST_F(HolidaysDialogTest, CellsTakeNumbersOnly) {
    auto w = openWindow();
    QTest::mouseClick(addButtonOf(*w), Qt::LeftButton);
    auto* editor = qobject_cast<QLineEdit*>(gridOf(*w)->indexWidget(gridOf(*w)->currentIndex()));
    ASSERT_NE(editor, nullptr);
    // The editor takes digits only, so "a1b2c3" becomes "12".
    QTest::keyClicks(editor, "a1b2c3");
    EXPECT_EQ(editor->text(), "12");
    // Text reaching the rows by any other way is refused with a message.
    EXPECT_FALSE(rowsOf(*w)->setData(rowsOf(*w)->index(0, MesColumn), "maio"));
    EXPECT_EQ(messages(), QStringList{"O dia e o mês devem ser informados somente com números."});
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(HolidaysDialogTest, ExcluirAsksAndDeletesTheCurrentRow) {
    addHolidays({{1, 5}, {25, 12}});
    auto w = openWindow();
    moveTo(*w, 1);
    // A "no" answer leaves both rows as they were.
    prompts().queueAnswer(false);
    QTest::mouseClick(deleteButtonOf(*w), Qt::LeftButton);
    ASSERT_EQ(prompts().shown().size(), 1);
    EXPECT_EQ(prompts().shown().first().text, "Deseja realmente Excluir?");
    EXPECT_EQ(prompts().shown().first().title, "Pergunta");
    EXPECT_EQ(stored(), (QList<DayMonth>{{1, 5}, {25, 12}}));

    prompts().queueAnswer(true);
    QTest::mouseClick(deleteButtonOf(*w), Qt::LeftButton);
    EXPECT_EQ(stored(), (QList<DayMonth>{{1, 5}}));
    EXPECT_EQ(shown(*w), (QList<DayMonth>{{1, 5}}));

    // A row being added goes away without touching what is stored.
    addRow(*w, "7", "9");
    // The question is still asked for a row being added; a "yes" drops it and stores nothing.
    prompts().queueAnswer(true);
    QTest::mouseClick(deleteButtonOf(*w), Qt::LeftButton);
    w->close();
    EXPECT_EQ(stored(), (QList<DayMonth>{{1, 5}}));
}
