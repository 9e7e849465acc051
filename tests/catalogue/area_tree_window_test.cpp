#include "catalogue/area_fixture.h"
#include "catalogue/windows/area_tree_window.h"
#include "support/find_by_name.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace nuvo;
using nuvo::test::AreaTest;
using nuvo::test::byName;
using nuvo::test::whenShown;

namespace {

QTreeWidget* treeOf(const QWidget& w) {
    return byName<QTreeWidget>(&w, "tree");
}
QLineEdit* box(const QWidget& w, const char* name) {
    return byName<QLineEdit>(&w, name);
}
QString currentCode(const QWidget& w) {
    const QTreeWidgetItem* item = treeOf(w)->currentItem();
    return item ? item->text(0) : QStringLiteral("<none>");
}
// The panel: identifier, code, parent code and description.
QStringList panelOf(const QWidget& w) {
    return {box(w, "identifier")->text(), box(w, "code")->text(), box(w, "parentCode")->text(),
            box(w, "description")->text()};
}
// Which panel boxes take typing, in the panel's order.
QList<bool> typable(const QWidget& w) {
    return {!box(w, "identifier")->isReadOnly(), !box(w, "code")->isReadOnly(),
            !box(w, "parentCode")->isReadOnly(), !box(w, "description")->isReadOnly()};
}
const QList<bool> browsing{false, false, false, false};

// "+" after an open branch (Qt marks leaves too once everything was expanded).
QString openMark(const QTreeWidgetItem* item) {
    return item->childCount() > 0 && item->isExpanded() ? QStringLiteral("+") : QString();
}

// One line per item as the tree holds it, indented by depth.
QStringList shape(const QWidget& w) {
    QStringList lines;
    const std::function<void(const QTreeWidgetItem*, int)> add = [&](const QTreeWidgetItem* item,
                                                                     int depth) {
        lines << QString(depth * 2, QLatin1Char(' ')) + item->text(0) + openMark(item);
        for (int i = 0; i < item->childCount(); ++i)
            add(item->child(i), depth + 1);
    };
    const QTreeWidget* tree = treeOf(w);
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        add(tree->topLevelItem(i), 0);
    return lines;
}
// The codes from the current item up to the top level, each with whether it is open.
QStringList pathToCurrent(const QWidget& w) {
    QStringList path;
    for (const QTreeWidgetItem* item = treeOf(w)->currentItem(); item; item = item->parent())
        path << item->text(0) + openMark(item);
    return path;
}

void trigger(const QWidget& w, const char* action) {
    QMenu* menu = byName<QMenu>(&w, "areaMenu");
    emit menu->aboutToShow();
    QAction* a = byName<QAction>(&w, action);
    ASSERT_TRUE(a->isEnabled()) << action;
    a->trigger();
}
void select(const QWidget& w, const char* code) {
    const QList<QTreeWidgetItem*> found =
        treeOf(w)->findItems(code, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty()) << code;
    treeOf(w)->setCurrentItem(found.first());
}
void retype(const QWidget& w, const char* name, const QString& text) {
    QLineEdit* edit = box(w, name);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}
void click(const QWidget& w, const char* button) {
    QTest::mouseClick(byName<QPushButton>(&w, button), Qt::LeftButton);
}

const QString refusedDelete =
    "Não foi possível Excluir a Area Selecionada!\rProvávelmente exista algum título "
    "Relacionado.\rMensagem:\r";

} // namespace

class AreaTreeWindowTest : public AreaTest {
protected:
    // 8 > 80 > 800 and 8 > 81 > 810, 811: the classification the tests browse.
    void addLiterature() {
        addAreas({{1, "8", "-1", "LINGUAGEM. LITERATURA"},
                  {2, "80", "8", "LINGUÍSTICA"},
                  {3, "800", "80", "FILOLOGIA"},
                  {4, "81", "8", "LÍNGUAS"},
                  {5, "810", "81", "LITERATURA AMERICANA"},
                  {6, "811", "81", "LITERATURA INGLESA"}});
    }
    std::unique_ptr<AreaTreeWindow> openWindow(bool picking = false) {
        auto w = std::make_unique<AreaTreeWindow>(session(), picking);
        w->show();
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
};

TEST_F(AreaTreeWindowTest, ShowsTheTreeCollapsedWithThePanelOfTheFirstArea) {
    addLiterature();
    addAreas({{7, "0", nullptr, "GENERALIDADES"}, {8, "91", "90", "GEOGRAFIA"}});
    auto w = openWindow();

    EXPECT_EQ(w->windowTitle(), "Classificação:");
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    QTreeWidget* tree = treeOf(*w);
    EXPECT_TRUE(tree->isHeaderHidden());
    EXPECT_EQ(tree->columnCount(), 1);
    // Saved without a parent, or under a parent code no area has: at the top level.
    EXPECT_EQ(shape(*w),
              (QStringList{"0", "8", "  80", "    800", "  81", "    810", "    811", "91"}));
    EXPECT_EQ(currentCode(*w), "0");
    EXPECT_EQ(panelOf(*w), (QStringList{"7", "0", "", "GENERALIDADES"}));
    EXPECT_EQ(typable(*w), browsing);
    EXPECT_FALSE(byName<QPushButton>(w.get(), "confirm")->isEnabled());
    EXPECT_FALSE(byName<QPushButton>(w.get(), "cancel")->isEnabled());

    QStringList captions;
    for (const QLabel* label : w->findChildren<QLabel*>())
        captions << label->text();
    EXPECT_EQ(captions, (QStringList{"Identificador:", "Código Hierarquico:",
                                     "Código Hierarquico Pai:", "Descrição:"}));
    EXPECT_EQ(byName<QPushButton>(w.get(), "confirm")->text(), "Confirmar");
    EXPECT_EQ(byName<QPushButton>(w.get(), "cancel")->text(), "Cancelar");
    QStringList menu;
    for (const QAction* action : byName<QMenu>(w.get(), "areaMenu")->actions())
        menu << (action->isSeparator() ? "-" : action->text());
    EXPECT_EQ(menu, (QStringList{"Incluir Nova Area", "Incluir Nova Sub Area", "-", "Editar Area",
                                 "Excluir Area", "-", "Expandir Tudo", "Reduzir Tudo"}));

    trigger(*w, "expandAll");
    EXPECT_EQ(shape(*w),
              (QStringList{"0", "8+", "  80+", "    800", "  81+", "    810", "    811", "91"}));
    trigger(*w, "collapseAll");
    EXPECT_EQ(shape(*w).filter("+"), QStringList{});

    // Choosing an area shows it as it is stored now.
    m_db->execute("update bib_area set descricao = 'LINGUAS' where CodigoArea = 4");
    select(*w, "81");
    EXPECT_EQ(panelOf(*w), (QStringList{"4", "81", "8", "LINGUAS"}));
}

TEST_F(AreaTreeWindowTest, TheFirstAreaOfAnEmptyTableGetsKeyOne) {
    auto w = openWindow();
    EXPECT_EQ(shape(*w), QStringList{});
    EXPECT_EQ(panelOf(*w), (QStringList{"", "", "", ""}));
    // Only a new top-level area can be started without a selected area.
    emit byName<QMenu>(w.get(), "areaMenu")->aboutToShow();
    EXPECT_FALSE(byName<QAction>(w.get(), "newSubArea")->isEnabled());
    EXPECT_FALSE(byName<QAction>(w.get(), "editArea")->isEnabled());
    EXPECT_FALSE(byName<QAction>(w.get(), "deleteArea")->isEnabled());

    trigger(*w, "newArea");
    EXPECT_EQ(panelOf(*w), (QStringList{"1", "", "", ""}));
    EXPECT_EQ(typable(*w), (QList<bool>{false, true, false, true}));
    EXPECT_TRUE(box(*w, "code")->hasFocus());
    QTest::keyClicks(box(*w, "code"), "0");
    QTest::keyClicks(box(*w, "description"), "GENERALIDADES");
    click(*w, "confirm");

    EXPECT_EQ(storedAreas(), QStringList{"1|0|<null>|GENERALIDADES"});
    EXPECT_EQ(shape(*w), QStringList{"0"});
    EXPECT_EQ(currentCode(*w), "0");
    EXPECT_EQ(panelOf(*w), (QStringList{"1", "0", "", "GENERALIDADES"}));
    EXPECT_EQ(typable(*w), browsing);
    EXPECT_TRUE(prompts().shown().isEmpty());
}

TEST_F(AreaTreeWindowTest, ASubAreaIsShownUnderItsParentWithTheTreeOpenDownToIt) {
    addLiterature();
    auto w = openWindow();
    select(*w, "800");
    trigger(*w, "collapseAll");

    trigger(*w, "newSubArea");
    EXPECT_EQ(panelOf(*w), (QStringList{"7", "", "800", ""}));
    // The parent is the area it was started under.
    EXPECT_EQ(typable(*w), (QList<bool>{false, true, false, true}));
    QTest::keyClicks(box(*w, "code"), "800.1");
    QTest::keyClicks(box(*w, "description"), "RETÓRICA");
    click(*w, "confirm");

    EXPECT_EQ(storedAreas().last(), "7|800.1|800|RETÓRICA");
    EXPECT_EQ(pathToCurrent(*w), (QStringList{"800.1", "800+", "80+", "8+"}));
    EXPECT_EQ(panelOf(*w), (QStringList{"7", "800.1", "800", "RETÓRICA"}));
    EXPECT_EQ(typable(*w), browsing);
}

TEST_F(AreaTreeWindowTest, TypingInTheTreeJumpsToTheFirstAreaWhoseCodeBeginsWithIt) {
    addLiterature();
    addAreas({{7, "869.0(81)", "8", "LITERATURA BRASILEIRA"}, {8, "7", "-1", "ARTES"}});
    struct Case {
        const char* typed;
        QStringList path; // from the area found up to the top level
    };
    const Case cases[] = {
        {"81", {"81", "8+"}},
        {"811", {"811", "81+", "8+"}},
        {"8", {"8"}},
        // Codes hold "(", "." and the like: typed as any other character.
        {"869.0(", {"869.0(81)", "8+"}},
        // A character that matches nothing is dropped; the next one goes on from what matched.
        {"8x1", {"81", "8+"}},
        {"9", {"7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto w = openWindow();
        treeOf(*w)->setFocus();
        QTest::keyClicks(treeOf(*w), c.typed);
        EXPECT_EQ(pathToCurrent(*w), c.path);
        EXPECT_EQ(box(*w, "code")->text(), c.path.first());
    }
}

TEST_F(AreaTreeWindowTest, AnEditIsStoredOnConfirmarAndDroppedOnCancelar) {
    addLiterature();
    auto w = openWindow();
    select(*w, "81");

    trigger(*w, "editArea");
    EXPECT_EQ(typable(*w), (QList<bool>{false, true, true, true}));
    EXPECT_TRUE(box(*w, "code")->hasFocus());
    retype(*w, "description", "IDIOMAS");
    click(*w, "cancel");
    EXPECT_EQ(panelOf(*w), (QStringList{"4", "81", "8", "LÍNGUAS"}));
    EXPECT_EQ(typable(*w), browsing);
    EXPECT_TRUE(treeOf(*w)->hasFocus());

    // Choosing another area drops the edit too.
    trigger(*w, "editArea");
    retype(*w, "description", "IDIOMAS");
    select(*w, "80");
    EXPECT_EQ(panelOf(*w), (QStringList{"2", "80", "8", "LINGUÍSTICA"}));
    EXPECT_EQ(typable(*w), browsing);

    // Moved under 80 with a new code: shown there after Confirmar. Its sub-areas still name the
    // old code, so they move to the top level.
    select(*w, "81");
    trigger(*w, "editArea");
    retype(*w, "code", "801");
    retype(*w, "parentCode", "80");
    click(*w, "confirm");
    EXPECT_EQ(storedAreas().at(3), "4|801|80|LÍNGUAS");
    EXPECT_EQ(pathToCurrent(*w), (QStringList{"801", "80+", "8+"}));
    EXPECT_EQ(shape(*w), (QStringList{"8+", "  80+", "    800", "    801", "810", "811"}));
    EXPECT_EQ(typable(*w), browsing);
    EXPECT_TRUE(prompts().shown().isEmpty());
}

TEST_F(AreaTreeWindowTest, ADeleteRefusedLeavesTheTreeAndTheTableAsTheyWere) {
    addLiterature();
    addTitle(1, 5);
    auto w = openWindow();
    select(*w, "810");
    const QStringList tree = shape(*w);
    const QStringList stored = storedAreas();

    trigger(*w, "deleteArea");
    EXPECT_EQ(prompts().shownTexts(),
              QStringList{refusedDelete + "A área é usada por 1 título(s)."});
    EXPECT_EQ(shape(*w), tree);
    EXPECT_EQ(currentCode(*w), "810");
    EXPECT_EQ(panelOf(*w), (QStringList{"5", "810", "81", "LITERATURA AMERICANA"}));
    EXPECT_EQ(storedAreas(), stored);

    // An area no title uses goes; its sub-areas stay reachable at the top level.
    prompts().clearShown();
    select(*w, "81");
    trigger(*w, "deleteArea");
    EXPECT_TRUE(prompts().shown().isEmpty());
    EXPECT_EQ(shape(*w), (QStringList{"8", "  80", "    800", "810", "811"}));
    EXPECT_EQ(currentCode(*w), "810");
    EXPECT_EQ(storedAreas().size(), stored.size() - 1);
}

// Opened from a title, the window shows the title's area, its branches open, and hands back the
// area selected when it closes; a title without an area (or whose area is gone) gets none until
// the operator selects one.
TEST_F(AreaTreeWindowTest, PickModeStartsOnTheTitlesAreaAndHandsBackTheOneSelected) {
    addLiterature();
    struct Case {
        const char* what;
        std::optional<int> titleArea;
        std::function<void(AreaTreeWindow*)> drive;
        std::optional<int> picked;
    };
    const Case cases[] = {
        {"closed untouched: the title's area", 5,
         [](AreaTreeWindow* w) {
             EXPECT_EQ(pathToCurrent(*w), (QStringList{"810", "81+", "8+"}));
             EXPECT_EQ(panelOf(*w), (QStringList{"5", "810", "81", "LITERATURA AMERICANA"}));
         },
         5},
        {"no area yet, closed untouched: none", std::nullopt,
         [](AreaTreeWindow* w) {
             EXPECT_EQ(currentCode(*w), "<none>");
             EXPECT_EQ(panelOf(*w), (QStringList{"", "", "", ""}));
         },
         std::nullopt},
        {"an area gone meanwhile: none", 99, [](AreaTreeWindow*) {}, std::nullopt},
        {"an area chosen", std::nullopt, [](AreaTreeWindow* w) { select(*w, "811"); }, 6},
        {"a new area being typed is dropped", 5,
         [](AreaTreeWindow* w) {
             select(*w, "80");
             trigger(*w, "newSubArea");
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        whenShown<AreaTreeWindow>([&c](AreaTreeWindow* w) {
            c.drive(w);
            w->close();
        });
        EXPECT_EQ(AreaTreeWindow::pick(session(), c.titleArea, nullptr), c.picked);
    }
    EXPECT_EQ(storedAreas().size(), 6);

    // Opened from the menu it hands nothing back.
    auto w = openWindow();
    select(*w, "811");
    EXPECT_EQ(w->pickedArea(), std::nullopt);
    m_db->execute("delete from bib_area");
    whenShown<AreaTreeWindow>([](AreaTreeWindow* w) { w->close(); });
    EXPECT_EQ(AreaTreeWindow::pick(session(), 1, nullptr), std::nullopt);
}

// "Nova Área" and "Nova Sub Área" are in view: a school adds its areas without finding the tree's
// context menu, each sub-area under the area selected.
TEST_F(AreaTreeWindowTest, NewAreasAreAddedFromTheButtonsInView) {
    auto w = openWindow();
    auto* newArea = byName<QPushButton>(w.get(), "newAreaButton");
    auto* newSubArea = byName<QPushButton>(w.get(), "newSubAreaButton");
    EXPECT_EQ(newArea->text(), "Nova Área");
    EXPECT_EQ(newSubArea->text(), "Nova Sub Área");
    EXPECT_TRUE(newArea->isVisible() && newArea->isEnabled());
    // A sub-area needs an area to go under.
    EXPECT_FALSE(newSubArea->isEnabled());

    click(*w, "newAreaButton");
    EXPECT_EQ(panelOf(*w), (QStringList{"1", "", "", ""}));
    EXPECT_TRUE(box(*w, "code")->hasFocus());
    QTest::keyClicks(box(*w, "code"), "800");
    QTest::keyClicks(box(*w, "description"), "LITERATURA");
    click(*w, "confirm");
    EXPECT_EQ(currentCode(*w), "800");
    ASSERT_TRUE(newSubArea->isEnabled());

    click(*w, "newSubAreaButton");
    EXPECT_EQ(panelOf(*w), (QStringList{"2", "", "800", ""}));
    QTest::keyClicks(box(*w, "code"), "869.3");
    QTest::keyClicks(box(*w, "description"), "ROMANCE BRASILEIRO");
    click(*w, "confirm");
    EXPECT_EQ(storedAreas(),
              (QStringList{"1|800|<null>|LITERATURA", "2|869.3|800|ROMANCE BRASILEIRO"}));
    EXPECT_EQ(pathToCurrent(*w), (QStringList{"869.3", "800+"}));
    EXPECT_TRUE(prompts().shown().isEmpty());
}
