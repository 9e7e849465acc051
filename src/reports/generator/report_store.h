#pragma once

#include "reports/engine/report.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace nuvo {

class Database;
class Session;

namespace generator {

// The folder every report and folder hangs from when it has no other: the explorer's tree root.
inline constexpr int rootFolderId = 0;
// The kind of item the explorer stores: a report template.
inline constexpr int reportItemType = 1;

struct ReportFolder {
    int folder_id = 0;
    QString folder_name;
    int parent_id = rootFolderId;
};

// A stored report as the list shows it (its template is read only when it is opened).
struct ReportItem {
    int item_id = 0;
    int folder_id = rootFolderId;
    QString item_name;
    int item_size = 0;
    int item_type = reportItemType;
    QDateTime modified;
};

// The report generator's own reports: folders of `BIB_rb_folder` and templates of `BIB_rb_item`,
// the templates kept as the engine's JSON text. Refusals (an empty or repeated name, a folder
// moved into itself, a row another desk deleted meanwhile) are told to the operator through the
// session's prompter and reported as false or an empty result; nothing stored is lost.
class ReportStore {
public:
    explicit ReportStore(Session& session) : m_session(session) {}

    QList<ReportFolder> folders();
    QList<ReportItem> reports(int folderId);
    std::optional<ReportItem> report(int itemId);
    // Every folder below `folderId`, at any depth.
    QList<int> descendants(int folderId);

    // The new row's key, or nothing when refused.
    std::optional<int> addFolder(int parentId, const QString& name);
    std::optional<int> addReport(int folderId, const QString& name);

    bool renameFolder(int folderId, const QString& name);
    bool renameReport(int itemId, const QString& name);
    bool moveReport(int itemId, int folderId);
    bool moveFolder(int folderId, int parentId);

    // Logs each report (event 70: folder name + " " + report name), then deletes them.
    void deleteReports(const QList<int>& itemIds);
    // Deletes the folder with everything under it; no log row.
    void deleteFolder(int folderId);

    // The stored template; a report never designed gets the generator's defaults.
    // Nothing when the row is gone or its text is not a template (the operator was told).
    std::optional<report::Report> loadTemplate(int itemId);
    bool saveTemplate(int itemId, const report::Report& templ);

private:
    QString folderName(int folderId);
    bool folderExists(int folderId);
    bool refuseName(const QString& name);
    void tellGone(bool folder);

    Session& m_session;
};

// The rows themselves, keyed as highest plus one, with no check of their names: the store checks
// them first, and the examples are written once into an empty library.
int insertFolderRow(Database& db, int parentId, const QString& name);
int insertReportRow(Database& db, int folderId, const QString& name, const report::Report& templ,
                    const QDateTime& modified);

// A report as the generator starts one: A4, margins of 10 mm at top and bottom and 13 mm at the
// sides, under the document name the preview and the PDF show until the operator names it.
report::Report newGeneratorReport();

} // namespace generator
} // namespace nuvo
