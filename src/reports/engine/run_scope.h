#pragma once

#include "reports/engine/data_source.h"
#include "reports/engine/expression.h"
#include "reports/engine/layout.h"
#include "reports/engine/report.h"

#include <QHash>
#include <QList>

namespace nuvo::report {

// The state of one run of a report that expressions and elements read: the current row of the
// main data, the page number and count, the running aggregates.
class RunScope : public ExpressionScope {
public:
    RunScope(const Report& report, const ReportData& data, const LayoutOptions& options);

    QVariant fieldValue(const QString& source, const QString& field) const override;
    QVariant variable(const QString& name) const override;
    QLocale locale() const override { return m_options.locale; }

    const ReportData& data() const { return m_data; }
    const LayoutOptions& options() const { return m_options; }

    // Rows the detail band prints for: the main rows, or one when there is no main data.
    int rowCount() const;
    int row() const { return m_row; }
    void setRow(int row) { m_row = row; }
    void setPage(int page) { m_page = page; }
    void setPageCount(int count) { m_pageCount = count; }

    QVariant evaluate(const QString& expression) const;
    // An empty condition holds.
    bool holds(const QString& condition) const;
    // What an element shows before formatting: its aggregate, or its text, field or expression.
    QVariant value(const Element& element) const;

    // Restarts the aggregates reset by that group; an empty name restarts them all.
    void restartAggregates(const QString& group);
    // Adds the current row to every aggregate.
    void accumulate();

private:
    struct Total {
        double sum = 0;
        qlonglong count = 0;
        bool whole = true;
        QVariant minimum;
        QVariant maximum;
    };

    QVariant sourceValue(const Element& element) const;
    QVariant totalValue(const Element& element, const Total& total) const;

    const ReportData& m_data;
    LayoutOptions m_options;
    int m_row = 0;
    int m_page = 1;
    int m_pageCount = 0;
    mutable QHash<QString, Expression> m_compiled;
    QList<const Element*> m_aggregated;
    QHash<const Element*, Total> m_totals;
};

} // namespace nuvo::report
