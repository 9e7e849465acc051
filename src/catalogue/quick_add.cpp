/*
 * Maps each quick-add kind to its authority table, caption and title list, and finds or creates a
 * name in that table. findOrCreate trims the name, looks it up through existing and asks the
 * operator. It then inserts the name with a guard against the same name stored meanwhile.
 * addToTitle passes the resulting key to linkToTitle, which appends it to the title through
 * TitleLists.
 */
#include "catalogue/quick_add.h"

#include "common/text_routines.h"
#include "core/session.h"
#include "data/key_allocator.h"

namespace nuvo {

namespace {

// Column and table names of one authority list; they come only from the fixed entries in tableOf
// and are spliced into the SQL text.
struct AuthorityTable {
    QString table;
    QString key;
    QString name;
    QString filtered; // the search key column; empty for places of edition, which keep none
};

const AuthorityTable& tableOf(QuickAddKind kind) {
    static const AuthorityTable authors{"bib_autor", "CodigoAutor", "Nome", "NomeAutorFiltrado"};
    static const AuthorityTable parties{"bib_resp", "CodigoResp", "Nome", "NomeFiltrado"};
    static const AuthorityTable places{"bib_localedicao", "CodigoLocalEdicao", "Descricao", {}};
    static const AuthorityTable publishers{"bib_editora", "CodigoEditora", "Nome",
                                           "NomeEditoraFiltrado"};
    static const AuthorityTable subjects{"bib_assunto", "CodigoAssunto", "Descricao",
                                         "DescricaoFiltrada"};
    // Subject leaves the switch and reaches the final return, which also answers any value the
    // switch does not name; caption and listOf follow the same pattern.
    switch (kind) {
    case QuickAddKind::Author:
        return authors;
    case QuickAddKind::ResponsibleParty:
        return parties;
    case QuickAddKind::PlaceOfEdition:
        return places;
    case QuickAddKind::Publisher:
        return publishers;
    case QuickAddKind::Subject:
        break;
    }
    return subjects;
}

} // namespace

QuickAdd::QuickAdd(Session& session) : m_session(session), m_db(session.BASE) {}

QString QuickAdd::caption(QuickAddKind kind) {
    switch (kind) {
    case QuickAddKind::Author:
        return QStringLiteral("Autor");
    case QuickAddKind::ResponsibleParty:
        return QStringLiteral("Responsável");
    case QuickAddKind::PlaceOfEdition:
        return QStringLiteral("Local Edição");
    case QuickAddKind::Publisher:
        return QStringLiteral("Editora");
    case QuickAddKind::Subject:
        break;
    }
    return QStringLiteral("Assunto");
}

TitleList QuickAdd::listOf(QuickAddKind kind) {
    switch (kind) {
    case QuickAddKind::Author:
        return TitleList::Authors;
    case QuickAddKind::ResponsibleParty:
        return TitleList::ResponsibleParties;
    case QuickAddKind::PlaceOfEdition:
        return TitleList::PlacesOfEdition;
    case QuickAddKind::Publisher:
        return TitleList::Publishers;
    case QuickAddKind::Subject:
        break;
    }
    return TitleList::Subjects;
}

QStringList QuickAdd::names(QuickAddKind kind) {
    const AuthorityTable& t = tableOf(kind);
    QStringList names;
    // No filter: every entry of the table, in the order the database sorts the name column.
    QSqlQuery q =
        m_db.exec(QStringLiteral("select %1 as nome from %2 order by %1").arg(t.name, t.table), {});
    while (q.next())
        names << q.value(0).toString();
    return names;
}

std::optional<int> QuickAdd::existing(QuickAddKind kind, const QString& name) {
    const AuthorityTable& t = tableOf(kind);
    // Both branches compare this key. The database does it against the search key column; for
    // places, the callback does it.
    const QString key = NormalizeText(name);
    // Entries sharing the search key; the one named exactly as typed wins over the others.
    // Places of edition keep no search key: a short list, read whole.
    const QString sql =
        t.filtered.isEmpty()
            ? QStringLiteral("select %1, %2 from %3 order by %1").arg(t.key, t.name, t.table)
            : QStringLiteral("select %1, %2 from %3 where %4 = :filtrado order by %1")
                  .arg(t.key, t.name, t.table, t.filtered);
    std::optional<int> found;
    bool exact = false;
    m_db.forEach(sql, {{QStringLiteral("filtrado"), key}}, [&](const QSqlRecord& r) {
        const QString stored = r.value(1).toString();
        // Once an exact name has been seen, the remaining rows are skipped. For places, rows whose
        // normalized name differs are skipped here, because the query read the whole table.
        if (exact || (t.filtered.isEmpty() && NormalizeText(stored) != key))
            return;
        // The lowest key sharing the search key is kept, unless a row named exactly as typed
        // (letter case aside) follows. With 3 "Cecilia Meireles" and 7 "Cecília Meireles", typing
        // "cecília meireles" returns 7 and typing "Cecilia meireles" returns 3.
        if (!found || stored.compare(name, Qt::CaseInsensitive) == 0)
            found = r.value(0).toInt();
        exact = stored.compare(name, Qt::CaseInsensitive) == 0;
    });
    return found;
}

std::optional<int> QuickAdd::findOrCreate(QuickAddKind kind, const QString& typed) {
    const QString name = typed.trimmed();
    // A blank or spaces-only name is dropped before anything is read or asked.
    if (name.isEmpty())
        return std::nullopt;
    if (const auto found = existing(kind, name))
        return found;
    // The question is asked only when no entry shares the name's search key.
    if (!m_session.prompter().ask(QStringLiteral("Deseja incluir esse novo Registro?"),
                                  QStringLiteral("Pergunta")))
        return std::nullopt;

    const AuthorityTable& t = tableOf(kind);
    const QString filteredColumn = t.filtered.isEmpty() ? QString() : ", " + t.filtered;
    const QString filteredValue = t.filtered.isEmpty() ? QString() : QStringLiteral(", :filtrado");
    // Another desk may have added the same name since it was looked up: the entry is then not
    // added twice, and its key is the one linked.
    const QString sameName = t.filtered.isEmpty() ? QStringLiteral("%1 = :same").arg(t.name)
                                                  : QStringLiteral("%1 = :same").arg(t.filtered);
    // Set by the callback: true only when the guarded insert wrote the row.
    bool created = false;
    // KeyAllocator draws the new key and runs the insert with it. The insert's select yields no
    // row when an entry with the same search key already exists, or, for places, one with the same
    // exact name.
    const int key = KeyAllocator(m_db).insert(t.table, t.key, [&](int newKey) {
        created =
            m_db.execute(
                QStringLiteral("insert into %1 (%2, %3%4) select :key, :nome%5 "
                               "where not exists (select 1 from %1 where %6)")
                    .arg(t.table, t.key, t.name, filteredColumn, filteredValue, sameName),
                {{QStringLiteral("key"), newKey},
                 {QStringLiteral("nome"), name},
                 {QStringLiteral("filtrado"), NormalizeText(name)},
                 {QStringLiteral("same"), t.filtered.isEmpty() ? name : NormalizeText(name)}}) > 0;
    });
    // When the guard stopped the insert, the drawn key is dropped and the entry is looked up
    // again, so the existing entry's key is returned.
    return created ? std::optional<int>(key) : existing(kind, name);
}

std::optional<QuickAddResult> QuickAdd::addToTitle(QuickAddKind kind, const QString& typed,
                                                   int codigoTitulo) {
    const auto code = findOrCreate(kind, typed);
    if (!code)
        return std::nullopt;
    return linkToTitle(kind, *code, codigoTitulo);
}

QuickAddResult QuickAdd::linkToTitle(QuickAddKind kind, int code, int codigoTitulo) {
    QuickAddResult result{code, std::nullopt};
    if (kind == QuickAddKind::ResponsibleParty)
        return result;
    TitleListRow row;
    row.code = code;
    // An author is linked with role 1; the other kinds do not set a role here.
    if (kind == QuickAddKind::Author)
        row.role = 1;
    // TitleLists::add checks and inserts the row. When the row fails its checks or the entry was
    // removed meanwhile, add returns none, and the result then has no contador.
    result.contador = TitleLists(m_session).add(listOf(kind), codigoTitulo, row);
    return result;
}

} // namespace nuvo
