#pragma once

#include "catalogue/authority_lists.h"

#include <QList>
#include <QString>
#include <vector>

namespace nuvo {

class Database;

// One entry of an authority list as the merging window lists it.
struct AuthorityEntry {
    int Codigo = 0;
    QString Nome;
};

// The authority lists whose duplicates can be merged, by the caption the choice box shows:
// "Autor", "LocalEdicao", "Editora", "Colecao".
struct MergeableList {
    QString caption;
    Authority authority;
    // The references are rows of a title's listing (ordered by `contador`), not a column of the
    // title itself.
    bool listedPerTitle = true;
    // Columns of a listing row (besides the title and the entry) that make two rows the same
    // listing: the author's role.
    QStringList sameListing;
};

const QList<MergeableList>& mergeableLists();

struct MergeResult {
    bool merged = false;
    // Why nothing changed, for the operator; empty once merged.
    QString message;
    int repointed = 0; // reference rows now on the kept entry
    int deleted = 0;   // duplicate entries removed
};

// Merges entries of one authority list that are the same thing typed more than once: every
// title that refers to one of them is re-pointed to the entry kept, and the merged duplicates
// (only those) are deleted. A title that listed two of them lists the kept entry once, in the
// place of the first. Everything happens in one transaction, so a failure leaves the catalogue
// as it was.
class DuplicateMerge {
public:
    DuplicateMerge(Database& db, const MergeableList& list);

    // Every entry, by name (the drop-down).
    std::vector<AuthorityEntry> entries();
    // The entries whose name is exactly `name`.
    std::vector<AuthorityEntry> entriesNamed(const QString& name);
    // Re-points every reference of `merged` to `kept` and deletes the merged entries; `kept` may
    // be among `merged` (it is then left alone).
    MergeResult merge(int kept, const QList<int>& merged);

private:
    QString nameColumn() const;
    QString keyColumn() const;
    std::vector<AuthorityEntry> read(const QString& sql, const QVariantMap& params);
    void removeRepeatedListings(const RecordUse& reference, int kept, const QList<int>& merged);

    Database& m_db;
    const MergeableList& m_list;
    const AuthorityList& m_authority;
};

} // namespace nuvo
