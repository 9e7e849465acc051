/*
 * Reads the titles a listing filter selects and turns them into a laid-out, numbered list of
 * references. readTitles runs one statement for the titles, then four more that fetch authors,
 * responsibilities, places and publishers for the whole selection at once, handing rows to each
 * title through a key-to-data hash; the author and title orders are then sorted in memory. report
 * builds the fixed page layout, data numbers the titles and renders each reference as rich text,
 * and layout hands both to the report engine.
 */
#include "reports/listing/collection_listing.h"

#include "common/text_routines.h"
#include "reports/engine/element_builders.h"

#include <QHash>
#include <algorithm>

namespace nuvo::report {

namespace {

// The titles a filter selects, as the tail of a statement ("from ... where ...").
QString selectedTitles(const ListingFilter& filter, Params& params) {
    // Only the area pattern is always bound; the volume and location subqueries and their
    // parameters join only when the filter sets them, so one Params object serves every statement
    // built from this tail.
    QString sql =
        QStringLiteral("from bib_titulo t, bib_area ar where t.CodigoArea = ar.CodigoArea "
                       "and ar.CodigoHierarquico like :area and t.CodigoTipoTitulo = 1");
    params.insert(QStringLiteral("area"), filter.areaPattern);
    if (filter.volumePattern) {
        sql += QStringLiteral(" and t.CodigoTitulo in (select ev.CodigoTitulo from bib_exemplar "
                              "ev where ev.Volume like :p_volume)");
        params.insert(QStringLiteral("p_volume"), *filter.volumePattern);
    }
    if (filter.location) {
        sql += QStringLiteral(" and t.CodigoTitulo in (select el.CodigoTitulo from bib_exemplar "
                              "el where el.CodigoLocalizacao = :p_localizacao)");
        params.insert(QStringLiteral("p_localizacao"), *filter.location);
    }
    return sql;
}

// The key order is the statement's; the author and title orders are worked out once every
// title's authors are read (sortByKeys).
QString orderBy(ListingOrder order) {
    // Author and Title orders also read in key order here, which becomes the final order for
    // titles the in-memory sort finds equal.
    return order == ListingOrder::CodeDescending ? QStringLiteral("t.CodigoTitulo desc")
                                                 : QStringLiteral("t.CodigoTitulo");
}

// A text the listing sorts by, or nothing when the title has none: missing texts come first.
int compareOptional(const QVariant& a, const QVariant& b) {
    // A null sorts first: a null and b set gives 0 - 1 = -1; both null gives 0, so the next key
    // decides.
    if (a.isNull() || b.isNull())
        return int(b.isNull()) - int(a.isNull());
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

// The author and title orders sort on the accent-free search keys of the names and titles, so
// "Água" and "Ética" come before "Zoologia" whatever the database's collation: the first author
// (titles without one first), then the title, edition, volume and year.
void sortByKeys(QList<ListedTitle>& titles, const QHash<int, QVariant>& volumes,
                ListingOrder order) {
    struct Keyed {
        QVariant author;
        QString title;
        ListedTitle listed;
    };
    QList<Keyed> keyed;
    keyed.reserve(titles.size());
    for (ListedTitle& t : titles) {
        const QStringList& authors = t.reference.authors;
        // The author key is filled only for the Author order; under Title it is null for every
        // title, so comparison falls through to the title key. Each title is moved out, which is
        // why `titles` is refilled afterwards.
        keyed << Keyed{order == ListingOrder::Author && !authors.isEmpty()
                           ? QVariant(NormalizeText(authors.first()))
                           : QVariant(),
                       NormalizeText(t.reference.title), std::move(t)};
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        const TitleReferenceData& x = a.listed.reference;
        const TitleReferenceData& y = b.listed.reference;
        // The first non-zero comparison decides; the last one compares the stored titles as read,
        // for two titles whose normalised keys are equal.
        for (const int c : {compareOptional(a.author, b.author), a.title.compare(b.title),
                            compareOptional(x.edition, y.edition),
                            compareOptional(volumes.value(a.listed.CodigoTitulo),
                                            volumes.value(b.listed.CodigoTitulo)),
                            compareOptional(x.year, y.year), x.title.compare(y.title)})
            if (c != 0)
                return c < 0;
        // Equal on every key: returning false lets the stable sort keep the statement's key order.
        return false;
    });
    titles.clear();
    // Refilled from the moved entries in their sorted order.
    for (Keyed& k : keyed)
        titles << std::move(k.listed);
}

// Runs a statement over the selected titles whose first column is the title's key and hands
// each row to `add` with the title it belongs to.
template <typename Add>
void readLists(Database& db, const QString& sql, const Params& params,
               QHash<int, TitleReferenceData*>& byTitle, Add add) {
    // Rows whose key is not in byTitle are skipped, since value() gives nullptr for a missing key.
    QSqlQuery q = db.exec(sql, params);
    while (q.next())
        if (TitleReferenceData* data = byTitle.value(q.value(0).toInt()))
            add(*data, q);
}

} // namespace

QList<ListedTitle> CollectionListing::readTitles(Database& db, const ListingFilter& filter) {
    Params params;
    const QString from = selectedTitles(filter, params);
    // The same tail becomes a subquery, so each list statement covers exactly the titles read and
    // reuses the same bound parameters.
    const QString inSelection =
        QStringLiteral(" in (select t.CodigoTitulo ") + from + QLatin1Char(')');

    QList<ListedTitle> titles;
    QHash<int, QVariant> volumes;
    QSqlQuery q = db.exec(QStringLiteral("select t.CodigoTitulo, rtrim(t.Titulo) as titulo, "
                                         "t.Volume, t.NumeroEdicao, t.AnoEdicao ") +
                              from + QStringLiteral(" order by ") + orderBy(filter.order),
                          params);
    while (q.next()) {
        ListedTitle title;
        title.CodigoTitulo = q.value(0).toInt();
        title.reference.title = q.value(1).toString();
        // Edition and year stay QVariant so a null still means not recorded when the reference and
        // the sort look at them.
        title.reference.edition = q.value(3);
        title.reference.year = q.value(4);
        // The volume is kept aside only as a sort key; it never appears in the reference.
        volumes.insert(title.CodigoTitulo, q.value(2));
        titles << title;
    }
    // With no titles the four list statements are not run.
    if (titles.isEmpty())
        return titles;

    // The pointers into `titles` stay valid because the list is not resized until sortByKeys,
    // after the last read.
    QHash<int, TitleReferenceData*> byTitle;
    byTitle.reserve(titles.size());
    for (ListedTitle& title : titles)
        byTitle.insert(title.CodigoTitulo, &title.reference);

    // Ordering by title and contador appends each title's authors in their stored order, which is
    // the order the reference prints them.
    readLists(db,
              QStringLiteral("select aut.CodigoTitulo, au.Nome from bib_autortitulo aut, "
                             "bib_autor au where au.CodigoAutor = aut.CodigoAutor and "
                             "aut.CodigoTitulo") +
                  inSelection + QStringLiteral(" order by aut.CodigoTitulo, aut.contador"),
              params, byTitle, [](TitleReferenceData& data, QSqlQuery& row) {
                  data.authors << row.value(1).toString();
              });
    // Each row carries the kind's short description and the person's name, matched later against
    // the fixed list of kinds.
    readLists(db,
              QStringLiteral("select rt.CodigoTitulo, tr.DescricaoReduzida, r.Nome from "
                             "bib_resptitulo rt, bib_resp r, bib_tiporesp tr where r.CodigoResp = "
                             "rt.CodigoResp and tr.CodigoTipoResp = rt.CodigoTipoResp and "
                             "rt.CodigoTitulo") +
                  inSelection + QStringLiteral(" order by rt.CodigoTitulo, rt.contador"),
              params, byTitle, [](TitleReferenceData& data, QSqlQuery& row) {
                  data.responsibilities
                      << ResponsibilityEntry{row.value(1).toString(), row.value(2).toString()};
              });
    readLists(db,
              QStringLiteral("select lt.CodigoTitulo, rtrim(le.Descricao) from "
                             "bib_localedicaotitulo lt, bib_localedicao le where "
                             "le.CodigoLocalEdicao = lt.CodigoLocalEdicao and lt.CodigoTitulo") +
                  inSelection + QStringLiteral(" order by lt.CodigoTitulo, lt.contador"),
              params, byTitle, [](TitleReferenceData& data, QSqlQuery& row) {
                  data.places << row.value(1).toString();
              });
    readLists(db,
              QStringLiteral("select et.CodigoTitulo, rtrim(e.Nome) from bib_editoratitulo et, "
                             "bib_editora e where e.CodigoEditora = et.CodigoEditora and "
                             "et.CodigoTitulo") +
                  inSelection + QStringLiteral(" order by et.CodigoTitulo, et.contador"),
              params, byTitle, [](TitleReferenceData& data, QSqlQuery& row) {
                  data.publishers << row.value(1).toString();
              });
    // The code orders need no sort: the statement already returned them in order.
    if (filter.order == ListingOrder::Author || filter.order == ListingOrder::Title)
        sortByKeys(titles, volumes, filter.order);
    return titles;
}

Report CollectionListing::report(const ListingHeadings& headings) {
    Report report;
    report.name = QStringLiteral("Listagem do Acervo");
    report.page.margins = {10, 10, 14, 11};
    // The full body width, used by the heading lines and the footer so their centre and right
    // alignment span the page.
    const double width = report.page.bodyWidth();

    const FontSpec heading{QStringLiteral("Arial"), 10, true};
    report.pageHeader.height = 11;
    Element line1 = textElement(headings.line1, heading, 0, 0, width, 5);
    line1.align = HAlign::Center;
    Element line2 = textElement(headings.line2, heading, 0, 5, width, 5);
    line2.align = HAlign::Center;
    report.pageHeader.elements << line1 << line2;

    report.detail.height = 5;
    // The number column is 10 wide at the left edge; the reference starts right after it.
    Element number =
        textElement(QStringLiteral("Numero"), {QStringLiteral("Courier New"), 11}, 0, 0, 10, 5);
    number.source = TextSource::Field;
    number.format = QStringLiteral("#'.'");
    Element reference = textElement(QStringLiteral("Referencia"),
                                    {QStringLiteral("Courier New"), 10}, 10, 0, 175, 5);
    // Rich text so the escaped HTML from richText keeps its hanging indent, and stretch lets the
    // row grow to as many lines as the reference needs.
    reference.kind = ElementKind::RichText;
    reference.source = TextSource::Field;
    reference.stretch = true;
    report.detail.elements << number << reference;

    // One reference never splits across pages, and a small gap follows each.
    Group group;
    group.name = QStringLiteral("Titulo");
    // Every row has its own CodigoTitulo, so each group holds exactly one reference.
    group.key = QStringLiteral("CodigoTitulo");
    group.keepTogether = true;
    group.footer.height = 1.6;
    report.groups << group;

    report.pageFooter.height = 4;
    Element footer = textElement(QStringLiteral("Format([Date], 'dd/mm/yyyy') + '   Página ' + "
                                                "[Page] + ' de ' + [PageCount]"),
                                 {QStringLiteral("Arial"), 6, true}, 0, 1, width, 3);
    // An expression, so date and page counts are worked out by the engine as each page is laid
    // out.
    footer.source = TextSource::Expression;
    footer.align = HAlign::Right;
    report.pageFooter.elements << footer;
    return report;
}

DataSet CollectionListing::data(const QList<ListedTitle>& titles, const QLocale& locale) {
    QList<QVariantList> rows;
    rows.reserve(titles.size());
    int number = 0;
    // Numbers run from 1 in the list's final order, so the printed number is the position, not the
    // title's code.
    for (const ListedTitle& title : titles)
        rows << QVariantList{title.CodigoTitulo, ++number,
                             abntReference(title.reference, locale).richText()};
    return DataSet(
        QStringLiteral("Listagem"),
        {QStringLiteral("CodigoTitulo"), QStringLiteral("Numero"), QStringLiteral("Referencia")},
        std::move(rows));
}

LaidOutReport CollectionListing::layout(const QList<ListedTitle>& titles,
                                        const ListingHeadings& headings,
                                        const LayoutOptions& options) {
    // The data set's name and columns must match the fields the report reads: Numero, Referencia
    // and the group key CodigoTitulo.
    return layoutReport(report(headings), ReportData(data(titles, options.locale)), options);
}

} // namespace nuvo::report
