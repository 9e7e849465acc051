/*
 * Converts a Report to JSON text and back. Writing walks the field tables of report_fields.h with
 * std::visit and keeps only the settings that differ from a default-constructed struct. Fonts,
 * margins and sub-reports recurse through the same path. Reading starts each struct at its
 * defaults and lets a Reader overwrite it key by key, throwing ReportError through invalid() when
 * a key holds the wrong JSON type. Report bands are named through bandKeys in both directions,
 * while queries and groups are arrays. Only the two public functions add and check the "format"
 * tag and the version around the shared object conversion.
 */
#include "reports/engine/report_json.h"

#include "reports/engine/report_error.h"
#include "reports/engine/report_fields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <variant>

namespace nuvo::report {

namespace {

// The value reportToJson writes under "format". Reading refuses a text with any other value there,
// or with none.
constexpr const char* formatTag = "nuvo-report";
// Written as "version". Reading accepts this version or a lower one and refuses a higher one.
constexpr int formatVersion = 1;

// Every reading error ends here, so a caller catches a single ReportError whose message carries
// the common prefix and the specific reason.
[[noreturn]] void invalid(const QString& why) {
    throw ReportError(QStringLiteral("Modelo de relatório inválido: %1").arg(why));
}

// Declared ahead because a sub-report's encode and decode recurse into the whole-report conversion
// defined further down.
QJsonObject reportToObject(const Report& report);
Report reportFromObject(const QJsonObject& root);

// ---- writing ----

QJsonValue encode(double value) {
    return value;
}
QJsonValue encode(int value) {
    return value;
}
QJsonValue encode(bool value) {
    return value;
}
QJsonValue encode(const QString& value) {
    return value;
}
// "#rrggbb", or "#aarrggbb" when translucent; empty for none.
QJsonValue encode(const QColor& value) {
    // An invalid colour stands for none. It is written as the empty string, which Reader::color
    // turns back into an invalid QColor.
    if (!value.isValid())
        return QString();
    // HexRgb drops alpha, so it is used only when the colour is fully opaque. For example, red at
    // alpha 128 is written as "#80ff0000".
    return value.name(value.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}
QJsonValue encode(const QByteArray& value) {
    // JSON has no byte type, so picture bytes travel as Base64 text. Latin-1 suffices because
    // Base64 uses only ASCII characters.
    return QString::fromLatin1(value.toBase64());
}
QJsonValue encode(const FontSpec& value);
QJsonValue encode(const Margins& value);
QJsonValue encode(const NestedReport& value);

// One overload per kind of member pointer; the visit in fieldsToJson picks it. Equality is left to
// each value type's operator==, so a font or margins counts as different when any of its own
// settings does.
template <typename Owner, typename T>
void writeField(QJsonObject& object, const char* key, const Owner& owner, const Owner& defaults,
                T Owner::*member) {
    if (!(owner.*member == defaults.*member))
        object.insert(QLatin1String(key), encode(owner.*member));
}

// A choice is compared by its enum position and stored as the name at that position, so a value of
// 2 writes names[2].
template <typename Owner>
void writeField(QJsonObject& object, const char* key, const Owner& owner, const Owner& defaults,
                const ChoiceMember<Owner>& choice) {
    const int value = choice.get(owner);
    if (value != choice.get(defaults))
        object.insert(QLatin1String(key), QLatin1String(choice.names[std::size_t(value)]));
}

// The settings of a struct that differ from a default one's: the text stays short, and what is
// left out reads back as the default.
template <typename Owner, typename Fields>
QJsonObject fieldsToJson(const Owner& owner, const Fields& fields) {
    // The baseline for the comparison. readFields reads into the same value-initialised defaults,
    // which is why an omitted key reads back unchanged.
    const Owner defaults{};
    QJsonObject object;
    // The generic lambda is instantiated for each alternative of FieldMember, so overload
    // resolution picks the plain member-pointer writeField or the ChoiceMember one.
    for (const auto& field : fields)
        std::visit(
            [&](const auto& member) { writeField(object, field.key, owner, defaults, member); },
            field.member);
    return object;
}

QJsonValue encode(const FontSpec& value) {
    // Called only when the font differs from the default, and then it writes only the font
    // settings that differ.
    return fieldsToJson(value, fontFields());
}

QJsonValue encode(const Margins& value) {
    return fieldsToJson(value, marginFields());
}

// Written only when there is one, since the default is none.
QJsonValue encode(const NestedReport& value) {
    // The sub-report goes through the same reportToObject as the outer report, so it carries no
    // "format" or "version" keys.
    return reportToObject(*value.get());
}

// Skips empty objects, so a band or group half with nothing set leaves no key. Reading treats the
// missing key as an empty object, which reads back as defaults.
void putUnlessEmpty(QJsonObject& object, const char* key, const QJsonObject& value) {
    if (!value.isEmpty())
        object.insert(QLatin1String(key), value);
}

QJsonObject elementToJson(const Element& e) {
    QJsonObject o = fieldsToJson(e, elementFields());
    // Written even for the default kind, because elementFromJson requires the "kind" key.
    o.insert(QLatin1String("kind"), QLatin1String(elementKindNames()[std::size_t(e.kind)]));
    return o;
}

QJsonObject bandToJson(const Band& band) {
    QJsonObject o = fieldsToJson(band, bandFields());
    // Elements keep their order in the array, and bandFromJson appends them back in that same
    // order.
    QJsonArray elements;
    for (const Element& e : band.elements)
        elements.append(elementToJson(e));
    // Together with putUnlessEmpty, a band with default settings and no elements vanishes from the
    // text entirely.
    if (!elements.isEmpty())
        o.insert(QLatin1String("elements"), elements);
    return o;
}

// ---- reading ----

class Reader {
public:
    // Each getter returns the fallback only when the key is absent. A present key of the wrong
    // JSON type goes to invalid(), including an explicit null.
    explicit Reader(const QJsonObject& object) : m_object(object) {}

    bool has(const char* key) const { return m_object.contains(QLatin1String(key)); }
    double number(const char* key, double fallback) const {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        // QJsonValue holds every JSON number as a double, so this check covers whole numbers too.
        if (!v.isDouble())
            invalid(QStringLiteral("\"%1\" deve ser um número").arg(QLatin1String(key)));
        return v.toDouble();
    }
    int integer(const char* key, int fallback) const {
        // Reuses number()'s type check. An int fallback converts to double exactly and passes the
        // range test below.
        const double value = number(key, fallback);
        // Converting a fraction or a number beyond int would not give back what was stored.
        if (!(value >= std::numeric_limits<int>::min() &&
              value <= std::numeric_limits<int>::max() && value == std::trunc(value)))
            invalid(QStringLiteral("\"%1\" deve ser um número inteiro").arg(QLatin1String(key)));
        // By now the value is whole and in range. For example, 12.0 gives 12, while 2.5 or 3e9
        // have already been refused.
        return int(value);
    }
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
        // Looking the key up again through text() adds the string check and its error message for
        // a non-string colour.
        const QString name = text(key, {});
        // An empty string means no colour, matching what encode writes for an invalid QColor.
        if (name.isEmpty())
            return QColor();
        // QColor::fromString also accepts forms encode never writes, such as colour names; these
        // load and are written back in hex.
        const QColor c = QColor::fromString(name);
        if (!c.isValid())
            invalid(QStringLiteral("cor \"%1\"").arg(name));
        // Kept at the 8 bits per channel it is written back with ("#fff000000" has 12).
        return QColor::fromRgba(c.rgba());
    }
    QByteArray bytes(const char* key, const QByteArray& fallback) const {
        if (!has(key))
            return fallback;
        // The string check comes from text(). The characters are taken as Latin-1, matching what
        // encode produced.
        return QByteArray::fromBase64(text(key, {}).toLatin1());
    }
    QJsonObject object(const char* key) const {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isObject())
            invalid(QStringLiteral("\"%1\" deve ser um objeto").arg(QLatin1String(key)));
        // An absent key yields an empty object, so the caller reads every setting of that part at
        // its default.
        return v.toObject();
    }
    QJsonArray array(const char* key) const {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isArray())
            invalid(QStringLiteral("\"%1\" deve ser uma lista").arg(QLatin1String(key)));
        // An absent key yields an empty array, so a loop over it runs zero times.
        return v.toArray();
    }
    // The position of the stored name in names.
    int choice(const char* key, int fallback, std::span<const char* const> names) const {
        // The fallback is turned into its name, so an absent key finds its own index in the loop
        // below. With fallback 0 and no key, it looks up names[0] and returns 0.
        const QString name = text(key, QLatin1String(names[std::size_t(fallback)]));
        for (std::size_t i = 0; i < names.size(); ++i)
            if (name == QLatin1String(names[i]))
                return int(i);
        // The match is exact and case-sensitive. A name outside the list refuses the whole text
        // rather than loading some other value.
        invalid(QStringLiteral("\"%1\" não aceita \"%2\"").arg(QLatin1String(key), name));
    }

private:
    QJsonObject m_object;
};

// Each sets `into` to the value stored under the key; a key left out leaves it as it was.
void decode(const Reader& r, const char* key, double& into) {
    into = r.number(key, into);
}
void decode(const Reader& r, const char* key, int& into) {
    into = r.integer(key, into);
}
void decode(const Reader& r, const char* key, bool& into) {
    into = r.flag(key, into);
}
void decode(const Reader& r, const char* key, QString& into) {
    into = r.text(key, into);
}
void decode(const Reader& r, const char* key, QColor& into) {
    into = r.color(key, into);
}
void decode(const Reader& r, const char* key, QByteArray& into) {
    into = r.bytes(key, into);
}
void decode(const Reader& r, const char* key, FontSpec& into);
void decode(const Reader& r, const char* key, Margins& into);
void decode(const Reader& r, const char* key, NestedReport& into);

// Mirrors writeField. The decode overload is picked by the member's type.
template <typename Owner, typename T>
void readField(const Reader& r, const char* key, Owner& owner, T Owner::*member) {
    decode(r, key, owner.*member);
}

template <typename Owner>
void readField(const Reader& r, const char* key, Owner& owner, const ChoiceMember<Owner>& choice) {
    // The current value serves as the fallback. readFields keeps it at the default, so an absent
    // key leaves the default choice.
    choice.set(owner, r.choice(key, choice.get(owner), choice.names));
}

// Reads the settings the object holds into a struct that starts out at its defaults, which is
// what the settings left out of the object stand for.
template <typename Owner, typename Fields>
void readFields(const QJsonObject& object, Owner& owner, const Fields& fields) {
    const Reader r(object);
    for (const auto& field : fields)
        std::visit([&](const auto& member) { readField(r, field.key, owner, member); },
                   field.member);
}

void decode(const Reader& r, const char* key, FontSpec& into) {
    // An absent key gives an empty object, so the font keeps its defaults. Present keys override
    // them one by one.
    readFields(r.object(key), into, fontFields());
}

void decode(const Reader& r, const char* key, Margins& into) {
    readFields(r.object(key), into, marginFields());
}

void decode(const Reader& r, const char* key, NestedReport& into) {
    // Without the key, the default NestedReport, which writing treats as none, is kept. With the
    // key, the object is read as a whole report, without the format and version check.
    if (r.has(key))
        into = NestedReport(reportFromObject(r.object(key)));
}

Element elementFromJson(const QJsonObject& o) {
    // Unlike every other key, "kind" is required. Through choice() its absence would otherwise
    // fall back to the default kind.
    if (!o.contains(QLatin1String("kind")))
        invalid(QStringLiteral("elemento sem \"kind\""));
    Element e;
    // The kind is read first. readFields then reads every element field whatever the kind, since
    // stored templates keep them all.
    e.kind = ElementKind(Reader(o).choice("kind", int(e.kind), elementKindNames()));
    readFields(o, e, elementFields());
    return e;
}

Band bandFromJson(const QJsonObject& o) {
    Band band;
    readFields(o, band, bandFields());
    // A missing "elements" key gives an empty array. Each entry must be an object.
    for (const QJsonValue& v : Reader(o).array("elements")) {
        if (!v.isObject())
            invalid(QStringLiteral("elemento que não é um objeto"));
        band.elements << elementFromJson(v.toObject());
    }
    return band;
}

// Shared by writing and reading, so the key of each report band is listed once for both
// directions.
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
    // The name, queries and script are plain members outside the field tables. Each is written
    // only when non-empty.
    if (!report.name.isEmpty())
        root.insert(QLatin1String("name"), report.name);
    putUnlessEmpty(root, "page", fieldsToJson(report.page, pageFields()));
    QJsonArray queries;
    for (const DataQuery& query : report.queries)
        queries.append(
            QJsonObject{{QLatin1String("name"), query.name}, {QLatin1String("sql"), query.sql}});
    if (!queries.isEmpty())
        root.insert(QLatin1String("queries"), queries);
    if (!report.script.isEmpty())
        root.insert(QLatin1String("script"), report.script);
    QJsonObject bands;
    for (const auto& [key, member] : bandKeys)
        putUnlessEmpty(bands, key, bandToJson(report.*member));
    putUnlessEmpty(root, "bands", bands);
    QJsonArray groups;
    for (const Group& group : report.groups) {
        // A group is appended even when it is entirely default, as {}. This keeps the number and
        // order of groups through a round trip.
        QJsonObject o = fieldsToJson(group, groupFields());
        putUnlessEmpty(o, "header", bandToJson(group.header));
        putUnlessEmpty(o, "footer", bandToJson(group.footer));
        groups.append(o);
    }
    if (!groups.isEmpty())
        root.insert(QLatin1String("groups"), groups);
    return root;
}

Report reportFromObject(const QJsonObject& root) {
    const Reader r(root);
    Report report;
    // Starts from a default Report. Anything absent from the text stays at its default.
    report.name = r.text("name", {});
    readFields(r.object("page"), report.page, pageFields());
    for (const QJsonValue& v : r.array("queries")) {
        if (!v.isObject())
            invalid(QStringLiteral("consulta que não é um objeto"));
        const Reader q(v.toObject());
        // A missing "name" or "sql" reads as an empty string.
        report.queries << DataQuery{q.text("name", {}), q.text("sql", {})};
    }
    report.script = r.text("script", {});
    // A missing "bands" object, or a missing band key inside it, gives an empty object and so a
    // default band.
    const Reader bands(r.object("bands"));
    for (const auto& [key, member] : bandKeys)
        report.*member = bandFromJson(bands.object(key));
    for (const QJsonValue& v : r.array("groups")) {
        if (!v.isObject())
            invalid(QStringLiteral("grupo que não é um objeto"));
        const Reader g(v.toObject());
        Group group;
        // Settings are read from the group's object itself, and the header and footer bands from
        // its two sub-objects.
        readFields(v.toObject(), group, groupFields());
        group.header = bandFromJson(g.object("header"));
        group.footer = bandFromJson(g.object("footer"));
        report.groups << group;
    }
    return report;
}

} // namespace

// The tag and version go only on the outermost object. The indented UTF-8 bytes are turned back
// into a QString.
QString reportToJson(const Report& report) {
    QJsonObject root = reportToObject(report);
    root.insert(QLatin1String("format"), QLatin1String(formatTag));
    root.insert(QLatin1String("version"), formatVersion);
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

Report reportFromJson(const QString& text) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // doc.isNull() covers a parse failure. A well-formed document whose top level is not an object
    // parses with NoError, hence the two separate messages.
    if (doc.isNull() || !doc.isObject())
        invalid(error.error == QJsonParseError::NoError ? QStringLiteral("não é um objeto")
                                                        : error.errorString());
    const QJsonObject root = doc.object();
    const Reader r(root);
    // A missing "format" reads as empty and is refused like a wrong one. A non-string "format"
    // throws from text().
    if (r.text("format", {}) != QLatin1String(formatTag))
        invalid(QStringLiteral("formato desconhecido"));
    // A missing version counts as the current one. For example, version 2 is refused, while 0 or 1
    // is read the same way as 1.
    if (r.integer("version", formatVersion) > formatVersion)
        invalid(QStringLiteral("versão %1 mais nova que a deste programa")
                    .arg(r.integer("version", formatVersion)));
    return reportFromObject(root);
}

} // namespace nuvo::report
