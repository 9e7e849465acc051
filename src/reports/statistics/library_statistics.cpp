/*
 * Reads the library's general statistics into four named data sets (material types, knowledge
 * areas, copy locations and movement over periods) and describes one Letter report that prints
 * each as a framed sub-report section. read runs the queries, report builds the layout, and layout
 * joins them through ReportData for the engine. Each section's source name must equal the name
 * given to its data set in read, and its column fields must equal the query's column names. The
 * movement figures come from one aggregate query per table, each filling eight period columns in a
 * single pass.
 */
#include "reports/statistics/library_statistics.h"

#include "common/text_routines.h"
#include "reports/statistics/library_page_header.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace nuvo::report {

namespace {

// The inner join drops types with no titles; the left join with coalesce gives 0 copies per loan
// type for types whose titles have no copies. Copies with TipoEmprestimo 1, 2 and 3 are counted
// into the three columns; other values count in none.
const QString byTypeSql = QStringLiteral(
    "select tt.CodigoTipoTitulo, tt.Descricao as tipo, tc.titulos, tc.exemplares, "
    "coalesce(ec.emp_normal, 0) as emp_normal, coalesce(ec.cons_local, 0) as cons_local, "
    "coalesce(ec.nao_permitir, 0) as nao_permitir "
    "from bib_tipotitulo tt "
    "join (select CodigoTipoTitulo, count(*) as titulos, sum(TotalExemplares) as exemplares "
    "from bib_titulo group by CodigoTipoTitulo) tc on tc.CodigoTipoTitulo = tt.CodigoTipoTitulo "
    "left join (select t.CodigoTipoTitulo, "
    "sum(case when e.TipoEmprestimo = 1 then 1 else 0 end) as emp_normal, "
    "sum(case when e.TipoEmprestimo = 2 then 1 else 0 end) as cons_local, "
    "sum(case when e.TipoEmprestimo = 3 then 1 else 0 end) as nao_permitir "
    "from bib_exemplar e, bib_titulo t where e.CodigoTitulo = t.CodigoTitulo "
    "group by t.CodigoTipoTitulo) ec on ec.CodigoTipoTitulo = tt.CodigoTipoTitulo "
    "order by tt.Descricao");

// The main classes of the decimal classification; class 4 is vacant and has no name.
const QString byAreaSql = QStringLiteral(
    "select substr(a.CodigoHierarquico, 1, 1) as Codigo, "
    "(case substr(a.CodigoHierarquico, 1, 1) "
    "when '0' then 'Generalidades' "
    "when '1' then 'Filosofia - Psicologia' "
    "when '2' then 'Religião - Teologia' "
    "when '3' then 'Ciências Sociais - Educação - Direito' "
    "when '5' then 'Ciências naturais - Matemática' "
    "when '6' then 'Ciências Aplicadas - Tecnologia' "
    "when '7' then 'Arte - Desporto' "
    "when '8' then 'Língua - Linguística - Literatura' "
    "when '9' then 'Geografia - Biografia - História' "
    "end) as AreadoConhecimento, count(*) as titulos "
    "from bib_titulo t, bib_area a where t.CodigoArea = a.CodigoArea "
    "and substr(a.CodigoHierarquico, 1, 1) in ('0', '1', '2', '3', '4', '5', '6', '7', '8', '9') "
    "group by substr(a.CodigoHierarquico, 1, 1) order by substr(a.CodigoHierarquico, 1, 1)");

// Only locations holding at least one copy appear; the count column keeps the name COLUMN1, which
// the report's section refers to.
const QString byLocationSql = QStringLiteral(
    "select l.Descricao as descricao, count(*) as COLUMN1 from bib_localizacao l, bib_exemplar e "
    "where e.CodigoLocalizacao = l.CodigoLocalizacao group by l.Descricao order by l.Descricao");

// The rows in the alphabetical order of a text field with accents aside ("Áudio" before "Livro"),
// whatever the database's collation: on the field's accent-free search key.
DataSet sortedByName(const DataSet& set, const QString& field) {
    // Keys are computed once per row so the comparison does not normalise on every call.
    QStringList keys;
    for (int row = 0; row < set.rowCount(); ++row)
        keys << NormalizeText(set.value(row, field).toString());
    QList<int> order(set.rowCount());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = keys[a].compare(keys[b]);
        // Rows whose keys tie, such as "Audio" and "Áudio", are ordered by their raw text, so the
        // result does not depend on the database; the stable sort keeps equal texts in query
        // order.
        return c != 0 ? c < 0 : set.value(a, field).toString() < set.value(b, field).toString();
    });
    QList<QVariantList> rows;
    for (int row : order) {
        QVariantList values;
        for (int column = 0; column < set.fields().size(); ++column)
            values << set.value(row, column);
        rows << values;
    }
    // Same name and fields as the input, so the report still finds the set by its name.
    return DataSet(set.name(), set.fields(), std::move(rows));
}

// Days back for periods 0 to 6; period 7 is the current calendar year.
constexpr std::array movementDays{7, 15, 30, 90, 180, 365, 730};

// One pass over a table counting (and summing) the rows of each period: "n0".."n6" since each
// day count, "n7" within the current year.
QString periodCounts(const QString& column, const QString& table, const QString& summed = {}) {
    QStringList parts;
    const auto add = [&](const QString& condition, int period) {
        parts << QStringLiteral("sum(case when %1 then 1 else 0 end) as n%2")
                     .arg(condition)
                     .arg(period);
        if (!summed.isEmpty())
            parts << QStringLiteral("sum(case when %1 then %2 else 0 end) as v%3")
                         .arg(condition, summed)
                         .arg(period);
    };
    for (int i = 0; i < int(movementDays.size()); ++i)
        add(QStringLiteral("%1 > :since%2").arg(column).arg(i), i);
    add(QStringLiteral("%1 >= :yearStart and %1 < :nextYear").arg(column),
        int(movementDays.size()));
    return QStringLiteral("select ") + parts.join(QLatin1String(", ")) + QStringLiteral(" from ") +
           table;
}

DataSet movement(Database& db, const QDateTime& now) {
    Params params;
    for (int i = 0; i < int(movementDays.size()); ++i)
        params.insert(QStringLiteral("since%1").arg(i), now.addDays(-movementDays[size_t(i)]));
    const QDate firstDay(now.date().year(), 1, 1);
    params.insert(QStringLiteral("yearStart"), QDateTime(firstDay, QTime(0, 0)));
    // The year is the half-open span from 1 January at midnight to the next 1 January, so the last
    // moment of the year is counted and the next year's first is not.
    params.insert(QStringLiteral("nextYear"), QDateTime(firstDay.addYears(1), QTime(0, 0)));

    // Every query built by periodCounts uses all nine parameters, so one map serves all four.
    QSqlQuery loans = db.exec(
        periodCounts(QStringLiteral("DataRetirada"), QStringLiteral("bib_retirada")), params);
    QSqlQuery renewals = db.exec(
        periodCounts(QStringLiteral("DataRenovacao"), QStringLiteral("bib_renovacao")), params);
    QSqlQuery fines =
        db.exec(periodCounts(QStringLiteral("DataPagamento"), QStringLiteral("bib_retirada"),
                             QStringLiteral("ValorMulta - ValorDesconto")),
                params);
    QSqlQuery copies = db.exec(
        periodCounts(QStringLiteral("DataRegistro"), QStringLiteral("bib_exemplar")), params);
    loans.next();
    renewals.next();
    fines.next();
    // Each aggregate query yields exactly one row; next() moves onto it before values are read.
    copies.next();

    QList<QVariantList> rows;
    const auto count = [](QSqlQuery& q, int period) {
        // A sum over no matching rows is SQL null, which reads as 0.
        return q.value(QStringLiteral("n%1").arg(period)).toLongLong();
    };
    // Eight rows: one per day count, then the current year.
    for (int period = 0; period <= int(movementDays.size()); ++period) {
        const QString label = period < int(movementDays.size())
                                  ? QStringLiteral("em %1 dias").arg(movementDays[size_t(period)])
                                  : QStringLiteral("no ano atual");
        rows << QVariantList{label,
                             count(loans, period),
                             count(renewals, period),
                             count(fines, period),
                             fines.value(QStringLiteral("v%1").arg(period)).toDouble(),
                             count(copies, period)};
    }
    return DataSet(QStringLiteral("Movimento"),
                   {QStringLiteral("prazo"), QStringLiteral("retirada"),
                    QStringLiteral("renovacao"), QStringLiteral("multas"),
                    QStringLiteral("valor_multa"), QStringLiteral("novos_cadastros")},
                   std::move(rows));
}

// A column of a statistics section: the field, its caption, its share of the width and, for
// figures, their format (right-aligned).
struct SectionColumn {
    // Field names a column of the section's data set.
    QString field;
    QString caption;
    // A relative weight: the section's width is split in proportion to the shares.
    double share;
    // Empty means text, left-aligned; any format marks a right-aligned figure and, in sections
    // with totals, a summed one.
    QString format;
};

// Heights in millimetres of a section's title, caption row and each data row.
constexpr double titleHeight = 5;
constexpr double captionHeight = 4;
constexpr double rowHeight = 3.6;
const QColor shade(0xD9, 0xD9, 0xD9);

Element cell(double x, double width, double height) {
    Element box;
    box.kind = ElementKind::Rectangle;
    box.x = x;
    box.width = width;
    box.height = height;
    box.lineWidth = 0.1;
    return box;
}

Element cellText(const QString& text, TextSource source, const FontSpec& font, double x,
                 double width, double height, bool figure) {
    // The text is inset 0.8 mm from each side and 0.4 mm from top and bottom of its box.
    Element e = textElement(text, font, x + 0.8, 0.4, width - 1.6, height - 0.8);
    e.source = source;
    e.align = figure ? HAlign::Right : HAlign::Left;
    return e;
}

// A framed section over one data set: a shaded title box, column captions, a ruled row per
// record and, when asked, a closing "TOTAL:" row summing every figure.
Element section(const QString& source, const QString& caption, const QList<SectionColumn>& columns,
                double x, double y, double width, bool totals) {
    // The section is a whole nested report: title band, column header, one detail band per record
    // and an optional summary band.
    Report inner;
    inner.title.height = titleHeight;
    Element box = cell(0, width, titleHeight);
    box.background = shade;
    inner.title.elements << box;
    Element heading = textElement(caption, {QStringLiteral("Arial"), 7, true}, 1, 0.8, width - 2,
                                  titleHeight - 1.2);
    heading.align = HAlign::Center;
    inner.title.elements << heading;

    double total = 0;
    for (const SectionColumn& column : columns)
        total += column.share;
    const FontSpec captionFont{QStringLiteral("Arial"), 6, true};
    const FontSpec figureFont{QStringLiteral("Arial"), 7};
    const FontSpec totalFont{QStringLiteral("Arial"), 7, true};
    inner.columnHeader.height = captionHeight;
    inner.detail.height = rowHeight;
    if (totals)
        inner.summary.height = rowHeight;
    double at = 0;
    for (int i = 0; i < columns.size(); ++i) {
        const SectionColumn& column = columns[i];
        // Example: shares 0.6, 5 and 1.4 over 100 mm give columns of about 8.6, 71.4 and 20 mm.
        const double w = width * column.share / total;
        const bool figure = !column.format.isEmpty();
        inner.columnHeader.elements << cell(at, w, captionHeight)
                                    << cellText(column.caption, TextSource::Static, captionFont, at,
                                                w, captionHeight, figure);
        Element value =
            cellText(column.field, TextSource::Field, figureFont, at, w, rowHeight, figure);
        value.format = column.format;
        inner.detail.elements << cell(at, w, rowHeight) << value;
        if (totals) {
            inner.summary.elements << cell(at, w, rowHeight);
            if (figure) {
                Element sum =
                    cellText(column.field, TextSource::Field, totalFont, at, w, rowHeight, true);
                sum.aggregate = Aggregate::Sum;
                sum.format = column.format;
                inner.summary.elements << sum;
            } else if (i == 1) {
                inner.summary.elements << cellText(QStringLiteral("TOTAL:"), TextSource::Static,
                                                   totalFont, at, w, rowHeight, false);
            }
        }
        at += w;
    }

    Element element;
    element.kind = ElementKind::SubReport;
    // The element's text names the data set the nested report runs over.
    element.text = source;
    element.subreport = NestedReport(inner);
    element.x = x;
    element.y = y;
    element.width = width;
    // The element starts with only the title's height.
    element.height = titleHeight;
    return element;
}

} // namespace

StatisticsFigures LibraryStatistics::read(Database& db, const QDateTime& now) {
    // Areas need no resorting: the query already orders them by class digit.
    return {sortedByName(DataSet::fromQuery(db, QStringLiteral("Tipos"), byTypeSql),
                         QStringLiteral("tipo")),
            DataSet::fromQuery(db, QStringLiteral("Areas"), byAreaSql),
            sortedByName(DataSet::fromQuery(db, QStringLiteral("Localizacoes"), byLocationSql),
                         QStringLiteral("descricao")),
            movement(db, now)};
}

Report LibraryStatistics::report(const QSqlRecord& profile) {
    Report report = libraryLetterReport(QStringLiteral("Estatística"), profile,
                                        QStringLiteral("E S T A T Í S T I C A  G E R A L"));
    const double width = report.page.bodyWidth();

    const QString figures = QStringLiteral("#,0");
    // Two side-by-side halves with 4 mm between them. Example: a 190 mm body gives halves of 93
    // mm, the right one starting at 97 mm.
    const double half = (width - 4) / 2;
    // Each section grows with its rows; those below it move down as far as the taller of the
    // two sections side by side.
    report.title.height = 3 * titleHeight + 12;
    report.title.elements << section(
        QStringLiteral("Tipos"), QStringLiteral("COMPOSIÇÃO DO ACERVO POR TIPO DE MATERIAL"),
        {{QStringLiteral("CodigoTipoTitulo"), {}, 0.6, {}},
         {QStringLiteral("tipo"), QStringLiteral("Material"), 4, {}},
         {QStringLiteral("titulos"), QStringLiteral("Títulos"), 1.2, figures},
         {QStringLiteral("exemplares"), QStringLiteral("Exemplares"), 1.2, figures},
         {QStringLiteral("emp_normal"), QStringLiteral("Emp. Normal"), 1.2, figures},
         {QStringLiteral("cons_local"), QStringLiteral("Cons. Local"), 1.2, figures},
         {QStringLiteral("nao_permitir"), QStringLiteral("Não Permitir"), 1.2, figures}},
        0, 0, width, true);
    report.title.elements << section(
        QStringLiteral("Areas"), QStringLiteral("TÍTULOS POR ÁREA DO CONHECIMENTO"),
        {{QStringLiteral("Codigo"), {}, 0.6, {}},
         {QStringLiteral("AreadoConhecimento"), QStringLiteral("Descrição"), 5, {}},
         {QStringLiteral("titulos"), QStringLiteral("Títulos"), 1.4, figures}},
        0, titleHeight + 4, half, false);
    report.title.elements << section(
        QStringLiteral("Localizacoes"), QStringLiteral("LOCALIZAÇÃO DOS EXEMPLARES"),
        {{QStringLiteral("descricao"), QStringLiteral("Localização"), 5.6, {}},
         {QStringLiteral("COLUMN1"), QStringLiteral("Exemplares"), 1.4, figures}},
        width - half, titleHeight + 4, half, false);
    report.title.elements << section(
        QStringLiteral("Movimento"), QStringLiteral("MOVIMENTAÇÃO DA BIBLIOTECA"),
        {{QStringLiteral("prazo"), {}, 2, {}},
         {QStringLiteral("retirada"), QStringLiteral("Empréstimos"), 1.4, figures},
         {QStringLiteral("renovacao"), QStringLiteral("Renovações"), 1.4, figures},
         {QStringLiteral("multas"), QStringLiteral("Multas"), 1.4, figures},
         {QStringLiteral("valor_multa"), QStringLiteral("Valor Rec. Multas"), 1.4,
          QStringLiteral("#,0.00;(#,0.00)")},
         {QStringLiteral("novos_cadastros"), QStringLiteral("Novos Exemplares"), 1.4, figures}},
        0, 2 * titleHeight + 8, width, false);
    return report;
}

LaidOutReport LibraryStatistics::layout(const StatisticsFigures& figures, const QSqlRecord& profile,
                                        const LayoutOptions& options) {
    ReportData data;
    data.addSource(figures.byType);
    data.addSource(figures.byArea);
    data.addSource(figures.byLocation);
    data.addSource(figures.movement);
    // The sources are added under their own names, which the sections' source texts must match.
    return layoutReport(report(profile), data, options);
}

} // namespace nuvo::report
