/*
 * Describes, in constant tables, the stored properties of elements, fonts, bands, groups, margins
 * and the page. Each entry gives the name the property is stored under, the caption a property
 * panel shows, the member it reads and writes and, for lengths and sizes, a unit. Enum members go
 * through choice, which pairs a names array with its captions and reads and writes the member as
 * an int index into them. Element entries may also list the kinds they apply to, and
 * elementFieldsFor filters on that list. The public functions hand out views of these tables in
 * table order.
 */
#include "reports/engine/report_fields.h"

#include <array>

namespace nuvo::report {

namespace {

// Stored names are indexed by the enum's value: a name's position is the int its enumerator
// converts to, so the order must follow the enum's declaration.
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
// What a property panel shows for each stored name, in the same order.
constexpr std::array sourceCaptions = {"Texto fixo", "Campo", "Expressão"};
// Each captions array is indexed like its names array, so the caption at index i labels the name
// at index i.
constexpr std::array aggregateCaptions = {"Nenhum", "Soma",   "Contagem",
                                          "Mínimo", "Máximo", "Média"};
constexpr std::array halignCaptions = {"Esquerda", "Centro", "Direita", "Justificado"};
constexpr std::array valignCaptions = {"Topo", "Meio", "Base"};
constexpr std::array penCaptions = {"Contínua", "Tracejada", "Pontilhada"};
constexpr std::array fitCaptions = {"Esticar", "Proporcional"};
constexpr std::array barcodeCaptions = {"Code 128", "Code 39"};
constexpr std::array orientationCaptions = {"Retrato", "Paisagem"};
constexpr std::array columnOrderCaptions = {"Na horizontal, depois para baixo",
                                            "Para baixo, depois na horizontal"};
// Each names array must hold one entry per enumerator, counted from the last one, and each
// captions array as many entries as its names. Adding an enumerator without a name stops the
// build. Only the counts are checked, so the order has to be kept by hand.
static_assert(kindNames.size() == std::size_t(ElementKind::SubReport) + 1);
static_assert(sourceCaptions.size() == sourceNames.size());
static_assert(sourceNames.size() == std::size_t(TextSource::Expression) + 1);
static_assert(aggregateCaptions.size() == aggregateNames.size());
static_assert(aggregateNames.size() == std::size_t(Aggregate::Average) + 1);
static_assert(halignCaptions.size() == halignNames.size());
static_assert(halignNames.size() == std::size_t(HAlign::Justify) + 1);
static_assert(valignCaptions.size() == valignNames.size());
static_assert(valignNames.size() == std::size_t(VAlign::Bottom) + 1);
static_assert(penCaptions.size() == penNames.size());
static_assert(penNames.size() == std::size_t(PenStyle::Dot) + 1);
static_assert(fitCaptions.size() == fitNames.size());
static_assert(fitNames.size() == std::size_t(ImageFit::Proportional) + 1);
static_assert(barcodeCaptions.size() == barcodeNames.size());
static_assert(barcodeNames.size() == std::size_t(BarcodeType::Code39) + 1);
static_assert(orientationCaptions.size() == orientationNames.size());
static_assert(orientationNames.size() == std::size_t(Orientation::Landscape) + 1);
static_assert(columnOrderCaptions.size() == columnOrderNames.size());
static_assert(columnOrderNames.size() == std::size_t(ColumnOrder::DownThenAcross) + 1);

// Left undefined, so any type other than a pointer to a data member fails to compile.
template <typename> struct MemberOf;
// Splits a pointer-to-member type into the struct it belongs to and the member's own type.
template <typename Owner, typename Value> struct MemberOf<Value Owner::*> {
    using OwnerType = Owner;
    using ValueType = Value;
};

// The accessors of an enum member, stored under the given names.
template <auto member, std::size_t N>
constexpr auto choice(const std::array<const char*, N>& names,
                      const std::array<const char*, N>& captions) {
    using Owner = typename MemberOf<decltype(member)>::OwnerType;
    using Enum = typename MemberOf<decltype(member)>::ValueType;
    // The member is a template argument, so both lambdas capture nothing. The getter turns the
    // enum into its index, and the setter casts an index back as given, so callers must pass an
    // index within the names array.
    return ChoiceMember<Owner>{names, captions,
                               [](const Owner& owner) { return int(owner.*member); },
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
    {{"name", "Nome", &Element::name}},
    {{"x", "Esquerda", &Element::x, Millimetres}},
    {{"y", "Topo", &Element::y, Millimetres}},
    {{"width", "Largura", &Element::width, Millimetres}},
    {{"height", "Altura", &Element::height, Millimetres}},
    {{"source", "Conteúdo de", choice<&Element::source>(sourceNames, sourceCaptions)},
     {Text, RichText, Image, QrCode, Barcode}},
    // A sub-report's is the name of the data source it runs over.
    {{"text", "Conteúdo", &Element::text}, {Text, RichText, Image, QrCode, Barcode, SubReport}},
    {{"format", "Formato de exibição", &Element::format}, {Text, QrCode, Barcode}},
    {{"font", "Fonte", &Element::font}, {Text, RichText, Barcode}},
    {{"align", "Alinhamento horizontal", choice<&Element::align>(halignNames, halignCaptions)},
     {Text, RichText}},
    {{"valign", "Alinhamento vertical", choice<&Element::valign>(valignNames, valignCaptions)},
     {Text, RichText}},
    // Rich text always wraps.
    {{"wordWrap", "Quebrar linhas", &Element::wordWrap}, {Text}},
    {{"stretch", "Crescer com o conteúdo", &Element::stretch}, {Text, RichText}},
    {{"toBandBottom", "Até o fim da banda", &Element::toBandBottom}},
    {{"color", "Cor", &Element::color}},
    {{"background", "Fundo", &Element::background},
     {Text, RichText, Rectangle, QrCode, Barcode, SubReport}},
    {{"frame", "Moldura", &Element::frame}, {Text, RichText, Image, SubReport}},
    {{"aggregate", "Total", choice<&Element::aggregate>(aggregateNames, aggregateCaptions)},
     valued},
    {{"resetGroup", "Reiniciar total no grupo", &Element::resetGroup}, valued},
    {{"lineWidth", "Espessura da linha", &Element::lineWidth, Millimetres}, outlined},
    {{"lineStyle", "Estilo da linha", choice<&Element::lineStyle>(penNames, penCaptions)},
     outlined},
    {{"fit", "Ajuste da imagem", choice<&Element::fit>(fitNames, fitCaptions)}, {Image}},
    {{"image", "Imagem", &Element::imageData}, {Image}},
    {{"barcode", "Tipo de código de barras",
      choice<&Element::barcode>(barcodeNames, barcodeCaptions)},
     {Barcode}},
    {{"barcodeText", "Imprimir o texto codificado", &Element::barcodeText}, {Barcode}},
    {{"report", "Sub-relatório", &Element::subreport}, {SubReport}},
    {{"visible", "Visível", &Element::visible}},
    {{"visibleWhen", "Visível quando", &Element::visibleWhen}},
}};

// Size is in points, unlike the millimetres used for every other length in these tables.
constexpr std::array<ReportField<FontSpec>, 5> fontTable = {{
    {"family", "Família", &FontSpec::family},
    {"size", "Tamanho", &FontSpec::size, Points},
    {"bold", "Negrito", &FontSpec::bold},
    {"italic", "Itálico", &FontSpec::italic},
    {"underline", "Sublinhado", &FontSpec::underline},
}};

// A band's elements are not listed here; only its own height and visibility are stored properties.
constexpr std::array<ReportField<Band>, 3> bandTable = {{
    {"height", "Altura", &Band::height, Millimetres},
    {"visible", "Visível", &Band::visible},
    {"visibleWhen", "Visível quando", &Band::visibleWhen},
}};

// The grouping key is an expression, stored as its text.
constexpr std::array<ReportField<Group>, 4> groupTable = {{
    {"name", "Nome", &Group::name},
    {"key", "Agrupar por", &Group::key},
    {"keepTogether", "Manter junto", &Group::keepTogether},
    {"startNewPage", "Começar em nova página", &Group::startNewPage},
}};

constexpr std::array<ReportField<Margins>, 4> marginTable = {{
    {"top", "Topo", &Margins::top, Millimetres},
    {"bottom", "Base", &Margins::bottom, Millimetres},
    {"left", "Esquerda", &Margins::left, Millimetres},
    {"right", "Direita", &Margins::right, Millimetres},
}};

// Paper sizes are the sheet as fed to the printer. The margins entry stands for the whole Margins
// struct, whose parts marginTable describes, and a column width of 0 shares the body width out
// evenly, as effectiveColumnWidth computes.
constexpr std::array<ReportField<PageSetup>, 8> pageTable = {{
    {"paperWidth", "Largura do papel", &PageSetup::paperWidth, Millimetres},
    {"paperHeight", "Altura do papel", &PageSetup::paperHeight, Millimetres},
    {"orientation", "Orientação",
     choice<&PageSetup::orientation>(orientationNames, orientationCaptions)},
    {"margins", "Margens", &PageSetup::margins},
    {"columns", "Colunas", &PageSetup::columns},
    {"columnWidth", "Largura da coluna", &PageSetup::columnWidth, Millimetres},
    {"columnSpacing", "Espaço entre colunas", &PageSetup::columnSpacing, Millimetres},
    {"columnOrder", "Ordem das colunas",
     choice<&PageSetup::columnOrder>(columnOrderNames, columnOrderCaptions)},
}};

} // namespace

// Returns a view of a static array, so the data lives for the whole program and callers may keep
// the span.
std::span<const char* const> elementKindNames() {
    return kindNames;
}

std::span<const ElementField> elementFields() {
    return elementTable;
}

// Filters the table by each entry's kinds list and keeps table order. The pointers point into the
// static table and stay valid for the whole program. Example: for Image, fit and image are
// included, while align and barcode are not.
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
