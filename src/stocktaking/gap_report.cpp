/*
 * Compares one stocktaking with the catalogue and turns the result into a printed report and a
 * workbook. gather runs one query per GapList, each built by joining the SQL fragments below, and
 * fills GapReportContent. laidOut flattens all lists into one data set grouped by list number and
 * lays it out with the report from layout. sheets gives each list its own tab. Each entry's
 * position in lists() must equal its GapList value, because info and the grouping index by that
 * value.
 */
#include "stocktaking/gap_report.h"

#include "reports/engine/element_builders.h"

#include "data/database.h"
#include "reports/engine/data_source.h"

namespace nuvo {

using namespace report;

namespace {

// A copy with what the catalogue says of it, even when a description is missing.
const QString catalogueCopies = QStringLiteral(
    "select e.CodigoTombo, t.Titulo, a.CodigoHierarquico, l.Descricao localizacao,\n"
    "  s.Descricao situacao\n"
    "from bib_exemplar e\n"
    "left join bib_titulo t on t.CodigoTitulo = e.CodigoTitulo\n"
    "left join bib_area a on a.CodigoArea = t.CodigoArea\n"
    "left join bib_localizacao l on l.CodigoLocalizacao = e.CodigoLocalizacao\n"
    "left join bib_situacaoexemplar s on s.CodigoSituacaoExemplar = e.CodigoSituacaoExemplar\n");

// Copies lent (2) or written off (6) are not expected on the shelves.
const QString awayStatuses = QStringLiteral("(2, 6)");

// These fragments follow a where clause and start with and. They need :CodigoInventario bound and
// bib_exemplar aliased as e.
const QString notFound = QStringLiteral(
    "and not exists (select 1 from BIB_InventarioItem i\n"
    "  where i.CodigoInventario = :CodigoInventario and i.CodigoTombo = e.CodigoTombo)\n");
const QString found = QStringLiteral(
    "and exists (select 1 from BIB_InventarioItem i\n"
    "  where i.CodigoInventario = :CodigoInventario and i.CodigoTombo = e.CodigoTombo)\n");
// Needs :CodigoLocalizacao, which gather binds only for a stocktaking limited to one location.
const QString inLocation = QStringLiteral("and e.CodigoLocalizacao = :CodigoLocalizacao\n");
const QString byNumber = QStringLiteral("order by e.CodigoTombo");

// Printable width in the report's units. Every x plus width below stays inside it; for example,
// the last column ends at 166 + 24 = 190.
constexpr double pageWidth = 190;

// Wraps the engine's textElement with a fixed font and adds a source and an alignment. The source
// decides whether the text is a literal, a field name or an expression.
Element textElement(TextSource source, const QString& text, double x, double y, double width,
                    double height, double size, bool bold = false, HAlign align = HAlign::Left) {
    Element e =
        textElement(text, FontSpec{QStringLiteral("DejaVu Sans"), size, bold}, x, y, width, height);
    e.source = source;
    e.align = align;
    return e;
}

struct ReportColumn {
    QString field;
    QString caption;
    double x;
    double width;
};

// The section captions and the detail cells both use these columns, so each caption sits over its
// values. Columns leave a gap of 1, e.g. Título spans 21 to 105 and Classificação starts at 106.
const QList<ReportColumn>& reportColumns() {
    static const QList<ReportColumn> columns{
        {QStringLiteral("CodigoTombo"), QStringLiteral("Registro"), 0, 20},
        {QStringLiteral("Titulo"), QStringLiteral("Título"), 21, 84},
        {QStringLiteral("CodigoHierarquico"), QStringLiteral("Classificação"), 106, 28},
        {QStringLiteral("localizacao"), QStringLiteral("Localização"), 135, 30},
        {QStringLiteral("situacao"), QStringLiteral("Situação"), 166, 24},
    };
    return columns;
}

// For example, stocktaking 7 described Anual, with no valid date, counted in a location named Sala
// 2, gives "Inventário 7 - Anual - Localização: Sala 2". A valid date adds " - dd/MM/yyyy" before
// the location part.
QString headingText(const GapReportContent& content) {
    const StocktakingRow& s = content.stocktaking;
    QString text = QStringLiteral("Inventário ") + QString::number(s.CodigoInventario) +
                   QStringLiteral(" - ") + s.Descricao;
    if (s.data.isValid())
        text += QStringLiteral(" - ") + s.data.toString(QStringLiteral("dd/MM/yyyy"));
    // An empty name means the whole library. gather always fills the name for a location-limited
    // stocktaking.
    text += content.locationName.isEmpty()
                ? QStringLiteral(" - Toda a biblioteca")
                : QStringLiteral(" - Localização: ") + content.locationName;
    return text;
}

} // namespace

const QList<GapListInfo>& GapReport::lists() {
    // Entries follow GapList order, which is also the order the sections print in.
    static const QList<GapListInfo> infos{
        {GapList::Missing, QStringLiteral("Exemplares do acervo não localizados"),
         QStringLiteral("Não localizados")},
        {GapList::MissingAway,
         QStringLiteral("Exemplares emprestados ou baixados não localizados (listados à parte)"),
         QStringLiteral("Emprestados ou baixados")},
        {GapList::UnknownNumber, QStringLiteral("Registros localizados que não constam do acervo"),
         QStringLiteral("Fora do acervo")},
        {GapList::FoundLentOrWrittenOff,
         QStringLiteral("Exemplares localizados com situação emprestado ou baixado"),
         QStringLiteral("Localizados emprestados")},
        {GapList::OtherLocation,
         QStringLiteral("Exemplares localizados fora da localização registrada"),
         QStringLiteral("Outra localização")},
    };
    return infos;
}

const GapListInfo& GapReport::info(GapList list) {
    return lists().at(int(list));
}

QList<FoundCopy> GapReport::copies(const QString& sql, const Params& params) {
    QList<FoundCopy> rows;
    // Each row goes through foundCopyFromRow, so every query passed here must select the five
    // columns in that order.
    m_db.forEach(sql, params, [&rows](const QSqlRecord& r) { rows.append(foundCopyFromRow(r)); });
    return rows;
}

GapReportContent GapReport::gather(const StocktakingRow& stocktaking) {
    GapReportContent content;
    content.stocktaking = stocktaking;
    // A null CodigoLocalizacao means the whole library was counted.
    const bool byLocation = !stocktaking.CodigoLocalizacao.isNull();
    Params params{{QStringLiteral("CodigoInventario"), stocktaking.CodigoInventario}};
    if (byLocation) {
        // The location is bound only when a query will use inLocation or the OtherLocation
        // condition.
        params.insert(QStringLiteral("CodigoLocalizacao"), stocktaking.CodigoLocalizacao.toInt());
        content.locationName =
            m_db.scalar(QStringLiteral("select Descricao from bib_localizacao "
                                       "where CodigoLocalizacao = :CodigoLocalizacao"),
                        params)
                .toString();
        // A location with no description, or with no row at all, still gets a heading: its code,
        // e.g. "3".
        if (content.locationName.isEmpty())
            content.locationName = QString::number(stocktaking.CodigoLocalizacao.toInt());
    }
    // Only the two not-found lists are limited to the counted location. The found lists below
    // cover copies read anywhere.
    const QString expected = byLocation ? inLocation : QString();
    // Missing covers copies whose status is not 2 or 6 and that were never registered in this
    // stocktaking, e.g. an available copy 40 on the counted shelves that nobody read.
    content.lists[size_t(GapList::Missing)] =
        copies(catalogueCopies + QStringLiteral("where e.CodigoSituacaoExemplar not in ") +
                   awayStatuses + QLatin1Char('\n') + expected + notFound + byNumber,
               params);
    // MissingAway runs the same search for copies with status 2 or 6, so they print apart from the
    // real losses.
    content.lists[size_t(GapList::MissingAway)] =
        copies(catalogueCopies + QStringLiteral("where e.CodigoSituacaoExemplar in ") +
                   awayStatuses + QLatin1Char('\n') + expected + notFound + byNumber,
               params);
    // The four null columns keep the five positions that foundCopyFromRow reads; they come back as
    // empty texts.
    content.lists[size_t(GapList::UnknownNumber)] =
        copies(QStringLiteral("select i.CodigoTombo, null, null, null, null\n"
                              "from BIB_InventarioItem i\n"
                              "where i.CodigoInventario = :CodigoInventario\n"
                              "and not exists (select 1 from bib_exemplar e\n"
                              "  where e.CodigoTombo = i.CodigoTombo)\n"
                              "order by i.CodigoTombo"),
               params);
    // FoundLentOrWrittenOff holds registered copies with status 2 or 6, whatever their location.
    content.lists[size_t(GapList::FoundLentOrWrittenOff)] =
        copies(catalogueCopies + QStringLiteral("where e.CodigoSituacaoExemplar in ") +
                   awayStatuses + QLatin1Char('\n') + found + byNumber,
               params);
    // For a whole-library count this list stays empty. The explicit is null test keeps copies
    // without a location, which <> alone would drop.
    if (byLocation)
        content.lists[size_t(GapList::OtherLocation)] =
            copies(catalogueCopies +
                       QStringLiteral("where (e.CodigoLocalizacao is null or "
                                      "e.CodigoLocalizacao <> :CodigoLocalizacao)\n") +
                       found + byNumber,
                   params);
    return content;
}

Report GapReport::layout() {
    Report r;
    r.name = QStringLiteral("Relatório de Diferenças");

    // Three header lines at y 0, 4 and 8.5 stack inside the height of 13.
    r.pageHeader.height = 13;
    r.pageHeader.elements << textElement(TextSource::Field,
                                         QStringLiteral("DBBiblioteca.EmpresaNome"), 0, 0,
                                         pageWidth, 4, 8)
                          << textElement(TextSource::Static,
                                         QStringLiteral("Relatório de Diferenças do Inventário"), 0,
                                         4, pageWidth, 4.5, 10, true)
                          << named(textElement(TextSource::Static, {}, 0, 8.5, pageWidth, 4, 8),
                                   QStringLiteral("Inventario"));

    Group section;
    section.name = QStringLiteral("Lista");
    // Grouping on the Lista column, which laidOut fills with the GapList value, gives one headed
    // section per list. Each list's rows are appended together, one list after another.
    section.key = QStringLiteral("Lista");
    section.header.height = 11;
    section.header.elements << textElement(TextSource::Field, QStringLiteral("ListaTitulo"), 0, 2,
                                           pageWidth - 30, 4.5, 9, true);
    // The total sits in the last 30 units, right-aligned. With this format a count of 12 prints as
    // "Total: 12".
    Element total = textElement(TextSource::Field, QStringLiteral("Total"), pageWidth - 30, 2, 30,
                                4.5, 9, true, HAlign::Right);
    total.format = QStringLiteral("'Total: '0");
    section.header.elements << total;
    for (const ReportColumn& c : reportColumns())
        section.header.elements << textElement(TextSource::Static, c.caption, c.x, 7, c.width, 3.5,
                                               7, true);
    // A zero-height line at 10.7, just below the captions (y 7 to 10.5), separates the headings
    // from the rows.
    Element rule;
    rule.kind = ElementKind::Line;
    rule.x = 0;
    rule.y = 10.7;
    rule.width = pageWidth;
    rule.height = 0;
    section.header.elements << rule;
    r.groups << section;

    r.detail.height = 4;
    for (const ReportColumn& c : reportColumns()) {
        Element cell = textElement(TextSource::Field, c.field, c.x, 0.3, c.width, 3.5, 7);
        // Each detail row shows either the five columns (Vazia 0) or the Aviso text (Vazia 1).
        // laidOut sets Vazia to 1 only on the single row it adds for an empty list.
        cell.visibleWhen = QStringLiteral("Vazia = 0");
        r.detail.elements << cell;
    }
    Element none =
        textElement(TextSource::Field, QStringLiteral("Aviso"), 0, 0.3, pageWidth, 3.5, 7);
    none.font.italic = true;
    none.visibleWhen = QStringLiteral("Vazia = 1");
    r.detail.elements << none;

    r.pageFooter.height = 6;
    r.pageFooter.elements << textElement(
        TextSource::Expression, QStringLiteral("'Página ' + [Page] + ' de ' + [PageCount]"), 0, 2,
        pageWidth, 3.5, 7, false, HAlign::Right);
    return r;
}

LaidOutReport GapReport::laidOut(const GapReportContent& content, const QSqlRecord& libraryProfile,
                                 const LayoutOptions& options) {
    // The field names are in the same order as each row's values below. Lista, ListaTitulo, Total
    // and Vazia repeat on every row of a list.
    const QStringList fields{QStringLiteral("Lista"),       QStringLiteral("ListaTitulo"),
                             QStringLiteral("Total"),       QStringLiteral("Vazia"),
                             QStringLiteral("Aviso"),       QStringLiteral("CodigoTombo"),
                             QStringLiteral("Titulo"),      QStringLiteral("CodigoHierarquico"),
                             QStringLiteral("localizacao"), QStringLiteral("situacao")};
    QList<QVariantList> rows;
    for (const GapListInfo& list : lists()) {
        const QList<FoundCopy>& copies = content.list(list.list);
        // The enum value is the group key, so a section's rows share it and sections print in
        // GapList order.
        const int order = int(list.list);
        const int count = int(copies.size());
        if (copies.isEmpty()) {
            // An empty list still prints its heading, so the reader sees it was checked.
            const bool applies =
                list.list != GapList::OtherLocation || !content.locationName.isEmpty();
            rows.append(QVariantList{
                order, list.title, count, 1,
                applies ? QStringLiteral("Nenhum registro.")
                        : QStringLiteral("Inventário de toda a biblioteca: não se aplica."),
                QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
            continue;
        }
        // Every row of a list carries the list's size. For example, 3 copies give three rows, each
        // with Total 3.
        for (const FoundCopy& c : copies)
            rows.append(QVariantList{order, list.title, count, 0, QVariant(), c.CodigoTombo,
                                     c.Titulo, c.CodigoHierarquico, c.localizacao, c.situacao});
    }
    Report r = layout();
    // Fills the empty third header line, which layout named Inventario.
    r.findElement(QStringLiteral("Inventario"))->text = headingText(content);
    // The library profile record goes in alongside the Diferencas data set built above.
    const ReportData data = libraryReportData(
        libraryProfile, DataSet(QStringLiteral("Diferencas"), fields, std::move(rows)));
    return layoutReport(r, data, options);
}

QList<WorkbookSheet> GapReport::sheets(const GapReportContent& content) {
    QList<WorkbookSheet> sheets;
    // Every list gets a tab named by its sheet text, even an empty list. Each tab uses the same
    // captions as the grid of found copies.
    for (const GapListInfo& list : lists())
        sheets.append(
            {list.sheet, FoundCopies::captions(), FoundCopies::sheetRows(content.list(list.list))});
    return sheets;
}

} // namespace nuvo
