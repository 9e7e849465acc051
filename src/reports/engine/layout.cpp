#include "reports/engine/layout.h"

#include "reports/engine/band_layout.h"
#include "reports/engine/run_scope.h"

namespace nuvo::report {

namespace {

// One pass over the data: pages are opened as bands fill them. Detail and group bands flow in
// the page's columns; the other bands span the body: page header, title (first page) and column
// header at the top of a page, summary after the last row, page footer at the bottom.
class Paginator {
public:
    Paginator(const Report& report, RunScope& scope)
        : m_report(report), m_page(report.page), m_scope(scope) {}

    QList<LaidOutPage> run() {
        m_scope.restartAggregates({});
        readKeys();
        m_scope.setRow(0);
        startPage();

        const int rows = m_scope.rowCount();
        const int groups = int(m_report.groups.size());
        for (int row = 0; row < rows; ++row) {
            const int level = breakLevel(row);
            if (row > 0 && level < groups) {
                m_scope.setRow(row - 1);
                for (int g = groups - 1; g >= level; --g)
                    placeFlowing(m_report.groups[g].footer);
            }
            m_scope.setRow(row);
            for (int g = level; g < groups; ++g)
                startGroup(g, row);
            m_scope.accumulate();
            placeFlowing(m_report.detail);
            m_lastRow = row;
        }
        if (rows > 0) {
            m_scope.setRow(rows - 1);
            for (int g = groups - 1; g >= 0; --g)
                placeFlowing(m_report.groups[g].footer);
        }
        placeSummary(m_report.summary);
        finishPage();
        return m_pages;
    }

private:
    void readKeys() {
        m_keys.clear();
        if (m_report.groups.isEmpty())
            return;
        for (int row = 0; row < m_scope.rowCount(); ++row) {
            m_scope.setRow(row);
            QVariantList keys;
            for (const Group& group : m_report.groups)
                keys << m_scope.evaluate(group.key);
            m_keys << keys;
        }
    }

    // The outermost group that starts at this row; the group count when none does.
    int breakLevel(int row) const {
        const int groups = int(m_report.groups.size());
        if (row == 0)
            return 0;
        for (int g = 0; g < groups; ++g)
            if (m_keys[row][g] != m_keys[row - 1][g])
                return g;
        return groups;
    }

    void startGroup(int g, int row) {
        const Group& group = m_report.groups[g];
        m_scope.restartAggregates(group.name);
        if (group.startNewPage && m_hasContent)
            newPage();
        if (group.keepTogether && m_hasContent) {
            const double needed = groupHeight(g, row);
            if (needed > m_bodyBottom - m_y && needed <= m_bodyBottom - m_flowStartOfPage)
                newPage();
        }
        placeFlowing(group.header);
    }

    double heightOf(const Band& band) const {
        return bandPrints(band, m_scope) ? buildBand(band, m_scope).height : 0;
    }

    // The height of group g from its first row to its footer, as it would print.
    double groupHeight(int g, int first) {
        const int groups = int(m_report.groups.size());
        const int rows = m_scope.rowCount();
        int end = first + 1;
        while (end < rows && breakLevel(end) > g)
            ++end;
        double height = 0;
        for (int row = first; row < end; ++row) {
            m_scope.setRow(row);
            const int level = row == first ? g : breakLevel(row);
            for (int h = level; h < groups; ++h)
                height += heightOf(m_report.groups[h].header);
            height += heightOf(m_report.detail);
            const int closing = row + 1 == end ? g : breakLevel(row + 1);
            for (int f = groups - 1; f >= closing; --f)
                height += heightOf(m_report.groups[f].footer);
        }
        m_scope.setRow(first);
        return height;
    }

    double footerSpace() const {
        const Band& footer = m_report.pageFooter;
        return footer.isEmpty() || !footer.visible ? 0 : footer.height;
    }

    // A new page with its page header.
    void openPage() {
        m_pages.append(LaidOutPage());
        m_scope.setPage(int(m_pages.size()));
        m_bodyBottom = m_page.height() - m_page.margins.bottom - footerSpace();
        m_lowest = m_page.margins.top;
        placeHeader(m_report.pageHeader);
    }

    // The page header, the title on the first page (carrying on over the pages after it when it
    // is taller than the first) and the column header.
    void startPage() {
        openPage();
        const double headers = m_lowest - m_page.margins.top;
        m_titleOnPage = false;
        if (m_pages.size() == 1 && bandPrints(m_report.title, m_scope)) {
            m_lowest = placeContinuing(buildBand(m_report.title, m_scope), m_lowest, false, [this] {
                finishPage();
                openPage();
                return m_lowest;
            });
            m_titleOnPage = true;
        }
        const double columnTop = m_lowest;
        placeHeader(m_report.columnHeader);
        // What a band has on a page holding nothing else.
        m_freshRoom = m_bodyBottom - m_page.margins.top - headers - (m_lowest - columnTop);
        m_flowStartOfPage = m_lowest;
        resetFlow();
        m_hasContent = false;
    }

    // Bands at the top of a page, one under the other, whatever their height.
    void placeHeader(const Band& band) {
        if (!bandPrints(band, m_scope))
            return;
        const BuiltBand built = buildBand(band, m_scope);
        place(built, m_page.margins.left, m_lowest);
        m_lowest += built.height;
    }

    // Whether a band that does not fit in the room left goes whole to a new page: when this page
    // holds something already and a new one has room for all of it.
    bool movesWhole(double height) const {
        return (m_hasContent || m_titleOnPage) && height <= m_freshRoom;
    }

    // Places a band across the body from `top`, carrying on over the pages `nextPage` opens
    // (it gives where the rest starts there) as long as the rest does not fit above the body's
    // bottom. A page is cut where no text, picture or symbol is cut through; a page holding
    // nothing else, without such a place, is cut at its end. Returns where the band ends.
    template <typename NextPage>
    double placeContinuing(BuiltBand built, double top, bool hasContent, NextPage nextPage) {
        // Less than this on a page is not worth a part of its own.
        constexpr double leastPart = 1;
        while (top + built.height > m_bodyBottom + 0.01) {
            std::optional<double> cut = cleanCut(built, m_bodyBottom - top);
            if (cut && *cut < leastPart)
                cut.reset();
            if (!cut && hasContent) {
                top = nextPage();
                hasContent = false;
                continue;
            }
            if (!cut)
                cut = m_bodyBottom - top;
            if (*cut < leastPart)
                break; // the headers leave no room: it runs off the page as it is
            BandParts parts = splitBand(built, *cut);
            place(parts.head, m_page.margins.left, top);
            top = nextPage();
            hasContent = false;
            built = std::move(parts.rest);
        }
        place(built, m_page.margins.left, top);
        return top + built.height;
    }

    void finishPage() {
        if (!bandPrints(m_report.pageFooter, m_scope))
            return;
        const int current = m_scope.row();
        m_scope.setRow(m_lastRow);
        const BuiltBand footer = buildBand(m_report.pageFooter, m_scope);
        m_scope.setRow(current);
        place(footer, m_page.margins.left, m_page.height() - m_page.margins.bottom - footer.height);
    }

    void newPage() {
        finishPage();
        startPage();
    }

    // Flowing bands start again under whatever was placed last, in the first column.
    void resetFlow() {
        m_flowTop = m_lowest;
        m_y = m_lowest;
        m_column = 0;
        m_rowHeight = 0;
    }

    void place(const BuiltBand& band, double x, double y) {
        LaidOutPage& page = m_pages.last();
        for (PlacedElement item : band.items) {
            item.rect.translate(x, y);
            page.items.append(item);
        }
    }

    // The summary: across the whole body, under everything placed so far.
    void placeSummary(const Band& band) {
        if (!bandPrints(band, m_scope))
            return;
        BuiltBand built = buildBand(band, m_scope);
        if (m_lowest + built.height > m_bodyBottom && movesWhole(built.height)) {
            newPage();
            built = buildBand(band, m_scope);
        }
        m_lowest =
            placeContinuing(std::move(built), m_lowest, m_hasContent || m_titleOnPage, [this] {
                newPage();
                return m_lowest;
            });
        m_hasContent = true;
        resetFlow();
    }

    // Detail and group bands: down the column, or across the columns row by row.
    void placeFlowing(const Band& band) {
        if (!bandPrints(band, m_scope))
            return;
        BuiltBand built = buildBand(band, m_scope);
        const int columns = qMax(1, m_page.columns);
        const bool across = m_page.columnOrder == ColumnOrder::AcrossThenDown || columns == 1;
        if (across) {
            if (m_column == 0 && m_y + built.height > m_bodyBottom &&
                (columns > 1 ? m_hasContent : movesWhole(built.height))) {
                newPage();
                built = buildBand(band, m_scope);
            }
            // A band taller than the room left carries on over the next pages.
            if (columns == 1 && m_y + built.height > m_bodyBottom) {
                m_y = placeContinuing(std::move(built), m_y, m_hasContent || m_titleOnPage, [this] {
                    newPage();
                    return m_y;
                });
                m_lowest = qMax(m_lowest, m_y);
                m_hasContent = true;
                return;
            }
        } else if (m_y + built.height > m_bodyBottom && m_y > m_flowTop) {
            if (m_column + 1 < columns) {
                ++m_column;
                m_y = m_flowTop;
            } else {
                newPage();
                built = buildBand(band, m_scope);
            }
        }
        const double x =
            m_page.margins.left + m_column * (m_page.effectiveColumnWidth() + m_page.columnSpacing);
        place(built, x, m_y);
        m_hasContent = true;
        if (across) {
            m_rowHeight = qMax(m_rowHeight, built.height);
            m_lowest = qMax(m_lowest, m_y + m_rowHeight);
            if (++m_column >= columns) {
                m_y += m_rowHeight;
                m_column = 0;
                m_rowHeight = 0;
            }
        } else {
            m_y += built.height;
            m_lowest = qMax(m_lowest, m_y);
        }
    }

    const Report& m_report;
    const PageSetup& m_page;
    RunScope& m_scope;
    QList<LaidOutPage> m_pages;
    QList<QVariantList> m_keys; // group keys per row

    double m_bodyBottom = 0;
    double m_freshRoom = 0;       // the body under the headers of a page without a title
    bool m_titleOnPage = false;   // the title ends on this page
    double m_flowStartOfPage = 0; // under the page header
    double m_lowest = 0;          // the lowest point used on the page
    double m_flowTop = 0;         // where columns start
    double m_y = 0;               // where the next flowing band goes
    int m_column = 0;
    double m_rowHeight = 0; // of the current row of columns
    bool m_hasContent = false;
    int m_lastRow = 0;
};

} // namespace

LaidOutReport layoutReport(const Report& report, const ReportData& data,
                           const LayoutOptions& options) {
    RunScope scope(report, data, options);
    QList<LaidOutPage> pages = Paginator(report, scope).run();
    scope.setPageCount(int(pages.size()));
    pages = Paginator(report, scope).run();
    return {report.name, report.page, pages};
}

} // namespace nuvo::report
