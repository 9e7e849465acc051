/*
 * Implements the computed parts of the report model: fonts built from their specs, page sizes as
 * laid out, column widths, element lookup by name and comparison of nested reports.
 */
#include "reports/engine/report.h"

#include <QtGlobal>

namespace nuvo::report {

namespace {

// Layouts name the narrow face common on the desks' systems; where it is missing, the condensed
// face of the free fonts keeps receipts about as wide as they were designed.
void registerSubstitutes() {
    // A function-local static runs the substitution once, on the first font built, however many
    // fonts follow.
    static const bool done = [] {
        QFont::insertSubstitution(QStringLiteral("Arial Narrow"),
                                  QStringLiteral("DejaVu Sans Condensed"));
        return true;
    }();
    Q_UNUSED(done);
}

// One body serves both the const and the non-const lookup. The fixed bands are searched first in
// this order, then each group's header and footer in list order, and the first match is returned.
template <typename R, typename E> E* findIn(R& report, const QString& name) {
    for (auto* band : {&report.title, &report.pageHeader, &report.columnHeader, &report.detail,
                       &report.summary, &report.pageFooter}) {
        for (auto& element : band->elements)
            if (element.name == name)
                return &element;
    }
    for (auto& group : report.groups) {
        for (auto* band : {&group.header, &group.footer})
            for (auto& element : band->elements)
                if (element.name == name)
                    return &element;
    }
    return nullptr;
}

} // namespace

NestedReport::NestedReport(const Report& report)
    : m_report(std::make_shared<const Report>(report)) {}

bool NestedReport::operator==(const NestedReport& other) const {
    // Two empty ones are equal, and an empty one never equals a filled one; otherwise the reports
    // are compared by value.
    if (!m_report || !other.m_report)
        return !m_report && !other.m_report;
    return *m_report == *other.m_report;
}

QFont FontSpec::toFont() const {
    registerSubstitutes();
    QFont font(family);
    font.setPointSizeF(size);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

double PageSetup::width() const {
    return orientation == Orientation::Landscape ? paperHeight : paperWidth;
}

double PageSetup::height() const {
    return orientation == Orientation::Landscape ? paperWidth : paperHeight;
}

double PageSetup::effectiveColumnWidth() const {
    if (columnWidth > 0)
        return columnWidth;
    // Columns below 1 count as 1. Example: an A4 portrait page with 10 mm margins has a body 190
    // wide, so 3 columns 5 apart get (190 - 10) / 3 = 60 each.
    const int count = qMax(1, columns);
    return (bodyWidth() - columnSpacing * (count - 1)) / count;
}

Element* Report::findElement(const QString& name) {
    return findIn<Report, Element>(*this, name);
}

const Element* Report::findElement(const QString& name) const {
    return findIn<const Report, const Element>(*this, name);
}

} // namespace nuvo::report
