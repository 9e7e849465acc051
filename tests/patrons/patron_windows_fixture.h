#pragma once

#include "patron_test_data.h"
#include "patrons/windows/patron_grid.h"
#include "patrons/windows/patron_search_bar.h"
#include "support/find_by_name.h"
#include "support/session_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>

namespace nuvo::test {

// What the tests of the patron windows do as a librarian would: press a tool, read the names a
// grid lists, search, and read the tables back.
class PatronWindowsTest : public SessionTest {
protected:
    static void trigger(QWidget* window, const QString& action) {
        byName<QAction>(window, action)->trigger();
    }
    static QStringList names(const PatronGrid* grid) {
        QStringList found;
        for (int line = 0; line < grid->lineCount(); ++line)
            found << grid->cell(line, 1);
        return found;
    }
    static void searchFor(PatronSearchBar* bar, int mode, const QString& text) {
        bar->setMode(mode);
        bar->box()->clear();
        type(bar->box(), text);
        QTest::keyClick(bar->box(), Qt::Key_Return);
    }
    QString stored(const QString& sql, const Params& params = {}) {
        return m_db->scalar(sql, params).toString();
    }
    int count(const QString& sql, const Params& params = {}) {
        return m_db->scalar(sql, params).toInt();
    }
};

} // namespace nuvo::test
