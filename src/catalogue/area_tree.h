#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace nuvo {

class Session;

// One row of `bib_area`. An empty text is stored as no value.
struct Area {
    int CodigoArea = 0;
    QString CodigoHierarquico;
    // The parent's CodigoHierarquico; "-1" or nothing for a top-level area.
    QString CodigoHierarquicoPai;
    QString descricao;

    bool operator==(const Area&) const = default;
};

// An area in the tree as it is shown.
struct AreaNode {
    Area area;
    // Position in nodes() of the area it hangs under; -1 at the top level.
    int parent = -1;
};

// The classification areas as a tree. A sub-area names its parent by the parent's code; an area
// whose parent code is "-1", empty, or names no area (its parent was deleted: sub-areas keep the
// old code) is shown at the top level, and so is an area caught in a loop of parent codes, so that
// every area stays reachable. Where several areas share a code, sub-areas hang under the first.
class AreaTree {
public:
    explicit AreaTree(Session& session);

    // Reads every area again in code order.
    void load();
    // Every area in the order the tree shows them: each parent before its sub-areas, areas of one
    // level in code order.
    const QList<AreaNode>& nodes() const { return m_nodes; }
    // Position in nodes() of the area with this key, or -1.
    int indexOf(int CodigoArea) const;
    // Position in nodes() of the first area whose code begins with `prefix` (letter case aside),
    // or -1.
    int firstStartingWith(const QString& prefix) const;

    // The area as it is stored now; none when it is gone.
    std::optional<Area> read(int CodigoArea) const;
    // The key a new area would get now: the highest plus one. Another workstation may take it
    // first; insert() then stores the area under the next free one.
    int proposedKey() const;
    // Stores a new area under a fresh key; returns the key.
    int insert(const Area& area);
    // Stores `edited` over the area as `before` was read. False when another workstation changed
    // or deleted it meanwhile: nothing is written and the operator is told.
    bool update(const Area& before, const Area& edited);
    // Deletes an area that no title uses, in a transaction of its own. A refused delete (a title
    // uses the area, or the database refuses it) is rolled back and explained to the operator;
    // false then. An area already deleted elsewhere counts as deleted.
    bool remove(int CodigoArea);

private:
    void arrange(const QList<Area>& areas);

    Session& m_session;
    QList<AreaNode> m_nodes;
};

} // namespace nuvo
