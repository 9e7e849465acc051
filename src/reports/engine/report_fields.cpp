#include "reports/engine/report_fields.h"

#include <array>

namespace nuvo::report {

namespace {

constexpr std::array kindNames = {"text",      "richText", "image",   "line",
                                  "rectangle", "qrCode",   "barcode", "subReport"};
constexpr std::array sourceNames = {"static", "field", "expression"};
constexpr std::array aggregateNames = {"none", "sum", "count", "minimum", "maximum", "average"};
constexpr std::array halignNames = {"left", "center", "right", "justify"};
constexpr std::array valignNames = {"top", "middle", "bottom"};
constexpr std::array penNames = {"solid", "dash", "dot"};
constexpr std::array fitNames = {"stretch", "proportional"};
constexpr std::array barcodeNames = {"code128", "code39"};
constexpr std::array orientationNames = {"portrait", "landscape"};
constexpr std::array columnOrderNames = {"acrossThenDown", "downThenAcross"};
static_assert(kindNames.size() == std::size_t(ElementKind::SubReport) + 1);
static_assert(sourceNames.size() == std::size_t(TextSource::Expression) + 1);
static_assert(aggregateNames.size() == std::size_t(Aggregate::Average) + 1);
static_assert(halignNames.size() == std::size_t(HAlign::Justify) + 1);
static_assert(valignNames.size() == std::size_t(VAlign::Bottom) + 1);
static_assert(penNames.size() == std::size_t(PenStyle::Dot) + 1);
static_assert(fitNames.size() == std::size_t(ImageFit::Proportional) + 1);
static_assert(barcodeNames.size() == std::size_t(BarcodeType::Code39) + 1);
static_assert(orientationNames.size() == std::size_t(Orientation::Landscape) + 1);
static_assert(columnOrderNames.size() == std::size_t(ColumnOrder::DownThenAcross) + 1);

template <typename> struct MemberOf;
template <typename Owner, typename Value> struct MemberOf<Value Owner::*> {
    using OwnerType = Owner;
    using ValueType = Value;
};

// The accessors of an enum member, stored under the given names.
template <auto member, std::size_t N>
constexpr auto choice(const std::array<const char*, N>& names) {
    using Owner = typename MemberOf<decltype(member)>::OwnerType;
    using Enum = typename MemberOf<decltype(member)>::ValueType;
    return ChoiceMember<Owner>{names, [](const Owner& owner) { return int(owner.*member); },
                               [](Owner& owner, int value) { owner.*member = Enum(value); }};
}

using enum ElementKind;
using enum Unit;

// The kinds that print a value of their own: a text, a formatted field, an expression's result.
constexpr ElementKinds valued = {Text, RichText, QrCode, Barcode};
// The kinds drawn with a pen: a frame around a text, picture or sub-report, a line, a rectangle.
constexpr ElementKinds outlined = {Text, RichText, Image, Line, Rectangle, SubReport};

// In the order the writer has always put them, so that a template with two faults in it is
// refused for the same one as before.
constexpr std::array<ElementField, 28> elementTable = {{
    {{"name", "Name", &Element::name}},
    {{"x", "Left", &Element::x, Millimetres}},
    {{"y", "Top", &Element::y, Millimetres}},
    {{"width", "Width", &Element::width, Millimetres}},
    {{"height", "Height", &Element::height, Millimetres}},
    {{"source", "Content from", choice<&Element::source>(sourceNames)},
     {Text, RichText, Image, QrCode, Barcode}},
    // A sub-report's is the name of the data source it runs over.
    {{"text", "Content", &Element::text}, {Text, RichText, Image, QrCode, Barcode, SubReport}},
    {{"format", "Display format", &Element::format}, {Text, QrCode, Barcode}},
    {{"font", "Font", &Element::font}, {Text, RichText, Barcode}},
    {{"align", "Horizontal alignment", choice<&Element::align>(halignNames)}, {Text, RichText}},
    {{"valign", "Vertical alignment", choice<&Element::valign>(valignNames)}, {Text, RichText}},
    // Rich text always wraps.
    {{"wordWrap", "Wrap words", &Element::wordWrap}, {Text}},
    {{"stretch", "Grow with content", &Element::stretch}, {Text, RichText}},
    {{"toBandBottom", "Reach band bottom", &Element::toBandBottom}},
    {{"color", "Colour", &Element::color}},
    {{"background", "Background", &Element::background},
     {Text, RichText, Rectangle, QrCode, Barcode, SubReport}},
    {{"frame", "Frame", &Element::frame}, {Text, RichText, Image, SubReport}},
    {{"aggregate", "Total", choice<&Element::aggregate>(aggregateNames)}, valued},
    {{"resetGroup", "Restart total at group", &Element::resetGroup}, valued},
    {{"lineWidth", "Line width", &Element::lineWidth, Millimetres}, outlined},
    {{"lineStyle", "Line style", choice<&Element::lineStyle>(penNames)}, outlined},
    {{"fit", "Picture fit", choice<&Element::fit>(fitNames)}, {Image}},
    {{"image", "Picture", &Element::imageData}, {Image}},
    {{"barcode", "Barcode type", choice<&Element::barcode>(barcodeNames)}, {Barcode}},
    {{"barcodeText", "Print encoded text", &Element::barcodeText}, {Barcode}},
    {{"report", "Sub-report", &Element::subreport}, {SubReport}},
    {{"visible", "Visible", &Element::visible}},
    {{"visibleWhen", "Visible when", &Element::visibleWhen}},
}};

constexpr std::array<ReportField<FontSpec>, 5> fontTable = {{
    {"family", "Family", &FontSpec::family},
    {"size", "Size", &FontSpec::size, Points},
    {"bold", "Bold", &FontSpec::bold},
    {"italic", "Italic", &FontSpec::italic},
    {"underline", "Underline", &FontSpec::underline},
}};

constexpr std::array<ReportField<Band>, 3> bandTable = {{
    {"height", "Height", &Band::height, Millimetres},
    {"visible", "Visible", &Band::visible},
    {"visibleWhen", "Visible when", &Band::visibleWhen},
}};

constexpr std::array<ReportField<Group>, 4> groupTable = {{
    {"name", "Name", &Group::name},
    {"key", "Group by", &Group::key},
    {"keepTogether", "Keep together", &Group::keepTogether},
    {"startNewPage", "Start on a new page", &Group::startNewPage},
}};

constexpr std::array<ReportField<Margins>, 4> marginTable = {{
    {"top", "Top", &Margins::top, Millimetres},
    {"bottom", "Bottom", &Margins::bottom, Millimetres},
    {"left", "Left", &Margins::left, Millimetres},
    {"right", "Right", &Margins::right, Millimetres},
}};

constexpr std::array<ReportField<PageSetup>, 8> pageTable = {{
    {"paperWidth", "Paper width", &PageSetup::paperWidth, Millimetres},
    {"paperHeight", "Paper height", &PageSetup::paperHeight, Millimetres},
    {"orientation", "Orientation", choice<&PageSetup::orientation>(orientationNames)},
    {"margins", "Margins", &PageSetup::margins},
    {"columns", "Columns", &PageSetup::columns},
    {"columnWidth", "Column width", &PageSetup::columnWidth, Millimetres},
    {"columnSpacing", "Column spacing", &PageSetup::columnSpacing, Millimetres},
    {"columnOrder", "Column order", choice<&PageSetup::columnOrder>(columnOrderNames)},
}};

} // namespace

std::span<const char* const> elementKindNames() {
    return kindNames;
}

std::span<const ElementField> elementFields() {
    return elementTable;
}

std::vector<const ElementField*> elementFieldsFor(ElementKind kind) {
    std::vector<const ElementField*> fields;
    for (const ElementField& field : elementTable)
        if (field.kinds.contains(kind))
            fields.push_back(&field);
    return fields;
}

std::span<const ReportField<FontSpec>> fontFields() {
    return fontTable;
}

std::span<const ReportField<Band>> bandFields() {
    return bandTable;
}

std::span<const ReportField<Group>> groupFields() {
    return groupTable;
}

std::span<const ReportField<Margins>> marginFields() {
    return marginTable;
}

std::span<const ReportField<PageSetup>> pageFields() {
    return pageTable;
}

} // namespace nuvo::report
