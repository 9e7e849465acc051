/*
 * Keeps the generator's folder tree and report templates in two tables, reading rows into
 * ReportFolder and ReportItem values and changing them with insert, update and delete statements.
 * Adding and moving run their checks and their write inside one Transaction and call commit only
 * after every check has passed; the renames put the name check into the update statement itself.
 * Refusals are shown through the session's prompter and returned as false or nullopt. Templates
 * are stored as the engine's JSON text, with that text's length written beside it as the item
 * size.
 */
#include "reports/generator/report_store.h"

#include "core/session.h"
#include "data/dialect.h"
#include "data/key_allocator.h"
#include "reports/engine/report_error.h"
#include "reports/engine/report_json.h"
#include "shell/activity_log.h"

#include <QSet>

namespace nuvo::generator {

namespace {

// Warning texts the prompter shows; each refusal below uses one of these.
const QString emptyNameText = QStringLiteral("Informe o nome.");
const QString repeatedReportText =
    QStringLiteral("Já existe um relatório com esse nome nesta pasta.");
const QString repeatedFolderText = QStringLiteral("Já existe uma pasta com esse nome nesta pasta.");
const QString folderIntoItselfText =
    QStringLiteral("Uma pasta não pode ser movida para dentro dela mesma.");
const QString missingTargetText = QStringLiteral("A pasta de destino não existe mais.");

// Parents are read leniently: a row without one, or pointing at a folder that no longer exists,
// hangs from the root, so that no folder disappears from the tree.
int parentOf(const QVariant& value) {
    return value.isNull() ? rootFolderId : value.toInt();
}

} // namespace

report::Report newGeneratorReport() {
    report::Report r;
    r.name = QStringLiteral("Relatorio do Gerador");
    r.page.paperWidth = 210;
    r.page.paperHeight = 297;
    r.page.margins = {10, 10, 13, 13};
    return r;
}

// The allocator chooses the key and hands it to the lambda, which writes the row under it;
// whatever the allocator's insert returns is passed on to the caller as the row's key.
int insertFolderRow(Database& db, int parentId, const QString& name) {
    return KeyAllocator(db).insert(
        QStringLiteral("BIB_rb_folder"), QStringLiteral("folder_id"), [&](int id) {
            db.execute(QStringLiteral("insert into BIB_rb_folder (folder_id, folder_name, "
                                      "parent_id) values (:id, :name, :parent)"),
                       {{QStringLiteral("id"), id},
                        {QStringLiteral("name"), name},
                        {QStringLiteral("parent"), parentId}});
        });
}

int insertReportRow(Database& db, int folderId, const QString& name, const report::Report& templ,
                    const QDateTime& modified) {
    // Serialised once, outside the lambda, so the stored size is the length of exactly the text
    // stored; that length counts QString UTF-16 units, not bytes.
    const QString text = report::reportToJson(templ);
    return KeyAllocator(db).insert(
        QStringLiteral("BIB_rb_item"), QStringLiteral("item_id"), [&](int id) {
            db.execute(QStringLiteral("insert into BIB_rb_item (item_id, folder_id, item_name, "
                                      "item_type, template, item_size, modified) values (:id, "
                                      ":folder, :name, :type, :template, :size, :modified)"),
                       {{QStringLiteral("id"), id},
                        {QStringLiteral("folder"), folderId},
                        {QStringLiteral("name"), name},
                        {QStringLiteral("type"), reportItemType},
                        {QStringLiteral("template"), text},
                        {QStringLiteral("size"), int(text.size())},
                        {QStringLiteral("modified"), modified}});
        });
}

QList<ReportFolder> ReportStore::folders() {
    QList<ReportFolder> result;
    m_session.BASE.forEach(
        QStringLiteral(
            "select folder_id, folder_name, parent_id from BIB_rb_folder order by folder_name"),
        {}, [&](const QSqlRecord& row) {
            result << ReportFolder{row.value(0).toInt(), row.value(1).toString(),
                                   parentOf(row.value(2))};
        });
    // The root is known even though it has no row, so folders whose parent is 0 keep it.
    QSet<int> known{rootFolderId};
    for (const ReportFolder& f : result)
        known.insert(f.folder_id);
    // A parent that names no loaded folder, or the folder itself, is moved to the root; a folder 7
    // with parent 7 comes back with parent 0.
    for (ReportFolder& f : result)
        if (!known.contains(f.parent_id) || f.parent_id == f.folder_id)
            f.parent_id = rootFolderId;
    return result;
}

QList<ReportItem> ReportStore::reports(int folderId) {
    QList<ReportItem> result;
    // Rows with a value in deleted are left out of the list, which is sorted by name.
    m_session.BASE.forEach(
        QStringLiteral("select item_id, folder_id, item_name, item_size, item_type, modified "
                       "from BIB_rb_item where folder_id = :folder and deleted is null "
                       "order by item_name"),
        {{QStringLiteral("folder"), folderId}}, [&](const QSqlRecord& row) {
            result << ReportItem{row.value(0).toInt(),    row.value(1).toInt(),
                                 row.value(2).toString(), row.value(3).toInt(),
                                 row.value(4).toInt(),    asDateTime(row.value(5))};
        });
    return result;
}

std::optional<ReportItem> ReportStore::report(int itemId) {
    std::optional<ReportItem> result;
    // This lookup has no deleted filter, so it finds any row with the id; callers use it both for
    // the item's fields and as an existence test.
    m_session.BASE.forEach(
        QStringLiteral("select item_id, folder_id, item_name, item_size, item_type, modified "
                       "from BIB_rb_item where item_id = :id"),
        {{QStringLiteral("id"), itemId}}, [&](const QSqlRecord& row) {
            result =
                ReportItem{row.value(0).toInt(), row.value(1).toInt(), row.value(2).toString(),
                           row.value(3).toInt(), row.value(4).toInt(), asDateTime(row.value(5))};
        });
    return result;
}

// A breadth-first walk over the repaired list from folders(). With folder 5 under 2 and folder 9
// under 5, descendants(2) gives [5, 9]; the contains check stops a folder from being queued twice,
// and the start folder is never added to its own result.
QList<int> ReportStore::descendants(int folderId) {
    const QList<ReportFolder> all = folders();
    QList<int> found;
    QList<int> pending{folderId};
    while (!pending.isEmpty()) {
        const int parent = pending.takeFirst();
        for (const ReportFolder& f : all) {
            if (f.parent_id == parent && f.folder_id != folderId && !found.contains(f.folder_id)) {
                found << f.folder_id;
                pending << f.folder_id;
            }
        }
    }
    return found;
}

bool ReportStore::refuseName(const QString& name) {
    // Only blank names are refused: "  " counts as empty. It returns true when it refused, so
    // callers stop at once.
    if (!name.trimmed().isEmpty())
        return false;
    m_session.prompter().show(emptyNameText, QStringLiteral("Alerta"), MessageIcon::Warning);
    return true;
}

void ReportStore::tellGone(bool folder) {
    // The flag chooses the folder wording or the report wording of the same warning.
    m_session.prompter().show(folder
                                  ? QStringLiteral("Esta pasta foi excluída em outra estação.")
                                  : QStringLiteral("Este relatório foi excluído em outra estação."),
                              QStringLiteral("Alerta"), MessageIcon::Warning);
}

bool ReportStore::folderExists(int folderId) {
    // The root is never a row, so it counts as existing without a query.
    return folderId == rootFolderId ||
           !m_session.BASE
                .scalar(QStringLiteral("select folder_id from BIB_rb_folder where folder_id = :id"),
                        {{QStringLiteral("id"), folderId}})
                .isNull();
}

QString ReportStore::folderName(int folderId) {
    // A missing row gives an empty string, and so does the root, which has no row; deleteReports
    // relies on that.
    return m_session.BASE
        .scalar(QStringLiteral("select folder_name from BIB_rb_folder where folder_id = :id"),
                {{QStringLiteral("id"), folderId}})
        .toString();
}

std::optional<int> ReportStore::addFolder(int parentId, const QString& name) {
    // The name is checked before the transaction is opened; everything after this runs inside it.
    if (refuseName(name))
        return std::nullopt;
    Database& db = m_session.BASE;
    Transaction transaction(db);
    if (!folderExists(parentId)) {
        m_session.prompter().show(missingTargetText, QStringLiteral("Alerta"),
                                  MessageIcon::Warning);
        return std::nullopt;
    }
    const Params params{{QStringLiteral("parent"), parentId},
                        {QStringLiteral("name"), name.trimmed()}};
    // A sibling holding the same trimmed name refuses the add; the new row is written with that
    // trimmed name too, so the check and the stored name match.
    if (!db.scalar(QStringLiteral("select folder_id from BIB_rb_folder where parent_id = "
                                  ":parent and folder_name = :name"),
                   params)
             .isNull()) {
        m_session.prompter().show(repeatedFolderText, QStringLiteral("Alerta"),
                                  MessageIcon::Warning);
        return std::nullopt;
    }
    const int key = insertFolderRow(db, parentId, name.trimmed());
    transaction.commit();
    return key;
}

std::optional<int> ReportStore::addReport(int folderId, const QString& name) {
    if (refuseName(name))
        return std::nullopt;
    Database& db = m_session.BASE;
    Transaction transaction(db);
    if (!folderExists(folderId)) {
        m_session.prompter().show(missingTargetText, QStringLiteral("Alerta"),
                                  MessageIcon::Warning);
        return std::nullopt;
    }
    const Params params{{QStringLiteral("folder"), folderId},
                        {QStringLiteral("name"), name.trimmed()}};
    if (!db.scalar(QStringLiteral("select item_id from BIB_rb_item where folder_id = :folder "
                                  "and item_name = :name"),
                   params)
             .isNull()) {
        m_session.prompter().show(repeatedReportText, QStringLiteral("Alerta"),
                                  MessageIcon::Warning);
        return std::nullopt;
    }
    // A new report starts from the generator's default template and is stamped with the session
    // clock.
    const int key =
        insertReportRow(db, folderId, name.trimmed(), newGeneratorReport(), m_session.clock.now());
    transaction.commit();
    return key;
}

// Both renames write only when no sibling holds the name, in the one statement, so two desks
// cannot give two rows of a folder the same name; a row that is gone changes nothing.
bool ReportStore::renameFolder(int folderId, const QString& name) {
    if (refuseName(name))
        return false;
    Database& db = m_session.BASE;
    const Params params{{QStringLiteral("id"), folderId}, {QStringLiteral("name"), name.trimmed()}};
    // The sibling set is taken from the row's own parent, and coalesce treats a null parent and
    // parent 0 alike as the root. Zero rows changed means either the row is gone or a sibling
    // holds the name.
    const int changed = db.execute(
        QStringLiteral("update BIB_rb_folder set folder_name = :name where folder_id = :id and "
                       "not exists (select 1 from BIB_rb_folder other where other.folder_id <> :id "
                       "and other.folder_name = :name and coalesce(other.parent_id, 0) = "
                       "(select coalesce(f.parent_id, 0) from BIB_rb_folder f where "
                       "f.folder_id = :id))"),
        params);
    if (changed > 0)
        return true;
    // The update cannot say which case held, so the folder's existence is checked afterwards to
    // choose the warning.
    if (folderExists(folderId))
        m_session.prompter().show(repeatedFolderText, QStringLiteral("Alerta"),
                                  MessageIcon::Warning);
    else
        tellGone(true);
    return false;
}

bool ReportStore::renameReport(int itemId, const QString& name) {
    if (refuseName(name))
        return false;
    Database& db = m_session.BASE;
    const Params params{{QStringLiteral("id"), itemId}, {QStringLiteral("name"), name.trimmed()}};
    // Siblings are the other items in the folder this item is in now, taken from the row itself.
    const int changed = db.execute(
        QStringLiteral("update BIB_rb_item set item_name = :name where item_id = :id and not "
                       "exists (select 1 from BIB_rb_item other where other.item_id <> :id and "
                       "other.item_name = :name and other.folder_id = (select i.folder_id from "
                       "BIB_rb_item i where i.item_id = :id))"),
        params);
    if (changed > 0)
        return true;
    // Found means a name clash blocked the update; not found means the report is gone.
    if (report(itemId))
        m_session.prompter().show(repeatedReportText, QStringLiteral("Alerta"),
                                  MessageIcon::Warning);
    else
        tellGone(false);
    return false;
}

bool ReportStore::moveReport(int itemId, int folderId) {
    Database& db = m_session.BASE;
    Transaction transaction(db);
    const std::optional<ReportItem> item = report(itemId);
    if (!item) {
        tellGone(false);
        return false;
    }
    // Already in the target: success with no write and no commit.
    if (item->folder_id == folderId)
        return true;
    if (!folderExists(folderId)) {
        m_session.prompter().show(missingTargetText, QStringLiteral("Alerta"),
                                  MessageIcon::Warning);
        return false;
    }
    // The target folder must not already hold a report of this name.
    if (!db.scalar(
               QStringLiteral("select item_id from BIB_rb_item where folder_id = :folder "
                              "and item_name = :name"),
               {{QStringLiteral("folder"), folderId}, {QStringLiteral("name"), item->item_name}})
             .isNull()) {
        m_session.prompter().show(repeatedReportText, QStringLiteral("Alerta"),
                                  MessageIcon::Warning);
        return false;
    }
    // No row updated means the report vanished between the read above and this update.
    if (db.execute(QStringLiteral("update BIB_rb_item set folder_id = :folder where item_id = :id"),
                   {{QStringLiteral("folder"), folderId}, {QStringLiteral("id"), itemId}}) == 0) {
        tellGone(false);
        return false;
    }
    transaction.commit();
    return true;
}

bool ReportStore::moveFolder(int folderId, int parentId) {
    Database& db = m_session.BASE;
    Transaction transaction(db);
    // The root cannot be moved and is told as gone, like a folder another desk deleted.
    if (!folderExists(folderId) || folderId == rootFolderId) {
        tellGone(true);
        return false;
    }
    // A folder cannot go under itself or under any of its descendants: with 9 under 5 under 2,
    // moving 2 into 9 is refused, since it would cut that branch off the root.
    if (parentId == folderId || descendants(folderId).contains(parentId)) {
        m_session.prompter().show(folderIntoItselfText, QStringLiteral("Alerta"),
                                  MessageIcon::Warning);
        return false;
    }
    if (!folderExists(parentId)) {
        m_session.prompter().show(missingTargetText, QStringLiteral("Alerta"),
                                  MessageIcon::Warning);
        return false;
    }
    // The folder's own name is compared with the target's children, leaving the folder itself out,
    // so moving it to the parent it already has is not refused.
    if (!db.scalar(QStringLiteral("select folder_id from BIB_rb_folder where parent_id = :parent "
                                  "and folder_id <> :id and folder_name = (select folder_name "
                                  "from BIB_rb_folder where folder_id = :id)"),
                   {{QStringLiteral("parent"), parentId}, {QStringLiteral("id"), folderId}})
             .isNull()) {
        m_session.prompter().show(repeatedFolderText, QStringLiteral("Alerta"),
                                  MessageIcon::Warning);
        return false;
    }
    db.execute(QStringLiteral("update BIB_rb_folder set parent_id = :parent where folder_id = :id"),
               {{QStringLiteral("parent"), parentId}, {QStringLiteral("id"), folderId}});
    transaction.commit();
    return true;
}

void ReportStore::deleteReports(const QList<int>& itemIds) {
    Database& db = m_session.BASE;
    Transaction transaction(db);
    for (int id : itemIds) {
        // Reports that are already gone are skipped without a warning.
        const std::optional<ReportItem> item = report(id);
        if (!item)
            continue;
        // Reports in the root folder have no folder name to put before theirs.
        const QString folder = folderName(item->folder_id);
        // The log row is written before the delete, while the item's name is still readable:
        // report "Boletim" in folder "Notas" is logged as "Notas Boletim". All logs and deletes
        // share one transaction.
        logSchoolEvent(m_session, 70,
                       folder.isEmpty() ? item->item_name
                                        : folder + QLatin1Char(' ') + item->item_name);
        db.execute(QStringLiteral("delete from BIB_rb_item where item_id = :id"),
                   {{QStringLiteral("id"), id}});
    }
    transaction.commit();
}

void ReportStore::deleteFolder(int folderId) {
    // Asking to delete the root does nothing.
    if (folderId == rootFolderId)
        return;
    Database& db = m_session.BASE;
    Transaction transaction(db);
    // The folder itself goes first, then its descendants breadth-first; for each, its reports are
    // deleted before its folder row.
    QList<int> gone = descendants(folderId);
    gone.prepend(folderId);
    for (int id : gone) {
        const Params params{{QStringLiteral("id"), id}};
        db.execute(QStringLiteral("delete from BIB_rb_item where folder_id = :id"), params);
        db.execute(QStringLiteral("delete from BIB_rb_folder where folder_id = :id"), params);
    }
    transaction.commit();
}

std::optional<report::Report> ReportStore::loadTemplate(int itemId) {
    // The text is read first; the existence check after it decides whether that text may be used.
    const QVariant text = m_session.BASE.scalar(
        QStringLiteral("select template from BIB_rb_item where item_id = :id"),
        {{QStringLiteral("id"), itemId}});
    if (!report(itemId)) {
        tellGone(false);
        return std::nullopt;
    }
    // A null or blank template means the report was never designed, so it gets the generator's
    // defaults instead of a JSON error.
    if (text.isNull() || text.toString().trimmed().isEmpty())
        return newGeneratorReport();
    try {
        return report::reportFromJson(text.toString());
    } catch (const report::ReportError& e) {
        // Text that is not a valid template is shown to the operator as an error, and the caller
        // gets nothing.
        m_session.prompter().error(e.text());
        return std::nullopt;
    }
}

bool ReportStore::saveTemplate(int itemId, const report::Report& templ) {
    const QString text = report::reportToJson(templ);
    // The template, its size and the modification time change together in one statement; zero rows
    // changed means the report is gone.
    const int changed = m_session.BASE.execute(
        QStringLiteral("update BIB_rb_item set template = :template, item_size = :size, "
                       "modified = :modified where item_id = :id"),
        {{QStringLiteral("template"), text},
         {QStringLiteral("size"), int(text.size())},
         {QStringLiteral("modified"), m_session.clock.now()},
         {QStringLiteral("id"), itemId}});
    if (changed == 0) {
        tellGone(false);
        return false;
    }
    return true;
}

} // namespace nuvo::generator
