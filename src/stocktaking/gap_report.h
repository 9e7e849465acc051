#pragma once

#include "common/spreadsheet_workbook.h"
#include "reports/engine/laid_out_report.h"
#include "reports/engine/layout.h"
#include "reports/engine/report.h"
#include "stocktaking/found_copies.h"
#include "stocktaking/stocktakings.h"

#include <QList>
#include <QSqlRecord>
#include <array>

namespace nuvo {

class Database;

// The lists that compare a stocktaking with the catalogue, in the order they print.
enum class GapList {
    Missing,               // in the catalogue, not found (lent and written-off copies aside)
    MissingAway,           // not found, but lent or written off: not expected on the shelf
    UnknownNumber,         // found, but not in the catalogue
    FoundLentOrWrittenOff, // found, yet the catalogue says lent or written off
    OtherLocation,         // found, but recorded in another location than the one counted
};
inline constexpr int gapListCount = 5;

struct GapListInfo {
    GapList list;
    QString title; // the section's heading
    QString sheet; // the spreadsheet's tab
};

// What a stocktaking found against the catalogue.
struct GapReportContent {
    StocktakingRow stocktaking;
    QString locationName; // empty: the whole library was counted
    std::array<QList<FoundCopy>, gapListCount> lists;

    const QList<FoundCopy>& list(GapList which) const { return lists[size_t(which)]; }
};

// The differences between a stocktaking and the catalogue, worked out as set operations in the
// database. A stocktaking limited to one location expects only that location's copies; counted
// over the whole library, no copy can be in the wrong place.
class GapReport {
public:
    explicit GapReport(Database& db) : m_db(db) {}

    GapReportContent gather(const StocktakingRow& stocktaking);

    static const QList<GapListInfo>& lists();
    static const GapListInfo& info(GapList list);

    // One report with a headed section and its count per list.
    static report::Report layout();
    static report::LaidOutReport laidOut(const GapReportContent& content,
                                         const QSqlRecord& libraryProfile,
                                         const report::LayoutOptions& options = {});
    // One sheet per list, with the copies' columns.
    static QList<WorkbookSheet> sheets(const GapReportContent& content);

private:
    QList<FoundCopy> copies(const QString& sql, const Params& params);

    Database& m_db;
};

} // namespace nuvo
