#include "reports/engine/report_json.h"

#include "reports/engine/report_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>

namespace nuvo::report {

namespace {

constexpr const char* formatTag = "nuvo-report";
constexpr int formatVersion = 1;

constexpr std::array kindNames = {"text",      "richText", "image",   "line",
                                  "rectangle", "qrCode",   "barcode", "subReport"};
static_assert(kindNames.size() == std::size_t(ElementKind::SubReport) + 1);
constexpr std::array sourceNames = {"static", "field", "expression"};
constexpr std::array aggregateNames = {"none", "sum", "count", "minimum", "maximum", "average"};
constexpr std::array halignNames = {"left", "center", "right", "justify"};
constexpr std::array valignNames = {"top", "middle", "bottom"};
constexpr std::array penNames = {"solid", "dash", "dot"};
constexpr std::array fitNames = {"stretch", "proportional"};
constexpr std::array barcodeNames = {"code128", "code39"};
constexpr std::array orientationNames = {"portrait", "landscape"};
constexpr std::array columnOrderNames = {"acrossThenDown", "downThenAcross"};
static_assert(sourceNames.size() == std::size_t(TextSource::Expression) + 1);
static_assert(aggregateNames.size() == std::size_t(Aggregate::Average) + 1);
static_assert(halignNames.size() == std::size_t(HAlign::Justify) + 1);
static_assert(valignNames.size() == std::size_t(VAlign::Bottom) + 1);
static_assert(penNames.size() == std::size_t(PenStyle::Dot) + 1);
static_assert(fitNames.size() == std::size_t(ImageFit::Proportional) + 1);
static_assert(barcodeNames.size() == std::size_t(BarcodeType::Code39) + 1);
static_assert(orientationNames.size() == std::size_t(Orientation::Landscape) + 1);
static_assert(columnOrderNames.size() == std::size_t(ColumnOrder::DownThenAcross) + 1);

[[noreturn]] void invalid(const QString& why) {
    throw ReportError(QStringLiteral("Modelo de relatório inválido: %1").arg(why));
}

QJsonObject reportToObject(const Report& report);
Report reportFromObject(const QJsonObject& root);

// ---- writing ----

class Writer {
public:
    explicit Writer(QJsonObject& object) : m_object(object) {}

    template <typename T> void put(const char* key, const T& value, const T& fallback) {
        if (!(value == fallback))
            m_object.insert(QLatin1String(key), QJsonValue(value));
    }
    template <typename E, std::size_t N>
    void put(const char* key, E value, E fallback, const std::array<const char*, N>& names) {
        if (value != fallback)
            m_object.insert(QLatin1String(key), QLatin1String(names[std::size_t(value)]));
    }
    void put(const char* key, const QColor& value, const QColor& fallback) {
        if (value == fallback)
            return;
        const auto format = value.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb;
        m_object.insert(QLatin1String(key), value.isValid() ? value.name(format) : QString());
    }
    void put(const char* key, const QByteArray& value) {
        if (!value.isEmpty())
            m_object.insert(QLatin1String(key), QString::fromLatin1(value.toBase64()));
    }
    void put(const char* key, const QJsonObject& value) {
        if (!value.isEmpty())
            m_object.insert(QLatin1String(key), value);
    }

private:
    QJsonObject& m_object;
};

QJsonObject fontToJson(const FontSpec& font) {
    const FontSpec d;
    QJsonObject o;
    Writer w(o);
    w.put("family", font.family, d.family);
    w.put("size", font.size, d.size);
    w.put("bold", font.bold, d.bold);
    w.put("italic", font.italic, d.italic);
    w.put("underline", font.underline, d.underline);
    return o;
}

QJsonObject elementToJson(const Element& e) {
    const Element d;
    QJsonObject o;
    o.insert(QLatin1String("kind"), QLatin1String(kindNames[std::size_t(e.kind)]));
    Writer w(o);
    w.put("name", e.name, d.name);
    w.put("x", e.x, d.x);
    w.put("y", e.y, d.y);
    w.put("width", e.width, d.width);
    w.put("height", e.height, d.height);
    w.put("source", e.source, d.source, sourceNames);
    w.put("text", e.text, d.text);
    w.put("format", e.format, d.format);
    w.put("font", fontToJson(e.font));
    w.put("align", e.align, d.align, halignNames);
    w.put("valign", e.valign, d.valign, valignNames);
    w.put("wordWrap", e.wordWrap, d.wordWrap);
    w.put("stretch", e.stretch, d.stretch);
    w.put("toBandBottom", e.toBandBottom, d.toBandBottom);
    w.put("color", e.color, d.color);
    w.put("background", e.background, d.background);
    w.put("frame", e.frame, d.frame);
    w.put("aggregate", e.aggregate, d.aggregate, aggregateNames);
    w.put("resetGroup", e.resetGroup, d.resetGroup);
    w.put("lineWidth", e.lineWidth, d.lineWidth);
    w.put("lineStyle", e.lineStyle, d.lineStyle, penNames);
    w.put("fit", e.fit, d.fit, fitNames);
    w.put("image", e.imageData);
    w.put("barcode", e.barcode, d.barcode, barcodeNames);
    w.put("barcodeText", e.barcodeText, d.barcodeText);
    if (e.subreport)
        o.insert(QLatin1String("report"), reportToObject(*e.subreport.get()));
    w.put("visible", e.visible, d.visible);
    w.put("visibleWhen", e.visibleWhen, d.visibleWhen);
    return o;
}

QJsonObject bandToJson(const Band& band) {
    const Band d;
    QJsonObject o;
    Writer w(o);
    w.put("height", band.height, d.height);
    w.put("visible", band.visible, d.visible);
    w.put("visibleWhen", band.visibleWhen, d.visibleWhen);
    QJsonArray elements;
    for (const Element& e : band.elements)
        elements.append(elementToJson(e));
    if (!elements.isEmpty())
        o.insert(QLatin1String("elements"), elements);
    return o;
}

QJsonObject pageToJson(const PageSetup& page) {
    const PageSetup d;
    QJsonObject o;
    Writer w(o);
    w.put("paperWidth", page.paperWidth, d.paperWidth);
    w.put("paperHeight", page.paperHeight, d.paperHeight);
    w.put("orientation", page.orientation, d.orientation, orientationNames);
    QJsonObject margins;
    Writer m(margins);
    m.put("top", page.margins.top, d.margins.top);
    m.put("bottom", page.margins.bottom, d.margins.bottom);
    m.put("left", page.margins.left, d.margins.left);
    m.put("right", page.margins.right, d.margins.right);
    w.put("margins", margins);
    w.put("columns", page.columns, d.columns);
    w.put("columnWidth", page.columnWidth, d.columnWidth);
    w.put("columnSpacing", page.columnSpacing, d.columnSpacing);
    w.put("columnOrder", page.columnOrder, d.columnOrder, columnOrderNames);
    return o;
}

// ---- reading ----

class Reader {
public:
    explicit Reader(const QJsonObject& object) : m_object(object) {}

    double number(const char* key, double fallback) const {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        if (!v.isDouble())
            invalid(QStringLiteral("\"%1\" deve ser um número").arg(QLatin1String(key)));
        return v.toDouble();
    }
    int integer(const char* key, int fallback) const { return int(number(key, fallback)); }
    bool flag(const char* key, bool fallback) const {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        if (!v.isBool())
            invalid(QStringLiteral("\"%1\" deve ser verdadeiro ou falso").arg(QLatin1String(key)));
        return v.toBool();
    }
    QString text(const char* key, const QString& fallback) const {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        if (!v.isString())
            invalid(QStringLiteral("\"%1\" deve ser um texto").arg(QLatin1String(key)));
        return v.toString();
    }
    QColor color(const char* key, const QColor& fallback) const {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        const QString name = text(key, {});
        if (name.isEmpty())
            return QColor();
        const QColor c = QColor::fromString(name);
        if (!c.isValid())
            invalid(QStringLiteral("cor \"%1\"").arg(name));
        return c;
    }
    QByteArray bytes(const char* key) const {
        return QByteArray::fromBase64(text(key, {}).toLatin1());
    }
    QJsonObject object(const char* key) const {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isObject())
            invalid(QStringLiteral("\"%1\" deve ser um objeto").arg(QLatin1String(key)));
        return v.toObject();
    }
    QJsonArray array(const char* key) const {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isArray())
            invalid(QStringLiteral("\"%1\" deve ser uma lista").arg(QLatin1String(key)));
        return v.toArray();
    }
    template <typename E, std::size_t N>
    E choice(const char* key, E fallback, const std::array<const char*, N>& names) const {
        const QString name = text(key, QLatin1String(names[std::size_t(fallback)]));
        for (std::size_t i = 0; i < N; ++i)
            if (name == QLatin1String(names[i]))
                return E(i);
        invalid(QStringLiteral("\"%1\" não aceita \"%2\"").arg(QLatin1String(key), name));
    }

private:
    QJsonObject m_object;
};

FontSpec fontFromJson(const QJsonObject& o) {
    const FontSpec d;
    const Reader r(o);
    FontSpec font;
    font.family = r.text("family", d.family);
    font.size = r.number("size", d.size);
    font.bold = r.flag("bold", d.bold);
    font.italic = r.flag("italic", d.italic);
    font.underline = r.flag("underline", d.underline);
    return font;
}

Element elementFromJson(const QJsonObject& o) {
    const Element d;
    const Reader r(o);
    Element e;
    if (!o.contains(QLatin1String("kind")))
        invalid(QStringLiteral("elemento sem \"kind\""));
    e.kind = r.choice("kind", d.kind, kindNames);
    e.name = r.text("name", d.name);
    e.x = r.number("x", d.x);
    e.y = r.number("y", d.y);
    e.width = r.number("width", d.width);
    e.height = r.number("height", d.height);
    e.source = r.choice("source", d.source, sourceNames);
    e.text = r.text("text", d.text);
    e.format = r.text("format", d.format);
    e.font = fontFromJson(r.object("font"));
    e.align = r.choice("align", d.align, halignNames);
    e.valign = r.choice("valign", d.valign, valignNames);
    e.wordWrap = r.flag("wordWrap", d.wordWrap);
    e.stretch = r.flag("stretch", d.stretch);
    e.toBandBottom = r.flag("toBandBottom", d.toBandBottom);
    e.color = r.color("color", d.color);
    e.background = r.color("background", d.background);
    e.frame = r.flag("frame", d.frame);
    e.aggregate = r.choice("aggregate", d.aggregate, aggregateNames);
    e.resetGroup = r.text("resetGroup", d.resetGroup);
    e.lineWidth = r.number("lineWidth", d.lineWidth);
    e.lineStyle = r.choice("lineStyle", d.lineStyle, penNames);
    e.fit = r.choice("fit", d.fit, fitNames);
    e.imageData = r.bytes("image");
    e.barcode = r.choice("barcode", d.barcode, barcodeNames);
    e.barcodeText = r.flag("barcodeText", d.barcodeText);
    if (o.contains(QLatin1String("report")))
        e.subreport = NestedReport(reportFromObject(r.object("report")));
    e.visible = r.flag("visible", d.visible);
    e.visibleWhen = r.text("visibleWhen", d.visibleWhen);
    return e;
}

Band bandFromJson(const QJsonObject& o) {
    const Band d;
    const Reader r(o);
    Band band;
    band.height = r.number("height", d.height);
    band.visible = r.flag("visible", d.visible);
    band.visibleWhen = r.text("visibleWhen", d.visibleWhen);
    for (const QJsonValue& v : r.array("elements")) {
        if (!v.isObject())
            invalid(QStringLiteral("elemento que não é um objeto"));
        band.elements << elementFromJson(v.toObject());
    }
    return band;
}

PageSetup pageFromJson(const QJsonObject& o) {
    const PageSetup d;
    const Reader r(o);
    PageSetup page;
    page.paperWidth = r.number("paperWidth", d.paperWidth);
    page.paperHeight = r.number("paperHeight", d.paperHeight);
    page.orientation = r.choice("orientation", d.orientation, orientationNames);
    const Reader m(r.object("margins"));
    page.margins.top = m.number("top", d.margins.top);
    page.margins.bottom = m.number("bottom", d.margins.bottom);
    page.margins.left = m.number("left", d.margins.left);
    page.margins.right = m.number("right", d.margins.right);
    page.columns = r.integer("columns", d.columns);
    page.columnWidth = r.number("columnWidth", d.columnWidth);
    page.columnSpacing = r.number("columnSpacing", d.columnSpacing);
    page.columnOrder = r.choice("columnOrder", d.columnOrder, columnOrderNames);
    return page;
}

const std::array<std::pair<const char*, Band Report::*>, 6> bandKeys = {{
    {"title", &Report::title},
    {"pageHeader", &Report::pageHeader},
    {"columnHeader", &Report::columnHeader},
    {"detail", &Report::detail},
    {"summary", &Report::summary},
    {"pageFooter", &Report::pageFooter},
}};

QJsonObject reportToObject(const Report& report) {
    QJsonObject root;
    Writer w(root);
    w.put("name", report.name, QString());
    w.put("page", pageToJson(report.page));
    QJsonArray queries;
    for (const DataQuery& query : report.queries)
        queries.append(
            QJsonObject{{QLatin1String("name"), query.name}, {QLatin1String("sql"), query.sql}});
    if (!queries.isEmpty())
        root.insert(QLatin1String("queries"), queries);
    QJsonObject bands;
    for (const auto& [key, member] : bandKeys) {
        const QJsonObject band = bandToJson(report.*member);
        if (!band.isEmpty())
            bands.insert(QLatin1String(key), band);
    }
    w.put("bands", bands);
    QJsonArray groups;
    for (const Group& group : report.groups) {
        QJsonObject o;
        Writer g(o);
        g.put("name", group.name, QString());
        g.put("key", group.key, QString());
        g.put("keepTogether", group.keepTogether, false);
        g.put("startNewPage", group.startNewPage, false);
        g.put("header", bandToJson(group.header));
        g.put("footer", bandToJson(group.footer));
        groups.append(o);
    }
    if (!groups.isEmpty())
        root.insert(QLatin1String("groups"), groups);
    return root;
}

Report reportFromObject(const QJsonObject& root) {
    const Reader r(root);
    Report report;
    report.name = r.text("name", {});
    report.page = pageFromJson(r.object("page"));
    for (const QJsonValue& v : r.array("queries")) {
        if (!v.isObject())
            invalid(QStringLiteral("consulta que não é um objeto"));
        const Reader q(v.toObject());
        report.queries << DataQuery{q.text("name", {}), q.text("sql", {})};
    }
    const Reader bands(r.object("bands"));
    for (const auto& [key, member] : bandKeys)
        report.*member = bandFromJson(bands.object(key));
    for (const QJsonValue& v : r.array("groups")) {
        if (!v.isObject())
            invalid(QStringLiteral("grupo que não é um objeto"));
        const Reader g(v.toObject());
        Group group;
        group.name = g.text("name", {});
        group.key = g.text("key", {});
        group.keepTogether = g.flag("keepTogether", false);
        group.startNewPage = g.flag("startNewPage", false);
        group.header = bandFromJson(g.object("header"));
        group.footer = bandFromJson(g.object("footer"));
        report.groups << group;
    }
    return report;
}

} // namespace

QString reportToJson(const Report& report) {
    QJsonObject root = reportToObject(report);
    root.insert(QLatin1String("format"), QLatin1String(formatTag));
    root.insert(QLatin1String("version"), formatVersion);
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

Report reportFromJson(const QString& text) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (doc.isNull() || !doc.isObject())
        invalid(error.error == QJsonParseError::NoError ? QStringLiteral("não é um objeto")
                                                        : error.errorString());
    const QJsonObject root = doc.object();
    const Reader r(root);
    if (r.text("format", {}) != QLatin1String(formatTag))
        invalid(QStringLiteral("formato desconhecido"));
    if (r.integer("version", formatVersion) > formatVersion)
        invalid(QStringLiteral("versão %1 mais nova que a deste programa")
                    .arg(r.integer("version", formatVersion)));
    return reportFromObject(root);
}

} // namespace nuvo::report
