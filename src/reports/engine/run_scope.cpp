/*
 * Holds what one report run evaluates against: the current row, the page numbers and the running
 * totals of aggregated elements. The constructor gathers, once, every element with an aggregate
 * from the report bands and the group bands. restartAggregates and accumulate keep one Total per
 * element, keyed by the element's address. Field names are resolved through the main data set,
 * calculated fields and the other sources in a fixed order. Each distinct expression text is
 * parsed once and then cached.
 */
#include "reports/engine/run_scope.h"

#include "reports/engine/report_error.h"

namespace nuvo::report {

namespace {

// Stores addresses of the band's elements, which m_totals uses as keys, so the Report must stay in
// place while the scope is used.
void collectAggregated(const Band& band, QList<const Element*>& into) {
    for (const Element& element : band.elements)
        if (element.aggregate != Aggregate::None)
            into << &element;
}

bool lessThan(const QVariant& a, const QVariant& b) {
    // QVariant::compare gives Unordered for values it cannot order, for example a text against a
    // date. Then neither value counts as less, so the minimum and maximum keep the value they
    // hold.
    return QVariant::compare(a, b) == QPartialOrdering::Less;
}

} // namespace

RunScope::RunScope(const Report& report, const ReportData& data, const LayoutOptions& options)
    : m_data(data), m_options(options) {
    for (const Band* band : {&report.title, &report.pageHeader, &report.columnHeader,
                             &report.detail, &report.summary, &report.pageFooter})
        collectAggregated(*band, m_aggregated);
    for (const Group& group : report.groups) {
        collectAggregated(group.header, m_aggregated);
        collectAggregated(group.footer, m_aggregated);
    }
}

int RunScope::rowCount() const {
    // With no main data the detail band still prints once.
    return m_data.hasMain() ? m_data.main().rowCount() : 1;
}

QVariant RunScope::fieldValue(const QString& source, const QString& field) const {
    const DataSet& main = m_data.main();
    // A bare name is tried in order: the main columns at the current row, then a calculated field
    // over that row, then the first other source that has it, read at row 0.
    if (source.isEmpty()) {
        if (m_data.hasMain() && main.hasField(field))
            return main.value(m_row, field);
        if (const ReportData::Calculated* calculate = m_data.calculated(field))
            return (*calculate)(DataRow{m_data.hasMain() ? &main : nullptr, m_row});
        for (const DataSet& set : m_data.sources())
            if (set.hasField(field))
                return set.value(0, field);
        throw ReportError(QStringLiteral("Campo não encontrado no relatório: %1").arg(field));
    }
    const DataSet* set = m_data.source(source);
    if (!set)
        throw ReportError(
            QStringLiteral("Fonte de dados não encontrada no relatório: %1").arg(source));
    // Only the main set follows the current row; any other source is read at row 0.
    const bool isMain = m_data.hasMain() && set == &main;
    if (!set->hasField(field)) {
        // Calculated fields are offered only under the main source's name.
        const ReportData::Calculated* calculate = isMain ? m_data.calculated(field) : nullptr;
        if (!calculate)
            throw ReportError(
                QStringLiteral("Campo não encontrado no relatório: %1.%2").arg(source, field));
        return (*calculate)(DataRow{set, m_row});
    }
    return set->value(isMain ? m_row : 0, field);
}

QVariant RunScope::variable(const QString& name) const {
    const QString key = name.toLower();
    if (key == QLatin1String("page"))
        return m_page;
    if (key == QLatin1String("pagecount"))
        return m_pageCount;
    if (key == QLatin1String("date"))
        return m_options.now.date();
    if (key == QLatin1String("time"))
        return m_options.now.time();
    if (key == QLatin1String("datetime"))
        return m_options.now;
    if (key == QLatin1String("line"))
        return m_row + 1;
    // Checked after the built-in names, so those names win over a report variable spelled the same
    // in any case.
    if (m_data.hasVariable(name))
        return m_data.variable(name);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    // "customer.name" splits only when "customer" names a source; otherwise the whole dotted text
    // is looked up as a bare field. dot > 0 leaves a leading dot unsplit.
    if (dot > 0 && m_data.source(name.left(dot)))
        return fieldValue(name.left(dot), name.mid(dot + 1));
    return fieldValue({}, name);
}

QVariant RunScope::evaluate(const QString& expression) const {
    auto it = m_compiled.find(expression);
    if (it == m_compiled.end())
        it = m_compiled.insert(expression, Expression::parse(expression));
    return it->evaluate(*this);
}

bool RunScope::holds(const QString& condition) const {
    // A blank or whitespace-only condition holds without being evaluated.
    return condition.trimmed().isEmpty() || isTrue(evaluate(condition));
}

QVariant RunScope::sourceValue(const Element& element) const {
    switch (element.source) {
    case TextSource::Static:
        return element.text;
    case TextSource::Field: {
        const qsizetype dot = element.text.indexOf(QLatin1Char('.'));
        return dot > 0 ? fieldValue(element.text.left(dot), element.text.mid(dot + 1))
                       : fieldValue({}, element.text);
    }
    case TextSource::Expression:
        // Falls through to the evaluate call below.
        break;
    }
    return evaluate(element.text);
}

QVariant RunScope::value(const Element& element) const {
    if (element.aggregate == Aggregate::None)
        return sourceValue(element);
    // An element never restarted or accumulated gets a default Total: count 0, sum 0 and null
    // minimum and maximum.
    return totalValue(element, m_totals.value(&element));
}

QVariant RunScope::totalValue(const Element& element, const Total& total) const {
    switch (element.aggregate) {
    case Aggregate::Sum:
        // Sums of whole values stay integers. For example, 2 + 3 gives qlonglong 5; adding 2.5
        // makes the result a double.
        return total.whole ? QVariant(qlonglong(total.sum)) : QVariant(total.sum);
    case Aggregate::Count:
        return total.count;
    case Aggregate::Average:
        // An average of no values is null.
        return total.count ? QVariant(total.sum / total.count) : QVariant();
    case Aggregate::Minimum:
        return total.minimum;
    case Aggregate::Maximum:
        return total.maximum;
    case Aggregate::None:
        break;
    }
    return {};
}

void RunScope::restartAggregates(const QString& group) {
    for (const Element* element : m_aggregated)
        if (group.isEmpty() || element->resetGroup == group)
            m_totals.insert(element, Total());
}

void RunScope::accumulate() {
    for (const Element* element : m_aggregated) {
        Total& total = m_totals[element];
        // A Count over static text or no text counts every row.
        const bool countsRows = element->aggregate == Aggregate::Count &&
                                (element->source == TextSource::Static || element->text.isEmpty());
        if (countsRows) {
            ++total.count;
            continue;
        }
        const QVariant v = sourceValue(*element);
        // Null values are skipped entirely, so Average divides only by the non-null values.
        if (v.isNull())
            continue;
        ++total.count;
        bool number = false;
        // A value that does not convert to a number still adds to count, minimum and maximum, but
        // not to sum.
        const double d = v.toDouble(&number);
        if (number) {
            total.sum += d;
            // Text that converts, such as "3", still marks the sum as not whole.
            total.whole = total.whole && v.typeId() != QMetaType::Double &&
                          v.typeId() != QMetaType::Float && v.typeId() != QMetaType::QString;
        }
        // A null minimum means no value yet, so the first value is taken.
        if (total.minimum.isNull() || lessThan(v, total.minimum))
            total.minimum = v;
        if (total.maximum.isNull() || lessThan(total.maximum, v))
            total.maximum = v;
    }
}

} // namespace nuvo::report
