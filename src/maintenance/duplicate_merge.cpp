/*
 * Merges duplicate entries of an authority list. Lists the entries so the operator can choose,
 * then moves every reference from the merged entries to the kept one and deletes the merged
 * entries. mergeableLists says, for each list, whether references are per-title listing rows and
 * which columns define the same listing. merge does all its work inside one Transaction. On the
 * server it first locks the referencing tables, checks that the kept entry still exists, removes
 * listings that would become repeats, re-points the rest, and finally deletes the duplicates.
 */
#include "maintenance/duplicate_merge.h"

#include "data/database.h"

#include <algorithm>

namespace nuvo {

const QList<MergeableList>& mergeableLists() {
    // The fields are, in order: caption, authority list, whether references are per-title listing
    // rows, and the columns that identify the same listing. Only authors have a role column.
    static const QList<MergeableList> lists{
        {QStringLiteral("Autor"), Authority::Authors, true, {QStringLiteral("CodigoTipoAutor")}},
        {QStringLiteral("LocalEdicao"), Authority::PlacesOfEdition, true, {}},
        {QStringLiteral("Editora"), Authority::Publishers, true, {}},
        {QStringLiteral("Colecao"), Authority::Collections, false, {}},
    };
    return lists;
}

DuplicateMerge::DuplicateMerge(Database& db, const MergeableList& list)
    : m_db(db), m_list(list), m_authority(authorityList(list.authority)) {}

QString DuplicateMerge::nameColumn() const {
    return m_authority.nameColumn;
}

QString DuplicateMerge::keyColumn() const {
    // Only the first key column is used, so the list is treated as having a single integer key.
    return m_authority.records.key.columns.first();
}

std::vector<AuthorityEntry> DuplicateMerge::read(const QString& sql, const QVariantMap& params) {
    std::vector<AuthorityEntry> entries;
    QSqlQuery q = m_db.exec(sql, params);
    while (q.next())
        entries.push_back({q.value(0).toInt(), q.value(1).toString()});
    return entries;
}

std::vector<AuthorityEntry> DuplicateMerge::entries() {
    // Sorted by name for the drop-down. entriesNamed sorts its matches by code instead.
    return read(QStringLiteral("select %1 as Codigo, %2 as Nome from %3 order by %2")
                    .arg(keyColumn(), nameColumn(), m_authority.records.table),
                {});
}

std::vector<AuthorityEntry> DuplicateMerge::entriesNamed(const QString& name) {
    return read(QStringLiteral("select %1 as Codigo, %2 as Nome from %3 where %2=:Nome order by %1")
                    .arg(keyColumn(), nameColumn(), m_authority.records.table),
                {{QStringLiteral("Nome"), name}});
}

namespace {

// ":prefix0, :prefix1, ..." with each code bound under its name.
QString placeholders(const QList<int>& codes, const QString& prefix, QVariantMap& params) {
    // For example, codes {7, 9} with prefix "r" give ":r0, :r1", binding r0=7 and r1=9. A distinct
    // prefix lets the same list appear twice in one statement without reusing a name.
    QStringList names;
    for (int i = 0; i < codes.size(); ++i) {
        const QString name = prefix + QString::number(i);
        names << QLatin1Char(':') + name;
        params.insert(name, codes.at(i));
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

// Of the rows that list one of the merged entries or the kept one on the same title (in the same
// role), only the first stays: after re-pointing they would all list the kept entry. Rows that
// already listed the kept entry twice before are not this merge's business and stay.
void DuplicateMerge::removeRepeatedListings(const RecordUse& reference, int kept,
                                            const QList<int>& merged) {
    const QString& r = reference.table;
    const QString& col = reference.column;
    QList<int> all = merged;
    all.prepend(kept);
    QVariantMap params{{QStringLiteral("keptOuter"), kept}, {QStringLiteral("keptInner"), kept}};
    QString sameRole;
    for (const QString& column : m_list.sameListing)
        sameRole += QStringLiteral(" and coalesce(o.%2, -1) = coalesce(%1.%2, -1)").arg(r, column);
    // Example with kept 5 and merged 8: a title lists 8 at contador 1 and 5 at contador 3. The row
    // with 5 is deleted, and the row with 8 later becomes 5, so the kept entry keeps the first
    // place.
    m_db.execute(QStringLiteral("delete from %1 where %1.%2 in (%3) and exists ("
                                "select 1 from %1 o where o.%2 in (%4) "
                                "and o.CodigoTitulo = %1.CodigoTitulo%5 "
                                "and o.contador < %1.contador "
                                "and not (o.%2 = :keptInner and %1.%2 = :keptOuter))")
                     .arg(r, col, placeholders(all, QStringLiteral("r"), params),
                          placeholders(all, QStringLiteral("o"), params), sameRole),
                 params);
}

MergeResult DuplicateMerge::merge(int kept, const QList<int>& merged) {
    MergeResult result;
    QList<int> codes;
    // The kept code and repeated codes are dropped, so passing kept among merged does nothing to
    // it.
    for (int code : merged)
        if (code != kept && !codes.contains(code))
            codes << code;
    if (codes.isEmpty()) {
        result.message = QStringLiteral("Não há outro registro com esse nome para juntar.");
        return result;
    }
    const QString& table = m_authority.records.table;
    try {
        Transaction transaction(m_db);
        // No desk may list a duplicate on a title while its references move: the embedded
        // database's transaction already holds the file's write lock; the server locks the
        // listings against writes (reading stays free) until the merge commits.
        if (m_db.backend() == Backend::PostgreSQL)
            for (const RecordUse& reference : m_authority.records.usedBy)
                m_db.execute(QStringLiteral("lock table %1 in share row exclusive mode")
                                 .arg(reference.table));
        const QVariantMap keptParam{{QStringLiteral("Codigo"), kept}};
        // This check runs after the locks and inside the transaction. If the kept entry has gone,
        // the function returns before commit.
        if (m_db.scalar(QStringLiteral("select count(*) from %1 where %2=:Codigo")
                            .arg(table, keyColumn()),
                        keptParam)
                .toInt() == 0) {
            result.message = QStringLiteral("O registro a manter não existe mais.");
            return result;
        }
        for (const RecordUse& reference : m_authority.records.usedBy) {
            if (m_list.listedPerTitle)
                removeRepeatedListings(reference, kept, codes);
            for (int code : codes)
                result.repointed +=
                    m_db.execute(QStringLiteral("update %1 set %2=:Codigo where %2=:C")
                                     .arg(reference.table, reference.column),
                                 {{QStringLiteral("Codigo"), kept}, {QStringLiteral("C"), code}});
        }
        // The entries are deleted only after every reference has moved off them.
        for (int code : codes)
            result.deleted +=
                m_db.execute(QStringLiteral("delete from %1 where %2=:C").arg(table, keyColumn()),
                             {{QStringLiteral("C"), code}});
        transaction.commit();
        result.merged = true;
    } catch (const DatabaseError& e) {
        // The counters are reset, so a failed merge never reports rows as moved or deleted.
        result = {};
        result.message =
            QStringLiteral("Erro ao realizar o processo; nada foi alterado.\r") + e.text();
    }
    return result;
}

} // namespace nuvo
