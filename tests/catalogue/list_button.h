#pragma once

#include "catalogue/windows/authority_window.h"
#include "support/find_by_name.h"
#include "support/session_fixture.h"

#include <QLineEdit>
#include <QToolButton>

namespace nuvo::test {

// A list button beside a drop-down and the entry a librarian adds through it.
struct ListButtonCase {
    const char* button;
    const char* caption; // of the list window it opens
    const char* lookup;  // the drop-down it fills
    const char* name;    // the entry added
};

// Presses the button as a librarian does: its list window opens, the entry is added there and
// the window closes. Returns the caption of the window that opened.
inline QString addThroughListButton(QWidget* parent, const ListButtonCase& list) {
    auto* button = byName<QToolButton>(parent, list.button);
    EXPECT_TRUE(button->isEnabled());
    QString caption;
    whenShown<AuthorityWindow>([&caption, name = list.name](AuthorityWindow* window) {
        caption = window->windowTitle();
        window->insert();
        byName<QLineEdit>(window, "Descricao")->setText(QString::fromUtf8(name));
        window->confirm();
        window->reject();
    });
    button->click();
    return caption;
}

} // namespace nuvo::test
