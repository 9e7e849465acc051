/*
 * Tests LabelModels over the session's database. Adding the built-in models skips any whose name
 * is already taken and returns how many were added. save writes only while the model's row still
 * exists.
 */
#include "reports/labels/label_models.h"

#include "reports/engine/report_json.h"
#include "reports/labels/built_in_label_models.h"
#include "support/session_fixture.h"

namespace nuvo::test {
namespace {

using LabelModelsTest = SessionTest;

TEST_F(LabelModelsTest, BuiltInModelsAreAddedOnceAndNeverReplaceTheLibrarysOwn) {
    LabelModels models(session().BASE);
    const QList<BuiltInLabelModel> builtIn = builtInLabelModels();
    ASSERT_GE(builtIn.size(), 2);
    report::Report own;
    own.name = QStringLiteral("Modelo da escola");
    // Storing a different report under the first built-in name makes that name the library's own.
    models.add(builtIn.at(0).name, own);

    // The clash leaves one model out on the first call, and the second call finds every name
    // present and adds none.
    EXPECT_EQ(models.addBuiltInModels(), builtIn.size() - 1);
    EXPECT_EQ(models.addBuiltInModels(), 0);
    QStringList expected{builtIn.at(0).name};
    for (const BuiltInLabelModel& model : builtIn.mid(1))
        expected << model.name;
    EXPECT_EQ(models.names(), expected);

    // The library's report survived under the clashing name; the next name got the built-in
    // report.
    EXPECT_EQ(report::reportFromJson(models.find(builtIn.at(0).name)->Template), own);
    EXPECT_EQ(report::reportFromJson(models.find(builtIn.at(1).name)->Template),
              builtIn.at(1).report);
}

TEST_F(LabelModelsTest, SavingWritesToTheModelOnlyWhileItStillExists) {
    LabelModels models(session().BASE);
    report::Report first;
    first.name = QStringLiteral("Lombada");
    const int key = models.add(QStringLiteral("Lombada"), first);

    report::Report changed = first;
    changed.page.columns = 4;
    EXPECT_TRUE(models.save(key, changed));
    EXPECT_EQ(report::reportFromJson(models.find(QStringLiteral("Lombada"))->Template), changed);

    // Another workstation deletes the model meanwhile: nothing is written anywhere.
    auto other = openOtherWorkstation();
    // A second connection deletes the row as another workstation would.
    other->execute(QStringLiteral("delete from BIB_TemplateEtiqueta where cod_template = :k"),
                   {{QStringLiteral("k"), key}});
    // save returns false instead of inserting a new row, as the zero count below confirms.
    EXPECT_FALSE(models.save(key, first));
    EXPECT_FALSE(models.find(QStringLiteral("Lombada")).has_value());
    EXPECT_EQ(
        session().BASE.scalar(QStringLiteral("select count(*) from BIB_TemplateEtiqueta")).toInt(),
        0);
}

} // namespace
} // namespace nuvo::test
