/*
 * Drives LabelWindow through its named child widgets, found with byName, over the LabelTest
 * catalogue, with the built-in models added in SetUp. Choosing a range or a list plus a model and
 * pressing preview opens a ReportPreviewWindow. layOutLabels returns no sheet when the input is
 * incomplete or wrong, and mistakes are shown through the prompts fixture. Designing models and
 * adding the built-in ones depend on the session's operator_login, super_user and support_operator
 * values. A LabelDesignerOpener callback replaces the designer and records the report and save
 * function handed to it. Printer offsets typed in the window persist in the session ini.
 */
#include "reports/labels/windows/label_window.h"

#include "core/session.h"
#include "reports/engine/report_json.h"
#include "reports/labels/built_in_label_models.h"
#include "reports/labels/label_fixture.h"
#include "reports/labels/label_models.h"
#include "reports/preview/report_preview_window.h"
#include "support/find_by_name.h"
#include "support/pdf_reader.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace nuvo::test {
namespace {

class LabelWindowTest : public LabelTest {
protected:
    void SetUp() override {
        LabelTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // With the built-in models present, combo indexes 0 and 1 hold the first two of them, as
        // the later comparisons with builtInLabelModels show.
        LabelModels(session().BASE).addBuiltInModels();
    }

    // Returns the visible preview among the top-level widgets, or null when pressing preview
    // opened none.
    static report::ReportPreviewWindow* openPreview() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* preview = qobject_cast<report::ReportPreviewWindow*>(widget);
                preview && preview->isVisible())
                return preview;
        return nullptr;
    }

    // Only the two boxes are filled and the mode buttons are left alone, so this helper depends on
    // range being the mode a new window starts in.
    static void chooseRange(LabelWindow& window, const QString& first, const QString& last) {
        byName<QLineEdit>(&window, QStringLiteral("firstAccession"))->setText(first);
        byName<QLineEdit>(&window, QStringLiteral("lastAccession"))->setText(last);
    }
    static void chooseList(LabelWindow& window, const QString& list) {
        byName<QRadioButton>(&window, QStringLiteral("byList"))->setChecked(true);
        byName<QLineEdit>(&window, QStringLiteral("accessionList"))->setText(list);
    }
    static void chooseModel(LabelWindow& window, int index) {
        byName<QComboBox>(&window, QStringLiteral("model"))->setCurrentIndex(index);
    }
};

TEST_F(LabelWindowTest, ARangeOpensThePreviewWhoseSheetSavesAsPdf) {
    LabelWindow window(session());
    EXPECT_EQ(window.windowTitle(), QStringLiteral(":: Etiquetas"));
    // A new window preselects no model.
    EXPECT_EQ(byName<QComboBox>(&window, QStringLiteral("model"))->currentIndex(), -1);
    chooseRange(window, QStringLiteral("10"), QStringLiteral("12"));
    chooseModel(window, 0);
    // One skipped position comes before the three copies.
    byName<QSpinBox>(&window, QStringLiteral("skipCount"))->setValue(1);
    byName<QPushButton>(&window, QStringLiteral("preview"))->click();

    report::ReportPreviewWindow* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(window.currentReport(), builtInLabelModels().at(0).report);
    const QString pdf = tempPath(QStringLiteral("etiquetas.pdf"));
    // savePdf asks for a path through prompts, and the queued path answers that request.
    prompts().queuePath(pdf);
    EXPECT_TRUE(preview->savePdf());
    preview->close();

    // A sheet of four labels keeps the whole A4 sheet, or the labels miss their places on it.
    const QSizeF paper = pdfPageSizeMm(pdf);
    EXPECT_NEAR(paper.width(), 210, 0.5);
    EXPECT_NEAR(paper.height(), 297, 0.5);
    const QString text = pdfPages(pdf).join(QLatin1Char('\n'));
    for (const char* printed : {"869.0(81)", "A848m", "v.1", "v.2", "v. 2", "10", "11", "12"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(printed))) << printed;
    // Copy 100000 lies outside 10 to 12, so its number must not appear anywhere in the text.
    EXPECT_FALSE(text.contains(QStringLiteral("100000")));
    // No message was shown anywhere in the flow.
    EXPECT_TRUE(prompts().shown().isEmpty()) << prompts().lastText().toStdString();
}

TEST_F(LabelWindowTest, IncompleteBoxesDoNothingAndMistakesAreExplained) {
    struct Case {
        const char* what;
        std::function<void(LabelWindow&)> fill;
        const char* message; // none: nothing shown at all
    };
    // Empty or half-filled boxes make layOutLabels return nothing without a word. A missing model
    // or an invalid list shows exactly one message beginning with the expected text.
    const Case cases[] = {
        {"range without its end",
         [](LabelWindow& w) {
             chooseRange(w, QStringLiteral("10"), {});
             chooseModel(w, 0);
         },
         nullptr},
        {"empty list",
         [](LabelWindow& w) {
             chooseList(w, QStringLiteral("  "));
             chooseModel(w, 0);
         },
         nullptr},
        {"no model", [](LabelWindow& w) { chooseRange(w, "10", "12"); },
         "Selecione um Modelo de Etiqueta!"},
        {"list with a word",
         [](LabelWindow& w) {
             // The message quotes the bad item as split at the commas, here 11) or (1=1.
             chooseList(w, QStringLiteral("10, 11) or (1=1"));
             chooseModel(w, 1);
         },
         "Registro inválido na lista: \"11) or (1=1\""},
        {"list upside down",
         [](LabelWindow& w) {
             chooseList(w, QStringLiteral("12-10"));
             chooseModel(w, 1);
         },
         "Intervalo invertido na lista: \"12-10\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts().clearShown();
        // Each case gets a new window so that choices do not carry over.
        LabelWindow window(session());
        c.fill(window);
        EXPECT_FALSE(window.layOutLabels().has_value());
        if (c.message) {
            ASSERT_EQ(prompts().shown().size(), 1);
            EXPECT_TRUE(prompts().lastText().startsWith(QString::fromUtf8(c.message)))
                << prompts().lastText().toStdString();
        } else {
            EXPECT_TRUE(prompts().shown().isEmpty());
        }
    }
}

TEST_F(LabelWindowTest, AListPrintsEachListedCopyOnce) {
    LabelWindow window(session());
    chooseList(window, QStringLiteral("100000, 11, 11, 12-12"));
    chooseModel(window, 1);
    // Choosing the list mode disables the range boxes.
    EXPECT_FALSE(byName<QLineEdit>(&window, QStringLiteral("firstAccession"))->isEnabled());
    const std::optional<report::LaidOutReport> sheet = window.layOutLabels();
    ASSERT_TRUE(sheet.has_value());
    QStringList codes;
    for (const report::PlacedElement& item : sheet->pages.at(0).items)
        if (item.element.kind == report::ElementKind::Barcode)
            codes << item.content;
    // Repeats and the one-number run 12-12 collapse, and codes come out ascending as 11, 12,
    // 100000, whatever the typed order.
    EXPECT_EQ(codes, (QStringList{"11", "12", "100000"}));
}

TEST_F(LabelWindowTest, OnlyTheSupportOperatorDesignsModelsAndSavesThemBack) {
    struct Opened {
        report::Report report;
        std::function<bool(const report::Report&)> save;
    };
    std::optional<Opened> opened;
    // Records the report and the save callback instead of showing a designer, so the test can call
    // save itself.
    const LabelDesignerOpener designer =
        [&opened](QWidget*, const report::Report& report,
                  std::function<bool(const report::Report&)> save) {
            opened = Opened{report, std::move(save)};
        };

    // For an ordinary operator both buttons are disabled, and calling openDesigner directly still
    // opens nothing.
    session().operator_login = QStringLiteral("ATENDENTE");
    {
        LabelWindow window(session());
        window.setDesignerOpener(designer);
        chooseModel(window, 0);
        EXPECT_FALSE(byName<QPushButton>(&window, QStringLiteral("designModel"))->isEnabled());
        EXPECT_FALSE(byName<QPushButton>(&window, QStringLiteral("addBuiltInModels"))->isEnabled());
        window.openDesigner();
        EXPECT_FALSE(opened.has_value());
    }
    // A supervisor adds the built-in models but leaves designing to the support operator.
    session().operator_login = QStringLiteral("ANA");
    session().super_user = true;
    {
        LabelWindow window(session());
        window.setDesignerOpener(designer);
        chooseModel(window, 0);
        EXPECT_FALSE(byName<QPushButton>(&window, QStringLiteral("designModel"))->isEnabled());
        EXPECT_TRUE(byName<QPushButton>(&window, QStringLiteral("addBuiltInModels"))->isEnabled());
        window.openDesigner();
        EXPECT_FALSE(opened.has_value());
    }

    // The support operator signs in as a supervisor.
    session().operator_login = QStringLiteral("SUPER");
    session().support_operator = true;
    LabelWindow window(session());
    window.setDesignerOpener(designer);
    EXPECT_TRUE(byName<QPushButton>(&window, QStringLiteral("addBuiltInModels"))->isEnabled());
    chooseModel(window, 1);
    auto* design = byName<QPushButton>(&window, QStringLiteral("designModel"));
    ASSERT_TRUE(design->isEnabled());
    // Clicking the design button hands the chosen model's report, the second built-in, to the
    // opener.
    design->click();
    ASSERT_TRUE(opened.has_value());
    const BuiltInLabelModel model = builtInLabelModels().at(1);
    EXPECT_EQ(opened->report, model.report);

    report::Report changed = opened->report;
    // Hiding the Titulo element makes the report differ from the stored one, so the write can be
    // seen.
    changed.findElement(QStringLiteral("Titulo"))->visible = false;
    // save writes into the chosen model's row and shows no prompt.
    EXPECT_TRUE(opened->save(changed));
    LabelModels models(session().BASE);
    EXPECT_EQ(report::reportFromJson(models.find(model.name)->Template), changed);
    EXPECT_TRUE(prompts().shown().isEmpty());

    // Deleted at another desk while the designer was open: the save is refused and says why.
    openOtherWorkstation()->execute(
        QStringLiteral("delete from BIB_TemplateEtiqueta where Name = :n"), {{"n", model.name}});
    EXPECT_FALSE(opened->save(model.report));
    // The refusal message names the deletion at another station.
    EXPECT_TRUE(prompts().lastText().contains(QStringLiteral("excluído em outra estação")));
    EXPECT_FALSE(models.find(model.name).has_value());
}

TEST_F(LabelWindowTest, DesigningWithoutAModelAddsANamedOneThatLaterSavesUpdate) {
    session().operator_login = QStringLiteral("SUPER");
    session().support_operator = true;
    LabelWindow window(session());
    std::function<bool(const report::Report&)> save;
    report::Report opened;
    window.setDesignerOpener([&](QWidget*, const report::Report& report,
                                 std::function<bool(const report::Report&)> saveBack) {
        opened = report;
        save = std::move(saveBack);
    });
    // With no model chosen, the designer opens a new report on A4 width with margins of 6.35 on
    // every side.
    window.openDesigner();
    ASSERT_TRUE(bool(save));
    EXPECT_EQ(opened.page.margins, (report::Margins{6.35, 6.35, 6.35, 6.35}));
    EXPECT_EQ(opened.page.paperWidth, 210);

    // Cancelling the name prompt refuses the save.
    prompts().queueCancelledInput();
    EXPECT_FALSE(save(opened));
    const int before = session().BASE.scalar("select count(*) from BIB_TemplateEtiqueta").toInt();

    opened.page.columns = 2;
    // The first accepted save asks for a name and inserts a model. Later saves update that same
    // row, so the count rises by one and the stored columns read 5.
    prompts().queueInput(QStringLiteral("ETIQUETA DA SALA DE LEITURA"));
    EXPECT_TRUE(save(opened));
    opened.page.columns = 5;
    EXPECT_TRUE(save(opened)); // the same model, not a second one
    EXPECT_EQ(session().BASE.scalar("select count(*) from BIB_TemplateEtiqueta").toInt(),
              before + 1);
    const auto stored =
        LabelModels(session().BASE).find(QStringLiteral("ETIQUETA DA SALA DE LEITURA"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(report::reportFromJson(stored->Template).page.columns, 5);
    // The newly named model becomes the combo's current choice.
    EXPECT_EQ(byName<QComboBox>(&window, QStringLiteral("model"))->currentText(),
              QStringLiteral("ETIQUETA DA SALA DE LEITURA"));
}

TEST_F(LabelWindowTest, TheSupervisorAddsTheBuiltInModelsToALibraryWithoutThem) {
    // Starts from a library with no models at all.
    session().BASE.execute(QStringLiteral("delete from BIB_TemplateEtiqueta"));
    // Another operator cannot, whatever is pressed.
    session().operator_login = QStringLiteral("ATENDENTE");
    {
        LabelWindow window(session());
        // Calling the slot directly, past the disabled button, still adds nothing for an ordinary
        // operator.
        window.addBuiltInModels();
        EXPECT_EQ(byName<QComboBox>(&window, QStringLiteral("model"))->count(), 0);
    }
    session().operator_login = QStringLiteral("ANA");
    session().super_user = true;
    LabelWindow window(session());
    auto* models = byName<QComboBox>(&window, QStringLiteral("model"));
    EXPECT_EQ(models->count(), 0);
    // Adds every built-in model and reports how many were added.
    byName<QPushButton>(&window, QStringLiteral("addBuiltInModels"))->click();
    EXPECT_EQ(models->count(), builtInLabelModels().size());
    EXPECT_EQ(prompts().lastText(),
              QStringLiteral("2 modelo(s) padrão de etiqueta cadastrado(s)."));
    // A second call finds them all present, adds nothing and says so.
    window.addBuiltInModels();
    EXPECT_EQ(models->count(), builtInLabelModels().size());
    EXPECT_EQ(prompts().lastText(),
              QStringLiteral("Os modelos padrão de etiqueta já estão cadastrados."));
}

TEST_F(LabelWindowTest, ThePrinterOffsetIsKeptForTheWorkstation) {
    {
        LabelWindow window(session());
        // Setting the spin boxes is enough: the offset is in the ini by the time this window's
        // scope has closed.
        byName<QDoubleSpinBox>(&window, QStringLiteral("offsetX"))->setValue(1.5);
        byName<QDoubleSpinBox>(&window, QStringLiteral("offsetY"))->setValue(-2);
    }
    EXPECT_EQ(LabelCalibration::read(session().ini), (LabelCalibration{1.5, -2}));
    // A new window loads the stored offset into its boxes.
    LabelWindow again(session());
    EXPECT_EQ(byName<QDoubleSpinBox>(&again, QStringLiteral("offsetX"))->value(), 1.5);
    EXPECT_EQ(byName<QDoubleSpinBox>(&again, QStringLiteral("offsetY"))->value(), -2);
}

} // namespace
} // namespace nuvo::test
