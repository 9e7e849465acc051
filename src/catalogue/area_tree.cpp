/*
 * Keeps the classification areas of `bib_area` as a display tree and writes single areas back.
 * load() reads every row in code order. arrange() links each area to its parent by code, detaches
 * loops, and flattens the result depth first into m_nodes, whose positions indexOf() and
 * firstStartingWith() return. read(), insert(), update() and remove() go to the database directly
 * and leave m_nodes as it is until load() runs again.
 */
#include "catalogue/area_tree.h"

#include "core/session.h"
#include "data/key_allocator.h"

namespace nuvo {

namespace {

// areaFrom() reads these columns by position, so their order here must match it.
const QString columns =
    QStringLiteral("select CodigoArea, CodigoHierarquico, CodigoHierarquicoPai, descricao "
                   "from bib_area");

Area areaFrom(const QSqlQuery& query) {
    return {query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
            query.value(3).toString()};
}

// A box left empty stores no value, as an area saved without a parent always has.
QVariant stored(const QString& text) {
    // A typed null string variant, so the column is set to null rather than to an empty text.
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

bool isTopLevelMark(const QString& parentCode) {
    return parentCode.isEmpty() || parentCode == QLatin1String("-1");
}

bool sameCode(const QString& a, const QString& b) {
    // Spaces around either code and letter case are ignored: " 01.a" matches "01.A".
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

AreaTree::AreaTree(Session& session) : m_session(session) {}

void AreaTree::load() {
    QList<Area> areas;
    QSqlQuery query = m_session.BASE.exec(
        columns + QStringLiteral(" order by CodigoHierarquico, CodigoArea"), {});
    while (query.next())
        areas << areaFrom(query);
    arrange(areas);
}

void AreaTree::arrange(const QList<Area>& areas) {
    const int count = int(areas.size());
    // Index into `areas` of each area's parent; -1 for a top-level area.
    QList<int> parentOf(count, -1);
    for (int i = 0; i < count; ++i) {
        const QString& parentCode = areas.at(i).CodigoHierarquicoPai;
        if (isTopLevelMark(parentCode.trimmed()))
            continue;
        // The first match in code order wins, which is why sub-areas of a shared code hang under
        // the first area with that code. An area naming its own code is skipped, and with no other
        // match it stays at the top level.
        for (int j = 0; j < count; ++j) {
            if (j != i && sameCode(areas.at(j).CodigoHierarquico, parentCode)) {
                parentOf[i] = j;
                break;
            }
        }
    }
    // Areas whose parent codes go round in a loop never meet a top-level area: the first of each
    // loop, in code order, is shown at the top level with the rest of its loop under it.
    QList<bool> reachesTop(count, false);
    // walkedBy[x] == i marks an area met in the walk that started at i, so meeting it again means
    // the walk is going round a loop.
    QList<int> walkedBy(count, -1);
    for (int i = 0; i < count; ++i) {
        QList<int> path;
        int at = i;
        // Climbs parents until it reaches the top (-1), an area already known to reach the top, or
        // an area met earlier in this walk.
        while (at >= 0 && !reachesTop.at(at) && walkedBy.at(at) != i) {
            walkedBy[at] = i;
            path << at;
            at = parentOf.at(at);
        }
        // Stopping on an area not known to reach the top means a loop. For areas 0 and 1 naming
        // each other, the walk from 0 stops back at 0. The loop gives first = min(0, 1) = 0, and
        // area 0 becomes top-level with area 1 under it.
        if (at >= 0 && !reachesTop.at(at)) {
            int first = at;
            for (int up = parentOf.at(at); up != at; up = parentOf.at(up))
                first = std::min(first, up);
            parentOf[first] = -1;
        }
        // With any loop broken, every area on this walk now reaches the top, so later walks stop
        // as soon as they meet one of them.
        for (int walked : path)
            reachesTop[walked] = true;
    }

    QList<QList<int>> children(count);
    for (int i = 0; i < count; ++i)
        if (parentOf.at(i) >= 0)
            children[parentOf.at(i)] << i;
    m_nodes.clear();
    // Each parent before its sub-areas: a depth-first walk, areas of one level in code order.
    QList<std::pair<int, int>> pending; // area, position of its parent in m_nodes
    // pending is a stack: pushing the top-level areas from last to first makes takeLast() pop them
    // in code order.
    for (int i = count - 1; i >= 0; --i)
        if (parentOf.at(i) < 0)
            pending.append({i, -1});
    while (!pending.isEmpty()) {
        const auto [area, parentNode] = pending.takeLast();
        // The node's position is known before its sub-areas are pushed, so each of them records it
        // as its parent.
        const int node = int(m_nodes.size());
        m_nodes.append({areas.at(area), parentNode});
        const QList<int>& under = children.at(area);
        for (auto it = under.crbegin(); it != under.crend(); ++it)
            pending.append({*it, node});
    }
}

int AreaTree::indexOf(int CodigoArea) const {
    for (int i = 0; i < m_nodes.size(); ++i)
        if (m_nodes.at(i).area.CodigoArea == CodigoArea)
            return i;
    return -1;
}

// Searches in display order, not in code order.
int AreaTree::firstStartingWith(const QString& prefix) const {
    for (int i = 0; i < m_nodes.size(); ++i)
        if (m_nodes.at(i).area.CodigoHierarquico.startsWith(prefix, Qt::CaseInsensitive))
            return i;
    return -1;
}

std::optional<Area> AreaTree::read(int CodigoArea) const {
    QSqlQuery query = m_session.BASE.exec(columns + QStringLiteral(" where CodigoArea=:CodigoArea"),
                                          {{QStringLiteral("CodigoArea"), CodigoArea}});
    if (!query.next())
        return std::nullopt;
    return areaFrom(query);
}

int AreaTree::proposedKey() const {
    return KeyAllocator(m_session.BASE)
        .next(QStringLiteral("bib_area"), QStringLiteral("CodigoArea"));
}

int AreaTree::insert(const Area& area) {
    Params params{{QStringLiteral("CodigoHierarquico"), stored(area.CodigoHierarquico)},
                  {QStringLiteral("CodigoHierarquicoPai"), stored(area.CodigoHierarquicoPai)},
                  {QStringLiteral("descricao"), stored(area.descricao)}};
    // The key is only known inside the callback, so CodigoArea joins the parameters there; the key
    // returned is the one the row was stored under.
    return KeyAllocator(m_session.BASE)
        .insert(QStringLiteral("bib_area"), QStringLiteral("CodigoArea"), [&](int key) {
            params.insert(QStringLiteral("CodigoArea"), key);
            m_session.BASE.execute(
                QStringLiteral("insert into bib_area (CodigoArea, CodigoHierarquico, "
                               "CodigoHierarquicoPai, descricao) values (:CodigoArea, "
                               ":CodigoHierarquico, :CodigoHierarquicoPai, :descricao)"),
                params);
        });
}

// Matches the stored row against `before` with nulls taken as empty texts, which is how areaFrom()
// reads them, so an area read with no parent still matches a null parent.
bool AreaTree::update(const Area& before, const Area& edited) {
    // Only the area as this window read it: another workstation's change is never overwritten.
    const int changed = m_session.BASE.execute(
        QStringLiteral("update bib_area set CodigoHierarquico=:CodigoHierarquico, "
                       "CodigoHierarquicoPai=:CodigoHierarquicoPai, descricao=:descricao "
                       "where CodigoArea=:CodigoArea "
                       "and coalesce(CodigoHierarquico, '')=:readCodigoHierarquico "
                       "and coalesce(CodigoHierarquicoPai, '')=:readCodigoHierarquicoPai "
                       "and coalesce(descricao, '')=:readDescricao"),
        {{QStringLiteral("CodigoArea"), before.CodigoArea},
         {QStringLiteral("CodigoHierarquico"), stored(edited.CodigoHierarquico)},
         {QStringLiteral("CodigoHierarquicoPai"), stored(edited.CodigoHierarquicoPai)},
         {QStringLiteral("descricao"), stored(edited.descricao)},
         {QStringLiteral("readCodigoHierarquico"), before.CodigoHierarquico},
         {QStringLiteral("readCodigoHierarquicoPai"), before.CodigoHierarquicoPai},
         {QStringLiteral("readDescricao"), before.descricao}});
    // Zero rows means the area is gone or no longer matches what was read; either way nothing was
    // written.
    if (changed > 0)
        return true;
    m_session.prompter().show(
        QStringLiteral("Esta área foi alterada ou excluída em outra estação.\rA árvore mostra "
                       "agora o que está gravado."),
        QStringLiteral("Alerta"), MessageIcon::Warning);
    return false;
}

bool AreaTree::remove(int CodigoArea) {
    // The same key under two names, one for each place the statement uses it.
    const Params key{{QStringLiteral("CodigoArea"), CodigoArea},
                     {QStringLiteral("usedArea"), CodigoArea}};
    QString reason;
    try {
        Transaction transaction(m_session.BASE);
        // Titles refer to areas without a foreign key: the delete itself checks that none does,
        // so a title filed under the area meanwhile on another workstation keeps it.
        const int deleted = m_session.BASE.execute(
            QStringLiteral("delete from bib_area where CodigoArea=:CodigoArea and not exists "
                           "(select 1 from bib_titulo where bib_titulo.CodigoArea=:usedArea)"),
            key);
        // Nothing deleted while the area can no longer be read means another workstation deleted
        // it first, which counts as done.
        if (deleted > 0 || !read(CodigoArea)) {
            transaction.commit();
            return true;
        }
        // Still inside the transaction: the count explains the refusal, and the uncommitted
        // transaction ends when the try block is left.
        const int titles =
            m_session.BASE
                .scalar(
                    QStringLiteral("select count(*) from bib_titulo where CodigoArea=:usedArea"),
                    key)
                .toInt();
        reason = QStringLiteral("A área é usada por %1 título(s).").arg(titles);
    } catch (const DatabaseError& e) {
        // A refusal by the database is explained in its own words.
        reason = e.text();
    }
    m_session.prompter().error(
        QStringLiteral("Não foi possível Excluir a Area Selecionada!\rProvávelmente exista algum "
                       "título Relacionado.\rMensagem:\r") +
        reason);
    return false;
}

} // namespace nuvo
