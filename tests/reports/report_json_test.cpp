/*
 * Checks reportToJson and reportFromJson. everything builds a report with every setting away from
 * its default somewhere, and it must survive a round trip. A minimal report shows defaults left
 * out on writing and filled back in on reading. Malformed, foreign or out-of-range texts must
 * raise ReportError with one prefix, and colours read at higher precision must write back stable.
 * storedTemplate, the text of everything(storedPicture), must load to that report and write back
 * character for character.
 */
#include "reports/engine/report_error.h"
#include "reports/engine/report_json.h"
#include "reports/report_builders.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace nuvo::report;
using nuvo::test::expression;
using nuvo::test::field;
using nuvo::test::label;
using nuvo::test::pngPicture;
using nuvo::test::total;

namespace {

// Every setting away from its default somewhere.
Report everything(const QByteArray& pictureBytes = pngPicture()) {
    Report r;
    r.name = "Etiquetas lombada";
    // Paper sizes other than the default, in fractional millimetres.
    r.page.paperWidth = 215.9;
    r.page.paperHeight = 279.4;
    r.page.orientation = Orientation::Landscape;
    // The order is top, bottom, left, right, as the stored margins show. The long left value
    // checks that doubles are written with enough digits to read back equal.
    r.page.margins = {6.35, 4.1, 3.3333333333333335, 0};
    r.page.columns = 3;
    r.page.columnWidth = 66.7;
    r.page.columnSpacing = 2.5;
    // Columns read down before across, a choice away from the default since the stored text keeps
    // it.
    r.page.columnOrder = ColumnOrder::DownThenAcross;

    r.title.height = 12.7;
    // A band condition is an expression text, stored under visibleWhen.
    r.title.visibleWhen = "[Page] = 1";
    // Quotes, an em dash, accented letters, a carriage return and an ordinal exercise the writer's
    // escaping. The stored text keeps them as they are, apart from the quotes and the \r.
    Element heading = label("ACERVO \"TOTAL\" — ÁÉÍ\r2ª linha", 0, 0, 190, 6);
    heading.name = "Cabecalho";
    // Family and size, then bold, italic and underline, as the stored font object shows.
    heading.font = FontSpec{"Arial", 10, true, true, true};
    heading.align = HAlign::Center;
    heading.valign = VAlign::Middle;
    heading.color = QColor(10, 20, 30);
    // A translucent colour is written alpha first, #80c8c8c8 for alpha 128, while an opaque one
    // such as color is written as #rrggbb.
    heading.background = QColor(200, 200, 200, 128);
    heading.frame = true;
    r.title.elements << heading;

    Element rich = label("<b>SILVA, João</b>. <i>Memórias</i>.", 10, 0, 175, 5);
    rich.kind = ElementKind::RichText;
    rich.source = TextSource::Expression;
    rich.stretch = true;
    rich.wordWrap = true;
    Element picture;
    picture.kind = ElementKind::Image;
    // The bytes come from the caller, so the stored-template test can pass bytes that make no
    // image.
    picture.imageData = pictureBytes;
    picture.fit = ImageFit::Proportional;
    picture.x = 150;
    picture.width = 21;
    picture.height = 20;
    // Same frame and fit, but the picture is read from the capa field instead of embedded.
    Element cover = picture;
    cover.imageData.clear();
    cover.source = TextSource::Field;
    cover.text = "capa";
    Element line;
    line.kind = ElementKind::Line;
    line.width = 190;
    line.lineWidth = 0.35;
    line.lineStyle = PenStyle::Dot;
    line.toBandBottom = true;
    Element box;
    box.kind = ElementKind::Rectangle;
    box.width = 50;
    box.height = 10;
    box.lineStyle = PenStyle::Dash;
    // lineWidth 0 appears in the stored text, so 0 is not its default.
    box.lineWidth = 0;
    box.background = Qt::yellow;
    Element qr;
    qr.kind = ElementKind::QrCode;
    qr.source = TextSource::Field;
    qr.text = "pix";
    qr.width = qr.height = 50;
    // A hidden element is still stored with all its settings.
    qr.visible = false;
    Element code = field("CodigoTombo", 0, 10, 40, "000000", 12);
    // A field element turned into a barcode: its format, height and y survive the change of kind.
    code.kind = ElementKind::Barcode;
    code.barcode = BarcodeType::Code39;
    code.barcodeText = false;
    code.visibleWhen = "CodigoTombo > 0";
    r.detail.height = 24.5;
    // A hidden band keeps its height and elements in the stored text.
    r.detail.visible = false;
    r.detail.elements << rich << picture << cover << line << box << qr << code
                      << total(Aggregate::Maximum, "valor", "Area", ",0.00;(,0.00)", 0, 0, 20);

    Group area;
    area.name = "Area";
    area.key = "Upper(Left(CodigoHierarquico, 1))";
    area.keepTogether = true;
    // Both group flags are set so that their keys appear in the stored text.
    area.startNewPage = true;
    area.header.height = 5;
    area.header.elements << expression("'Área ' + CodigoHierarquico", 0, 0, 60);
    area.footer.height = 1.6;
    r.groups << area;
    // A group with every setting at its default is still kept, stored as an empty object.
    Group empty;
    r.groups << empty;

    r.summary.height = 8;
    r.summary.elements << total(Aggregate::Average, "valor", {}, "0.000", 0, 0, 30);
    Report inner;
    inner.page.columns = 2;
    // The nested report carries its own page and queries, stored under report inside the element.
    inner.queries << DataQuery{"Interna", "select 1"};
    inner.detail.height = 4;
    inner.detail.elements << field("descricao", 0, 0, 40);
    Element table;
    table.kind = ElementKind::SubReport;
    table.text = "Locais";
    table.subreport = NestedReport(inner);
    table.frame = true;
    r.summary.elements << table;
    // Queries keep their order and their SQL text, parameters included.
    r.queries << DataQuery{"DBDADOS", "select * from bib_titulo where CodigoArea = :area"}
              << DataQuery{"Locais", "select * from bib_localizacao"};
    r.script = "if (!ExecuteShowForm(true, false, false, false, false, 'Turma:', '', '', '', '', "
               "'ATRASOS')) throw 'cancelado';";
    // A band with a height and no elements is stored without an elements key.
    r.pageHeader.height = 5;
    r.columnHeader.height = 4.5;
    r.columnHeader.elements << label("Título", 0, 0, 80);
    r.pageFooter.height = 4;
    r.pageFooter.elements << expression("[Date]", 0, 0, 30);
    return r;
}

// The picture of a stored template: the text does not care whether the bytes make an image.
const QByteArray storedPicture("\x89PNG\r\n\x1a\n\0\xff", 10);

// everything(storedPicture) as an earlier build of the writer stored it, before the settings were
// read and written through their descriptions: templates in the database look like this.
const char* const storedTemplate = R"json({
    "bands": {
        "columnHeader": {
            "elements": [
                {
                    "height": 5,
                    "kind": "text",
                    "text": "Título",
                    "width": 80
                }
            ],
            "height": 4.5
        },
        "detail": {
            "elements": [
                {
                    "height": 5,
                    "kind": "richText",
                    "source": "expression",
                    "stretch": true,
                    "text": "<b>SILVA, João</b>. <i>Memórias</i>.",
                    "width": 175,
                    "wordWrap": true,
                    "x": 10
                },
                {
                    "fit": "proportional",
                    "height": 20,
                    "image": "iVBORw0KGgoA/w==",
                    "kind": "image",
                    "width": 21,
                    "x": 150
                },
                {
                    "fit": "proportional",
                    "height": 20,
                    "kind": "image",
                    "source": "field",
                    "text": "capa",
                    "width": 21,
                    "x": 150
                },
                {
                    "kind": "line",
                    "lineStyle": "dot",
                    "lineWidth": 0.35,
                    "toBandBottom": true,
                    "width": 190
                },
                {
                    "background": "#ffff00",
                    "height": 10,
                    "kind": "rectangle",
                    "lineStyle": "dash",
                    "lineWidth": 0,
                    "width": 50
                },
                {
                    "height": 50,
                    "kind": "qrCode",
                    "source": "field",
                    "text": "pix",
                    "visible": false,
                    "width": 50
                },
                {
                    "barcode": "code39",
                    "barcodeText": false,
                    "format": "000000",
                    "height": 12,
                    "kind": "barcode",
                    "source": "field",
                    "text": "CodigoTombo",
                    "visibleWhen": "CodigoTombo > 0",
                    "width": 40,
                    "y": 10
                },
                {
                    "aggregate": "maximum",
                    "format": ",0.00;(,0.00)",
                    "height": 5,
                    "kind": "text",
                    "resetGroup": "Area",
                    "source": "field",
                    "text": "valor",
                    "width": 20
                }
            ],
            "height": 24.5,
            "visible": false
        },
        "pageFooter": {
            "elements": [
                {
                    "height": 5,
                    "kind": "text",
                    "source": "expression",
                    "text": "[Date]",
                    "width": 30
                }
            ],
            "height": 4
        },
        "pageHeader": {
            "height": 5
        },
        "summary": {
            "elements": [
                {
                    "aggregate": "average",
                    "format": "0.000",
                    "height": 5,
                    "kind": "text",
                    "source": "field",
                    "text": "valor",
                    "width": 30
                },
                {
                    "frame": true,
                    "kind": "subReport",
                    "report": {
                        "bands": {
                            "detail": {
                                "elements": [
                                    {
                                        "height": 5,
                                        "kind": "text",
                                        "source": "field",
                                        "text": "descricao",
                                        "width": 40
                                    }
                                ],
                                "height": 4
                            }
                        },
                        "page": {
                            "columns": 2
                        },
                        "queries": [
                            {
                                "name": "Interna",
                                "sql": "select 1"
                            }
                        ]
                    },
                    "text": "Locais"
                }
            ],
            "height": 8
        },
        "title": {
            "elements": [
                {
                    "align": "center",
                    "background": "#80c8c8c8",
                    "color": "#0a141e",
                    "font": {
                        "bold": true,
                        "family": "Arial",
                        "italic": true,
                        "size": 10,
                        "underline": true
                    },
                    "frame": true,
                    "height": 6,
                    "kind": "text",
                    "name": "Cabecalho",
                    "text": "ACERVO \"TOTAL\" — ÁÉÍ\r2ª linha",
                    "valign": "middle",
                    "width": 190
                }
            ],
            "height": 12.7,
            "visibleWhen": "[Page] = 1"
        }
    },
    "format": "nuvo-report",
    "groups": [
        {
            "footer": {
                "height": 1.6
            },
            "header": {
                "elements": [
                    {
                        "height": 5,
                        "kind": "text",
                        "source": "expression",
                        "text": "'Área ' + CodigoHierarquico",
                        "width": 60
                    }
                ],
                "height": 5
            },
            "keepTogether": true,
            "key": "Upper(Left(CodigoHierarquico, 1))",
            "name": "Area",
            "startNewPage": true
        },
        {
        }
    ],
    "name": "Etiquetas lombada",
    "page": {
        "columnOrder": "downThenAcross",
        "columnSpacing": 2.5,
        "columnWidth": 66.7,
        "columns": 3,
        "margins": {
            "bottom": 4.1,
            "left": 3.3333333333333335,
            "right": 0,
            "top": 6.35
        },
        "orientation": "landscape",
        "paperHeight": 279.4,
        "paperWidth": 215.9
    },
    "queries": [
        {
            "name": "DBDADOS",
            "sql": "select * from bib_titulo where CodigoArea = :area"
        },
        {
            "name": "Locais",
            "sql": "select * from bib_localizacao"
        }
    ],
    "script": "if (!ExecuteShowForm(true, false, false, false, false, 'Turma:', '', '', '', '', 'ATRASOS')) throw 'cancelado';",
    "version": 1
}
)json";

// Passes only when reportFromJson throws ReportError with the invalid-template prefix. Returning
// normally is a failure, and any other exception escapes and fails the test.
void expectRejected(const QString& text, const char* why) {
    try {
        reportFromJson(text);
        ADD_FAILURE() << "accepted: " << why;
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.text().startsWith("Modelo de relatório inválido: ")) << why;
    }
}

} // namespace

TEST(ReportJson, RoundTripLosesNothing) {
    const Report original = everything();
    const QString text = reportToJson(original);
    const Report loaded = reportFromJson(text);
    // The whole report is compared first, then its parts, so a failure narrows to the part that
    // differs.
    EXPECT_TRUE(loaded == original);
    EXPECT_TRUE(loaded.detail.elements == original.detail.elements);
    EXPECT_TRUE(loaded.title == original.title);
    EXPECT_TRUE(loaded.page == original.page);
    // Writing the loaded report gives the same text, so the output is deterministic, key order
    // included.
    EXPECT_EQ(reportToJson(loaded), text);

    // The default report, with every setting left out, comes back equal too.
    EXPECT_TRUE(reportFromJson(reportToJson(Report())) == Report());

    // Sub-reports compare by what they hold.
    Report changed = original;
    // Copies the nested report out, changes one height and puts a new NestedReport back.
    Report inner = *changed.summary.elements.last().subreport.get();
    inner.detail.height = 5;
    changed.summary.elements.last().subreport = NestedReport(inner);
    // The reports differ only inside the nested report, so equality must compare what sub-reports
    // hold.
    EXPECT_FALSE(reportFromJson(reportToJson(changed)) == original);
}

TEST(ReportJson, DefaultsAreLeftOutAndFilledBackIn) {
    Report r;
    r.detail.height = 5;
    r.detail.elements << field("Titulo", 0, 0, 80);
    const QJsonObject root = QJsonDocument::fromJson(reportToJson(r).toUtf8()).object();
    const QJsonObject element =
        root["bands"].toObject()["detail"].toObject()["elements"].toArray()[0].toObject();
    // x and y are 0 and left out. height is kept even though it is 5, so 5 is not an element's
    // default height. kind is always written.
    EXPECT_EQ(element.keys(), QStringList({"height", "kind", "source", "text", "width"}));

    // No version, page or font: every missing setting takes its type's default.
    const Report minimal = reportFromJson(
        R"({"format": "nuvo-report", "bands": {"detail": {"height": 5,
            "elements": [{"kind": "text", "text": "Olá"}]}}})");
    // A missing page reads as PageSetup's defaults, and a missing font as FontSpec's.
    EXPECT_EQ(minimal.page, PageSetup());
    ASSERT_EQ(minimal.detail.elements.size(), 1);
    EXPECT_EQ(minimal.detail.elements[0].font, FontSpec());
    EXPECT_EQ(minimal.detail.elements[0].text, "Olá");
}

TEST(ReportJson, TextsThatAreNotTemplatesAreRejected) {
    expectRejected("", "empty");
    expectRejected("{not json", "not json");
    // Valid JSON that is not an object is refused too.
    expectRejected("[1, 2]", "an array");
    expectRejected(R"({"format": "outro"})", "another format");
    // A format number beyond what the reader knows.
    expectRejected(R"({"format": "nuvo-report", "version": 99})", "a newer version");
    expectRejected(R"({"format": "nuvo-report", "page": {"orientation": "diagonal"}})",
                   "an unknown choice");
    // A string where a number is expected.
    expectRejected(R"({"format": "nuvo-report", "page": {"columns": "três"}})", "a wrong type");
    // Elements must name their kind, so an empty object is refused.
    expectRejected(R"({"format": "nuvo-report", "bands": {"detail": {"elements": [{}]}}})",
                   "an element without kind");
    // A colour string that QColor cannot read.
    expectRejected(R"({"format": "nuvo-report", "bands": {"detail": {"elements": [
                       {"kind": "text", "color": "não é cor"}]}}})",
                   "a bad colour");
    // Whole numbers beyond int or with a fraction were once converted regardless (undefined for
    // the former): none of them is what a template stores.
    for (const char* number : {"-1e300", "3e9", "2.5"}) {
        // -1e300 and 3e9 lie outside int, and 2.5 has a fraction, so the whole-number settings
        // columns and version must refuse each one.
        expectRejected(QStringLiteral(R"({"format": "nuvo-report", "page": {"columns": %1}})")
                           .arg(QLatin1String(number)),
                       number);
        expectRejected(QStringLiteral(R"({"format": "nuvo-report", "version": %1})")
                           .arg(QLatin1String(number)),
                       number);
    }
}

TEST(ReportJson, ColoursOfMorePrecisionWriteBackAsTheyWereLoaded) {
    // Twelve and sixteen bits per channel are read at the eight the template is written with, so
    // that storing a loaded template again changes nothing.
    for (const char* color : {"#80ff06000", "#ffff80000001", "#abc", "#7f123456", "red"}) {
        const Report loaded = reportFromJson(
            QStringLiteral(R"({"format": "nuvo-report", "bands": {"detail": {"elements": [
                               {"kind": "text", "color": "%1"}]}}})")
                .arg(QLatin1String(color)));
        ASSERT_EQ(loaded.detail.elements.size(), 1) << color;
        // The comparison comes after a second load, so it holds only if writing keeps exactly what
        // the first load read.
        EXPECT_TRUE(reportFromJson(reportToJson(loaded)) == loaded) << color;
    }
}

TEST(ReportJson, StoredTemplatesReadTheSameAndWriteBackUnchanged) {
    const QString text = QString::fromUtf8(storedTemplate);
    const Report loaded = reportFromJson(text);
    // Built with storedPicture, the bytes the stored text holds under image.
    EXPECT_TRUE(loaded == everything(storedPicture));
    // Byte for byte: the writer's sorted keys, four-space indentation and number formatting must
    // all match the stored text.
    EXPECT_EQ(reportToJson(loaded), text);
}
