/*
 * Checks the field descriptions against the JSON writer and the renderer. variations makes copies
 * of a value with one described setting changed, recursing into fonts and margins through
 * othersThan. The first test puts each copy into a report and expects its JSON to hold only that
 * setting's key, besides the always-written ones, and to read back equal. The second renders an
 * element of each kind and expects every setting not shown for that kind to leave the pixels
 * unchanged.
 */
#include "reports/engine/layout.h"
#include "reports/engine/renderer.h"
#include "reports/engine/report_fields.h"
#include "reports/engine/report_json.h"
#include "reports/report_builders.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <algorithm>
#include <gtest/gtest.h>
#include <type_traits>

using namespace nuvo::report;
using nuvo::test::pngPicture;

namespace {

// Every element kind, a new one included.
QList<ElementKind> allKinds() {
    QList<ElementKind> kinds;
    // Kinds are taken as the indices below the size of elementKindNames, so any kind given a name
    // is tested without editing this list.
    for (std::size_t kind = 0; kind < elementKindNames().size(); ++kind)
        kinds << ElementKind(kind);
    return kinds;
}

// Declared ahead because the othersThan overloads for fonts and margins call variations, which in
// turn calls othersThan.
template <typename Owner> QList<Owner> variations(const Owner& base, const FieldMember<Owner>&);
template <typename Owner, typename Fields>
QList<Owner> variations(const Owner& base, const Fields& fields);

// Values unlike the given one, covering each way the value is stored.
QList<double> othersThan(double value) {
    return {value + 2.5};
}
QList<int> othersThan(int value) {
    return {value + 2};
}
QList<bool> othersThan(bool value) {
    return {!value};
}
QList<QString> othersThan(const QString& value) {
    // Appends accents, quotes and a newline so the writer's escaping is exercised.
    return {value + "Ação \"1\"\n"};
}
QList<QColor> othersThan(const QColor& value) {
    QList<QColor> others;
    // Candidates are an opaque colour, one with alpha and an invalid QColor. The one equal to
    // value is dropped, so two remain when value is any of them.
    for (const QColor& colour : {QColor(10, 20, 30), QColor(10, 20, 30, 40), QColor()})
        if (colour != value)
            others << colour;
    return others;
}
QList<QByteArray> othersThan(const QByteArray& value) {
    // The length 10 is given because the literal holds a zero byte.
    return {value + QByteArray("\0\xff picture", 10)};
}
QList<FontSpec> othersThan(const FontSpec& value) {
    return variations(value, fontFields());
}
QList<Margins> othersThan(const Margins& value) {
    return variations(value, marginFields());
}
// An empty report is still a sub-report's.
QList<NestedReport> othersThan(const NestedReport&) {
    Report inner;
    inner.detail.height = 4;
    inner.detail.elements << nuvo::test::field("descricao", 0, 0, 40);
    // Both an empty and a filled sub-report, so storing either one is checked.
    return {NestedReport(Report()), NestedReport(inner)};
}

// Copies of base with the setting at each value unlike base's: every other choice of an enum,
// every setting of a font or of margins.
template <typename Owner>
QList<Owner> variations(const Owner& base, const FieldMember<Owner>& member) {
    QList<Owner> copies;
    // FieldMember holds either a ChoiceMember, read and written as an index into names, or a
    // pointer to a data member of Owner. An enum with three names and base at index 0 gives two
    // copies, set to 1 and 2.
    std::visit(
        [&](const auto& where) {
            if constexpr (std::is_same_v<std::decay_t<decltype(where)>, ChoiceMember<Owner>>) {
                for (int value = 0; value < int(where.names.size()); ++value) {
                    if (value == where.get(base))
                        continue;
                    copies << base;
                    where.set(copies.last(), value);
                }
            } else {
                for (const auto& value : othersThan(base.*where)) {
                    copies << base;
                    copies.last().*where = value;
                }
            }
        },
        member);
    return copies;
}

template <typename Owner, typename Fields>
QList<Owner> variations(const Owner& base, const Fields& fields) {
    QList<Owner> copies;
    for (const auto& field : fields)
        copies << variations(base, field.member);
    return copies;
}

// Puts every value of every setting, one at a time, into the report at the given place: the JSON
// text holds it under its key alone (besides those always written) and reads back to the same.
template <typename Owner, typename Fields>
void expectEachSettingRoundTrips(Report report, Owner& (*place)(Report&),
                                 QJsonObject (*stored)(const QJsonObject& root),
                                 const Fields& fields, QStringList alwaysWritten = {}) {
    const Owner base = place(report);
    for (const auto& field : fields) {
        // QJsonObject::keys comes out sorted, so the expected list is sorted too.
        QStringList keys = alwaysWritten;
        keys << field.key;
        keys.sort();
        for (const Owner& changed : variations(base, field.member)) {
            // Each variation overwrites the same place in this copy of the report, so only one
            // setting differs from base at a time.
            place(report) = changed;
            const QString text = reportToJson(report);
            SCOPED_TRACE(text.toStdString());
            const QJsonObject root = QJsonDocument::fromJson(text.toUtf8()).object();
            // Finding only this setting's key beside the always-written ones shows that every
            // other setting, left at its default, was omitted.
            EXPECT_EQ(stored(root).keys(), keys);
            EXPECT_TRUE(reportFromJson(text) == report);
        }
    }
}

QJsonObject detailBand(const QJsonObject& root) {
    return root["bands"].toObject()["detail"].toObject();
}

// An element of that kind with something to print.
Element printable(ElementKind kind) {
    // A 40 by 20 mm label at 5, 5 mm. The kinds below swap in content of their own, and the others
    // keep the label's text.
    Element e = nuvo::test::label("12345", 5, 5, 40, 20);
    e.kind = kind;
    switch (kind) {
    case ElementKind::RichText:
        e.text = "<b>Memórias</b> póstumas";
        break;
    case ElementKind::Image:
        e.imageData = pngPicture();
        e.frame = true;
        break;
    case ElementKind::SubReport: {
        Report inner;
        inner.detail.height = 5;
        inner.detail.elements << nuvo::test::field("descricao", 0, 0, 40);
        e.text = "Locais";
        e.subreport = NestedReport(inner);
        e.frame = true;
        break;
    }
    default:
        break;
    }
    return e;
}

QImage printed(const Element& element) {
    Report r;
    r.page.paperWidth = 60;
    r.page.paperHeight = 40;
    r.page.margins = {0, 0, 0, 0};
    r.detail.height = 30;
    r.detail.elements << element;
    ReportData data;
    // The sub-report element names Locais, so that data source is added here.
    data.addSource(DataSet::fromRows("Locais", {{{"descricao", "Sala de leitura"}}}));
    const LaidOutReport laid = layoutReport(r, data, {});

    // 8 dots per mm on a 60 by 40 mm page gives a 480 by 320 image at 8000 dots per metre.
    constexpr int dotsPerMm = 8;
    QImage image(60 * dotsPerMm, 40 * dotsPerMm, QImage::Format_RGB32);
    image.setDotsPerMeterX(dotsPerMm * 1000);
    image.setDotsPerMeterY(dotsPerMm * 1000);
    image.fill(Qt::white);
    QPainter painter(&image);
    // value(0) gives an empty page when layout produced none, and the blank check in the test
    // catches that.
    renderPage(painter, laid.pages.value(0));
    return image;
}

} // namespace

TEST(ReportFields, EverySettingIsStoredUnderItsKeyAndReadBack) {
    for (ElementKind kind : allKinds()) {
        SCOPED_TRACE(elementKindNames()[std::size_t(kind)]);
        Report report;
        report.detail.elements << Element();
        // The kind is set first, so each kind's JSON is checked on its own, with kind as the key
        // always written.
        report.detail.elements[0].kind = kind;
        expectEachSettingRoundTrips<Element>(
            report, [](Report& r) -> Element& { return r.detail.elements[0]; },
            [](const QJsonObject& root) {
                return detailBand(root)["elements"].toArray()[0].toObject();
            },
            elementFields(), {"kind"});
    }
    expectEachSettingRoundTrips<Band>(
        Report(), [](Report& r) -> Band& { return r.detail; }, detailBand, bandFields());
    Report grouped;
    grouped.groups << Group();
    expectEachSettingRoundTrips<Group>(
        grouped, [](Report& r) -> Group& { return r.groups[0]; },
        [](const QJsonObject& root) { return root["groups"].toArray()[0].toObject(); },
        groupFields());
    expectEachSettingRoundTrips<PageSetup>(
        Report(), [](Report& r) -> PageSetup& { return r.page; },
        [](const QJsonObject& root) { return root["page"].toObject(); }, pageFields());
}

// A property panel shows an element only the settings of its kind; a setting it hides must not
// be one that changes what the element prints.
TEST(ReportFields, SettingsLeftOutForAKindChangeNothingItPrints) {
    for (ElementKind kind : allKinds()) {
        const char* kindName = elementKindNames()[std::size_t(kind)];
        const Element base = printable(kind);
        const QImage expected = printed(base);
        QImage blank = expected;
        blank.fill(Qt::white);
        // Without any ink, equal images would prove nothing.
        ASSERT_FALSE(expected == blank) << kindName;
        const std::vector<const ElementField*> shown = elementFieldsFor(kind);
        for (const ElementField& field : elementFields()) {
            // shown holds addresses into elementFields(), so membership is by identity.
            if (std::ranges::find(shown, &field) != shown.end())
                continue;
            for (const Element& changed : variations(base, field.member))
                EXPECT_TRUE(printed(changed) == expected) << kindName << ": " << field.key;
        }
    }
}
