/*
 * Exercises ReportStore, which keeps report folders and report items in the database and lets
 * callers add, rename, move and delete them and save or load their templates. SetUp pins the
 * session's operator and clock before creating the store, so modification times and log rows are
 * predictable. A failed operation returns false or an empty optional and leaves its message in
 * prompts(). Each case clears prompts() first, so lastText belongs to that attempt alone.
 */
#include "support/session_fixture.h"

#include "reports/engine/report_json.h"
#include "reports/generator/report_store.h"
#include "reports/report_builders.h"

using namespace nuvo;
using namespace nuvo::generator;

namespace {

class ReportStoreTest : public test::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // The base setup may have skipped or failed, and then the session cannot be used.
        if (IsSkipped() || HasFatalFailure())
            return;
        session().operator_login = "HELENA";
        session().clock.pin(QDateTime(QDate(2024, 5, 6), QTime(14, 30)));
        // Made after the operator and clock are set, since the expectations on times and log users
        // depend on them.
        m_store = std::make_unique<ReportStore>(session());
    }

    QStringList reportNames(int folder) {
        QStringList names;
        for (const ReportItem& item : m_store->reports(folder))
            names << item.item_name;
        return names;
    }

    // Every `log` row as "event: description".
    QStringList logRows() {
        QStringList rows;
        // Ordered by description so rows compare in a fixed order, as "event: description (user)".
        m_db->forEach("select cod_evento, descricao, usuario from log order by descricao", {},
                      [&](const QSqlRecord& r) {
                          rows << r.value(0).toString() + ": " + r.value(1).toString() + " (" +
                                      r.value(2).toString() + ")";
                      });
        return rows;
    }

    std::unique_ptr<ReportStore> m_store;
};

TEST_F(ReportStoreTest, NewFoldersAndReportsFormTheTreeWithTheGeneratorDefaults) {
    // addFolder and addReport return optionals with the new id. Dereferencing them here relies on
    // each call succeeding.
    const int loans = *m_store->addFolder(rootFolderId, "Empréstimos");
    const int monthly = *m_store->addFolder(loans, "Mensais");
    const int overdue = *m_store->addReport(loans, "Atrasos por turma");
    ASSERT_TRUE(m_store->addReport(loans, "Novidades"));
    ASSERT_TRUE(m_store->addReport(rootFolderId, "Geral"));

    QList<std::pair<int, int>> tree;
    for (const ReportFolder& f : m_store->folders())
        tree << std::pair{f.folder_id, f.parent_id};
    EXPECT_EQ(tree, (QList<std::pair<int, int>>{{loans, rootFolderId}, {monthly, loans}}));
    EXPECT_EQ(reportNames(loans), (QStringList{"Atrasos por turma", "Novidades"}));
    EXPECT_EQ(reportNames(rootFolderId), QStringList{"Geral"});
    // descendants lists every nested folder, the child before its own child, and excludes the
    // folder asked about.
    EXPECT_EQ(m_store->descendants(rootFolderId), (QList<int>{loans, monthly}));

    const ReportItem item = *m_store->report(overdue);
    EXPECT_EQ(item.item_type, reportItemType);
    EXPECT_EQ(item.modified, QDateTime(QDate(2024, 5, 6), QTime(14, 30)));
    const report::Report templ = *m_store->loadTemplate(overdue);
    EXPECT_EQ(templ.name, "Relatorio do Gerador");
    // A new report starts on A4 portrait in millimetres, with the margins checked next.
    EXPECT_EQ(templ.page.paperWidth, 210);
    EXPECT_EQ(templ.page.paperHeight, 297);
    EXPECT_EQ(templ.page.margins, (report::Margins{10, 10, 13, 13}));
    // Success shows no message.
    EXPECT_TRUE(prompts().shown().isEmpty());
}

TEST_F(ReportStoreTest, NamesMustBeGivenAndUniqueWithinTheirFolder) {
    const int a = *m_store->addFolder(rootFolderId, "A");
    const int b = *m_store->addFolder(rootFolderId, "B");
    const int list = *m_store->addReport(a, "Lista");
    const int other = *m_store->addReport(a, "Outra");
    // The same name is allowed in another folder, because uniqueness is checked only among
    // siblings.
    ASSERT_TRUE(m_store->addReport(b, "Lista")); // another folder may repeat it

    struct Case {
        const char* what;
        std::function<bool()> attempt;
        const char* message;
    };
    // A blank name counts as empty. Folders are checked against folders and reports against
    // reports, and a missing target folder is refused.
    const std::vector<Case> cases{
        {"empty folder", [&] { return bool(m_store->addFolder(a, "  ")); }, "Informe o nome."},
        {"empty report", [&] { return bool(m_store->addReport(a, "")); }, "Informe o nome."},
        {"repeated folder", [&] { return bool(m_store->addFolder(rootFolderId, "B")); },
         "Já existe uma pasta com esse nome nesta pasta."},
        {"repeated report", [&] { return bool(m_store->addReport(a, "Lista")); },
         "Já existe um relatório com esse nome nesta pasta."},
        {"report renamed to a sibling's name",
         [&] { return m_store->renameReport(other, "Lista"); },
         "Já existe um relatório com esse nome nesta pasta."},
        {"report renamed to nothing", [&] { return m_store->renameReport(other, ""); },
         "Informe o nome."},
        {"folder renamed to a sibling's name", [&] { return m_store->renameFolder(b, "A"); },
         "Já existe uma pasta com esse nome nesta pasta."},
        {"report moved beside its namesake", [&] { return m_store->moveReport(list, b); },
         "Já existe um relatório com esse nome nesta pasta."},
        {"report into a folder that does not exist", [&] { return m_store->moveReport(list, 99); },
         "A pasta de destino não existe mais."},
    };
    for (const Case& c : cases) {
        prompts().clearShown();
        EXPECT_FALSE(c.attempt()) << c.what;
        EXPECT_EQ(prompts().lastText(), c.message) << c.what;
    }
    EXPECT_EQ(reportNames(a), (QStringList{"Lista", "Outra"}));
    // None of the failed attempts added or renamed anything.
    EXPECT_EQ(m_store->folders().size(), 2);

    prompts().clearShown();
    // Surrounding spaces are dropped. reports() lists by name, so "Atrasos" now comes before
    // "Lista".
    EXPECT_TRUE(m_store->renameReport(other, "  Atrasos "));
    EXPECT_TRUE(m_store->renameFolder(b, "Circulação"));
    EXPECT_EQ(reportNames(a), (QStringList{"Atrasos", "Lista"}));
    EXPECT_EQ(m_store->folders().first().folder_name, "A");
    EXPECT_EQ(m_store->folders().last().folder_name, "Circulação");
    EXPECT_TRUE(prompts().shown().isEmpty());
}

TEST_F(ReportStoreTest, FoldersMoveAnywhereButIntoThemselves) {
    const int a = *m_store->addFolder(rootFolderId, "A");
    const int child = *m_store->addFolder(a, "Filha");
    const int grandchild = *m_store->addFolder(child, "Neta");
    const int b = *m_store->addFolder(rootFolderId, "B");
    const int report = *m_store->addReport(a, "Lista");

    // A folder cannot move into itself, its child or its grandchild.
    for (int target : {a, child, grandchild}) {
        prompts().clearShown();
        EXPECT_FALSE(m_store->moveFolder(a, target)) << target;
        EXPECT_EQ(prompts().lastText(), "Uma pasta não pode ser movida para dentro dela mesma.");
    }
    EXPECT_TRUE(m_store->moveFolder(child, b));
    EXPECT_TRUE(m_store->moveReport(report, grandchild));
    // Moving the child carries its own child with it under the new parent.
    EXPECT_EQ(m_store->descendants(b), (QList<int>{child, grandchild}));
    EXPECT_TRUE(m_store->descendants(a).isEmpty());
    EXPECT_EQ(reportNames(grandchild), QStringList{"Lista"});
    EXPECT_TRUE(m_store->moveFolder(child, rootFolderId));
    EXPECT_TRUE(m_store->descendants(b).isEmpty());
}

TEST_F(ReportStoreTest, DeletingReportsLogsEachOneButDeletingAFolderLogsNothing) {
    const int loans = *m_store->addFolder(rootFolderId, "Empréstimos");
    const int inner = *m_store->addFolder(loans, "Antigos");
    const int overdue = *m_store->addReport(loans, "Atrasos");
    const int monthly = *m_store->addReport(loans, "Mensal");
    ASSERT_TRUE(m_store->addReport(loans, "Fica"));
    ASSERT_TRUE(m_store->addReport(inner, "Velho"));
    const int kept = *m_store->addReport(rootFolderId, "Geral");

    // Each deleted report is logged as event 70 with its folder and report name and the pinned
    // operator.
    m_store->deleteReports({overdue, monthly});
    EXPECT_EQ(logRows(),
              (QStringList{"70: Empréstimos Atrasos (HELENA)", "70: Empréstimos Mensal (HELENA)"}));
    EXPECT_EQ(reportNames(loans), QStringList{"Fica"});

    // Deleting a folder also removes its subfolder and every report below it, without adding log
    // rows.
    m_store->deleteFolder(loans);
    EXPECT_EQ(logRows().size(), 2);
    EXPECT_TRUE(m_store->folders().isEmpty());
    // Only the root folder's report survives.
    EXPECT_EQ(m_db->scalar("select count(*) from BIB_rb_item").toInt(), 1);
    EXPECT_TRUE(m_store->report(kept));

    // A report of the root folder is logged by its name alone.
    m_store->deleteReports({kept});
    EXPECT_EQ(logRows(), (QStringList{"70: Empréstimos Atrasos (HELENA)",
                                      "70: Empréstimos Mensal (HELENA)", "70: Geral (HELENA)"}));
}

TEST_F(ReportStoreTest, TemplatesSaveAsTheEnginesJsonWithTheirSizeAndTime) {
    const int id = *m_store->addReport(rootFolderId, "Lista");
    report::Report designed = newGeneratorReport();
    designed.name = "Lista de atrasos";
    designed.queries << report::DataQuery{"DBDADOS", "select nome from alu"};
    designed.detail.height = 6;
    designed.detail.elements << test::field("nome", 0, 0, 80);
    // The clock moves before saving, so modified shows the save time rather than the creation
    // time.
    session().clock.pin(QDateTime(QDate(2024, 6, 1), QTime(8, 15)));

    ASSERT_TRUE(m_store->saveTemplate(id, designed));
    EXPECT_EQ(*m_store->loadTemplate(id), designed);
    const ReportItem item = *m_store->report(id);
    // item_size is the length of the JSON text that is stored in the template column.
    EXPECT_EQ(item.item_size, report::reportToJson(designed).size());
    EXPECT_EQ(item.modified, QDateTime(QDate(2024, 6, 1), QTime(8, 15)));
    EXPECT_EQ(m_db->scalar("select template from BIB_rb_item").toString(),
              report::reportToJson(designed));
}

TEST_F(ReportStoreTest, ChangesToRowsAnotherDeskDeletedSaySoInsteadOfSucceeding) {
    const int folder = *m_store->addFolder(rootFolderId, "A");
    const int id = *m_store->addReport(folder, "Lista");
    // A second connection deletes every folder and item behind the store's back.
    auto other = openOtherWorkstation();
    other->execute("delete from BIB_rb_item");
    other->execute("delete from BIB_rb_folder");

    const QString reportGone = "Este relatório foi excluído em outra estação.";
    const QString folderGone = "Esta pasta foi excluída em outra estação.";
    struct Case {
        const char* what;
        std::function<bool()> attempt;
        QString message;
    };
    // Each operation on a vanished row fails with a message naming it, and adding to a vanished
    // folder says the target no longer exists.
    const std::vector<Case> cases{
        {"save", [&] { return m_store->saveTemplate(id, newGeneratorReport()); }, reportGone},
        {"rename report", [&] { return m_store->renameReport(id, "Outro"); }, reportGone},
        {"move report", [&] { return m_store->moveReport(id, rootFolderId); }, reportGone},
        {"load", [&] { return bool(m_store->loadTemplate(id)); }, reportGone},
        {"rename folder", [&] { return m_store->renameFolder(folder, "B"); }, folderGone},
        {"move folder", [&] { return m_store->moveFolder(folder, rootFolderId); }, folderGone},
        {"new report in it", [&] { return bool(m_store->addReport(folder, "Nova")); },
         "A pasta de destino não existe mais."},
    };
    for (const Case& c : cases) {
        prompts().clearShown();
        EXPECT_FALSE(c.attempt()) << c.what;
        EXPECT_EQ(prompts().lastText(), c.message) << c.what;
    }
    // No failed attempt recreated any row.
    EXPECT_EQ(m_db->scalar("select count(*) from BIB_rb_item").toInt(), 0);
    EXPECT_EQ(m_db->scalar("select count(*) from BIB_rb_folder").toInt(), 0);
}

} // namespace
