/*
 * Reads and writes the rows that link a title to authors, responsible parties, places of edition,
 * publishers and subjects, and the subjects of a single copy. Each list method looks up its table
 * and column names through tableOf and splices them into SQL. Writes first go through passes for
 * the operator-facing checks, then run a statement whose own condition re-checks that the entry
 * and role still exist. A write that changes no row leads to an explain function, which finds the
 * failed check and shows its message. reserveCopy picks the reservation step from a copy's status.
 */
#include "catalogue/title_lists.h"

#include "common/text_routines.h"
#include "core/session.h"
#include "data/dialect.h"
#include "data/schema_tables.h"

#include <algorithm>

namespace nuvo {

namespace {

// Where a list lives and what it checks. Names come from this table only, never from input.
struct ListTable {
    QString table;       // the link table
    QString code;        // its column pointing to the authority entry
    QString authority;   // the authority table
    QString name;        // the entry's name column
    QString role;        // the role column, empty for lists without one
    QString roleTable;   // where roles are described
    QString page;        // the page of the title's tab set
    QString missingCode; // empty: a row without an entry is simply not stored
    QString missingRole; // empty: the role is not checked
};

// Subject leaves the switch and is returned after it, as is any value the switch does not name.
// Responsible parties keep a role column but no messages, so neither their entry nor their role
// raises an alert, and storableCondition does not test their role.
const ListTable& tableOf(TitleList list) {
    static const ListTable authors{"bib_autortitulo",
                                   "CodigoAutor",
                                   "bib_autor",
                                   "Nome",
                                   "CodigoTipoAutor",
                                   "bib_tipoautor",
                                   "Autoria",
                                   "Selecione um Autor válido ou Cancele a insersão dele!",
                                   "Selecione um Tipo de Autor válido ou Cancele a insersão dele!"};
    static const ListTable responsibleParties{
        "bib_resptitulo", "CodigoResp", "bib_resp", "Nome", "CodigoTipoResp",
        "bib_tiporesp",   "Resp.",      {},         {}};
    static const ListTable places{"bib_localedicaotitulo",
                                  "CodigoLocalEdicao",
                                  "bib_localedicao",
                                  "Descricao",
                                  {},
                                  {},
                                  "Local Edição",
                                  "Selecione um Local válido ou Cancele a insersão!",
                                  {}};
    static const ListTable publishers{"bib_editoratitulo",
                                      "CodigoEditora",
                                      "bib_editora",
                                      "Nome",
                                      {},
                                      {},
                                      "Editora",
                                      "Selecione uma Editora Válida ou Cancele a insersão!",
                                      {}};
    static const ListTable subjects{"bib_assuntotitulo",
                                    "CodigoAssunto",
                                    "bib_assunto",
                                    "Descricao",
                                    {},
                                    {},
                                    "Assunto",
                                    "Selecione um Assunto válido ou Cancele a insersão dele!",
                                    {}};
    switch (list) {
    case TitleList::Authors:
        return authors;
    case TitleList::ResponsibleParties:
        return responsibleParties;
    case TitleList::PlacesOfEdition:
        return places;
    case TitleList::Publishers:
        return publishers;
    case TitleList::Subjects:
        break;
    }
    return subjects;
}

// The entry's search key column; empty for places of edition, which keep none.
QString searchKeyOf(TitleList list) {
    // Must agree with tableOf's lists; an empty key switches entriesMatching to comparing names in
    // code.
    switch (list) {
    case TitleList::Authors:
        return QStringLiteral("NomeAutorFiltrado");
    case TitleList::ResponsibleParties:
        return QStringLiteral("NomeFiltrado");
    case TitleList::PlacesOfEdition:
        return {};
    case TitleList::Publishers:
        return QStringLiteral("NomeEditoraFiltrado");
    case TitleList::Subjects:
        break;
    }
    return QStringLiteral("DescricaoFiltrada");
}

const QString missingSubject =
    QStringLiteral("Selecione um Assunto válido ou Cancele a insersão dele!");
const QString rowGone = QStringLiteral("Esta linha foi excluída em outra estação.\rCancele a "
                                       "alteração para ver a lista como está gravada.");

// The row's role as stored: no role is a null, not a role 0.
QVariant storedRole(const TitleListRow& row) {
    // A role of 3 stores 3; a role of 0 or below binds a typed null.
    return row.role > 0 ? QVariant(row.role) : QVariant(QMetaType(QMetaType::Int));
}

// The condition under which a row may be stored: its entry exists and, where the list checks
// roles, so does its role. Checked in the writing statement itself, so an entry that another desk
// removes meanwhile is never linked.
QString storableCondition(const ListTable& t) {
    // For authors this reads exists (select 1 from bib_autor where CodigoAutor = :entry), followed
    // by the same test on bib_tipoautor with :roleCheck. Every other list stops after the first
    // test.
    QString condition =
        QStringLiteral("exists (select 1 from %1 where %2 = :entry)").arg(t.authority, t.code);
    if (!t.missingRole.isEmpty())
        condition += QStringLiteral(" and exists (select 1 from %1 where %2 = :roleCheck)")
                         .arg(t.roleTable, t.role);
    return condition;
}

} // namespace

TitleLists::TitleLists(Session& session) : m_session(session), m_db(session.BASE) {}

QString TitleLists::pageCaption(TitleList list) {
    return tableOf(list).page;
}

QList<TitleListRow> TitleLists::rows(TitleList list, int codigoTitulo) {
    const ListTable& t = tableOf(list);
    // Lists without a role select constants so every record has the same columns: role 0, etal
    // false, and empty role names.
    const QString roleColumns =
        t.role.isEmpty()
            ? QStringLiteral("0 as role, 0 as etal, null as roleName, null as roleShort")
            : QStringLiteral("l.%1 as role, l.etal, r.Descricao as roleName, "
                             "r.DescricaoReduzida as roleShort")
                  .arg(t.role);
    const QString roleJoin =
        t.role.isEmpty()
            ? QString()
            : QStringLiteral(" left join %1 r on r.%2 = l.%2").arg(t.roleTable, t.role);
    QList<TitleListRow> rows;
    // Left joins keep a row whose entry or role has gone; it is read with empty names and, where
    // the value is null, 0. Rows come in contador order.
    m_db.forEach(QStringLiteral("select l.contador, l.%1 as code, a.%2 as name, %3 from %4 l "
                                "left join %5 a on a.%1 = l.%1%6 "
                                "where l.CodigoTitulo = :CodigoTitulo order by l.contador")
                     .arg(t.code, t.name, roleColumns, t.table, t.authority, roleJoin),
                 {{QStringLiteral("CodigoTitulo"), codigoTitulo}}, [&](const QSqlRecord& r) {
                     TitleListRow row;
                     row.contador = r.value(QStringLiteral("contador")).toInt();
                     row.code = r.value(QStringLiteral("code")).toInt();
                     row.role = r.value(QStringLiteral("role")).toInt();
                     // Any nonzero etal counts as set.
                     row.etal = r.value(QStringLiteral("etal")).toInt() != 0;
                     row.name = r.value(QStringLiteral("name")).toString();
                     row.roleName = r.value(QStringLiteral("roleName")).toString();
                     row.roleShort = r.value(QStringLiteral("roleShort")).toString();
                     rows << row;
                 });
    return rows;
}

bool TitleLists::checksEntry(TitleList list) {
    // False only for responsible parties, the one list with no missingCode.
    return !tableOf(list).missingCode.isEmpty();
}

QList<std::pair<int, QString>> TitleLists::entriesMatching(TitleList list, const QString& typed,
                                                           int limit) {
    const ListTable& t = tableOf(list);
    // Trimmed and normalized once, so the typed text and the stored search keys compare the same
    // way.
    const QString term = NormalizeText(typed.trimmed());
    const QString searchKey = searchKeyOf(list);
    QList<std::pair<int, QString>> entries;
    if (searchKey.isEmpty()) {
        // Places of edition: a short list without search keys, compared here.
        m_db.forEach(QStringLiteral("select %1, %2 from %3 order by %4")
                         .arg(t.code, t.name, t.authority, m_db.dialect().caseless(t.name)),
                     {}, [&](const QSqlRecord& r) {
                         const QString name = r.value(1).toString();
                         // Reads the whole table but keeps at most limit names, in caseless name
                         // order. An empty term is contained in every name, so it returns the
                         // first limit entries.
                         if (entries.size() < limit && NormalizeText(name).contains(term))
                             entries.append({r.value(0).toInt(), name});
                     });
        return entries;
    }
    // Walking the search key's index in order stops at the first `limit` matches.
    QVariantMap params;
    QString where;
    // An empty term adds no condition, so the first limit entries by search key are returned.
    if (!term.isEmpty()) {
        const auto& columns = schemaSubstringColumns();
        // Tables listed among the schema's substring columns get the condition built by
        // containsCondition on alias a; the others fall back to a like on the search key.
        const bool indexed = std::any_of(columns.begin(), columns.end(),
                                         [&](const auto& c) { return c.table == t.authority; });
        where =
            QStringLiteral(" where ") +
            (indexed ? containsCondition(m_db, schemaSubstringColumn(t.authority),
                                         QStringLiteral("a"), QStringLiteral("part"), term, params)
                     : QStringLiteral("a.%1 like :part").arg(searchKey));
        // The normalized term with % on both sides, matching it anywhere in the key.
        params.insert(QStringLiteral("part"), QLatin1Char('%') + term + QLatin1Char('%'));
    }
    // Ties on the search key are ordered by code so the same entries come first each time; limit
    // is spliced in as a number.
    m_db.forEach(QStringLiteral("select a.%1, a.%2 from %3 a%4 order by a.%5, a.%1 limit %6")
                     .arg(t.code, t.name, t.authority, where, searchKey)
                     .arg(limit),
                 params, [&](const QSqlRecord& r) {
                     entries.append({r.value(0).toInt(), r.value(1).toString()});
                 });
    return entries;
}

QString TitleLists::entryName(TitleList list, int code) {
    const ListTable& t = tableOf(list);
    // An empty string when no entry has the code, as the null scalar reads as empty.
    return m_db
        .scalar(
            QStringLiteral("select %1 from %2 where %3 = :code").arg(t.name, t.authority, t.code),
            {{QStringLiteral("code"), code}})
        .toString();
}

QList<std::pair<int, QString>> TitleLists::roles(TitleList list) {
    const ListTable& t = tableOf(list);
    QList<std::pair<int, QString>> roles;
    // Lists without a role column return an empty list without querying.
    if (t.role.isEmpty())
        return roles;
    m_db.forEach(
        QStringLiteral("select %1, Descricao from %2 order by %1").arg(t.role, t.roleTable), {},
        [&](const QSqlRecord& r) {
            roles.append({r.value(0).toInt(), r.value(1).toString()});
        });
    return roles;
}

bool TitleLists::passes(TitleList list, const TitleListRow& row) {
    const ListTable& t = tableOf(list);
    QString message;
    // The entry is checked first: an author row with code 0 and role 0 shows only the
    // missing-author message.
    if (row.code <= 0)
        message = t.missingCode;
    else if (!t.missingRole.isEmpty() && row.role <= 0)
        message = t.missingRole;
    // No message is shown when the chosen text is empty, as for a responsible party without an
    // entry, yet the row is still refused below.
    if (!message.isEmpty())
        m_session.prompter().show(message, QStringLiteral("Alerta"), MessageIcon::Warning);
    // A row without an entry is never stored, even where the list asks nothing.
    return row.code > 0 && message.isEmpty();
}

std::optional<int> TitleLists::add(TitleList list, int codigoTitulo, const TitleListRow& row) {
    if (!passes(list, row))
        return std::nullopt;
    const ListTable& t = tableOf(list);
    // Only lists with a role column write role and etal; the others store the title and entry
    // alone.
    const QString columns = t.role.isEmpty() ? QString() : QStringLiteral(", %1, etal").arg(t.role);
    const QString values = t.role.isEmpty() ? QString() : QStringLiteral(", :role, :etal");
    // The insert selects its values only when storableCondition holds, so one statement both
    // checks and writes. The returning clause hands back the new row's contador.
    QSqlQuery q = m_db.exec(QStringLiteral("insert into %1 (CodigoTitulo, %2%3) "
                                           "select :CodigoTitulo, :code%4 where %5 "
                                           "returning contador")
                                .arg(t.table, t.code, columns, values, storableCondition(t)),
                            {{QStringLiteral("CodigoTitulo"), codigoTitulo},
                             {QStringLiteral("code"), row.code},
                             {QStringLiteral("entry"), row.code},
                             {QStringLiteral("role"), storedRole(row)},
                             {QStringLiteral("roleCheck"), row.role},
                             {QStringLiteral("etal"), row.etal ? 1 : 0}});
    // No row back means the condition failed: the entry or its role was removed after passes ran.
    if (q.next())
        return q.value(0).toInt();
    explainMissingChoice(list, row);
    return std::nullopt;
}

void TitleLists::explainMissingChoice(TitleList list, const TitleListRow& row) {
    // The entry or the role chosen is no longer there: the operator picks another.
    const ListTable& t = tableOf(list);
    TitleListRow missing = row;
    // Finds which choice vanished. A missing entry is reported by rerunning passes with code 0;
    // otherwise passes runs with role 0, which shows nothing for lists that do not check roles.
    if (m_db.scalar(QStringLiteral("select 1 from %1 where %2 = :entry").arg(t.authority, t.code),
                    {{QStringLiteral("entry"), row.code}})
            .isNull())
        missing.code = 0;
    else
        missing.role = 0;
    passes(list, missing);
}

bool TitleLists::change(TitleList list, const TitleListRow& row) {
    if (!passes(list, row))
        return false;
    const ListTable& t = tableOf(list);
    const QString roleSet =
        t.role.isEmpty() ? QString() : QStringLiteral(", %1 = :role, etal = :etal").arg(t.role);
    // Matches the row by contador and writes only when the new entry and role still exist.
    const int changed =
        m_db.execute(QStringLiteral("update %1 set %2 = :code%3 where contador = :contador and %4")
                         .arg(t.table, t.code, roleSet, storableCondition(t)),
                     {{QStringLiteral("contador"), row.contador},
                      {QStringLiteral("code"), row.code},
                      {QStringLiteral("entry"), row.code},
                      {QStringLiteral("role"), storedRole(row)},
                      {QStringLiteral("roleCheck"), row.role},
                      {QStringLiteral("etal"), row.etal ? 1 : 0}});
    if (changed > 0)
        return true;
    // Zero rows changed has two causes, told apart here. Either the row itself is gone, shown as
    // rowGone, or the condition failed, which is explained as for add.
    if (m_db.scalar(QStringLiteral("select 1 from %1 where contador = :contador").arg(t.table),
                    {{QStringLiteral("contador"), row.contador}})
            .isNull())
        m_session.prompter().show(rowGone, QStringLiteral("Alerta"), MessageIcon::Warning);
    else
        explainMissingChoice(list, row);
    return false;
}

bool TitleLists::remove(TitleList list, int contador) {
    // False when no row had that contador, for example one removed at another desk.
    return m_db.execute(
               QStringLiteral("delete from %1 where contador = :contador").arg(tableOf(list).table),
               {{QStringLiteral("contador"), contador}}) > 0;
}

QList<CopySubjectRow> TitleLists::copySubjects(int codigoTitulo, int codigoExemplar) {
    QList<CopySubjectRow> rows;
    // The left join keeps a row whose subject was removed, with an empty description.
    m_db.forEach(QStringLiteral("select e.CodigoAssunto, a.Descricao from BIB_ExemplarAssunto e "
                                "left join bib_assunto a on a.CodigoAssunto = e.CodigoAssunto "
                                "where e.CodigoTitulo = :CodigoTitulo and "
                                "e.CodigoExemplar = :CodigoExemplar"),
                 {{QStringLiteral("CodigoTitulo"), codigoTitulo},
                  {QStringLiteral("CodigoExemplar"), codigoExemplar}},
                 [&](const QSqlRecord& r) {
                     rows << CopySubjectRow{r.value(0).toInt(), r.value(1).toString()};
                 });
    return rows;
}

bool TitleLists::subjectChosen(int codigoAssunto) {
    // Any code above 0 passes; 0 or below shows the missing-subject alert.
    if (codigoAssunto > 0)
        return true;
    m_session.prompter().show(missingSubject, QStringLiteral("Alerta"), MessageIcon::Warning);
    return false;
}

bool TitleLists::addCopySubject(int codigoTitulo, int codigoExemplar, int codigoAssunto) {
    if (!subjectChosen(codigoAssunto))
        return false;
    // The copy's rows have no key of their own: a subject twice would be two rows nobody can
    // tell apart.
    const bool added =
        m_db.execute(
            QStringLiteral(
                "insert into BIB_ExemplarAssunto (CodigoTitulo, CodigoExemplar, CodigoAssunto) "
                "select :CodigoTitulo, :CodigoExemplar, :CodigoAssunto "
                "where exists (select 1 from bib_exemplar where CodigoTitulo = :t and "
                "CodigoExemplar = :e) "
                "and exists (select 1 from bib_assunto where CodigoAssunto = :s) "
                "and not exists (select 1 from BIB_ExemplarAssunto where CodigoTitulo = :t and "
                "CodigoExemplar = :e and CodigoAssunto = :s)"),
            {{QStringLiteral("CodigoTitulo"), codigoTitulo},
             {QStringLiteral("CodigoExemplar"), codigoExemplar},
             {QStringLiteral("CodigoAssunto"), codigoAssunto},
             {QStringLiteral("t"), codigoTitulo},
             {QStringLiteral("e"), codigoExemplar},
             {QStringLiteral("s"), codigoAssunto}}) > 0;
    // Zero rows inserted means one of the three conditions failed: the copy is gone, the subject
    // is gone, or the subject is already on the copy. The explain step finds which.
    if (!added)
        explainCopySubjectRefusal(codigoTitulo, codigoExemplar, std::nullopt, codigoAssunto);
    return added;
}

bool TitleLists::changeCopySubject(int codigoTitulo, int codigoExemplar, int from, int to) {
    if (!subjectChosen(to))
        return false;
    // Changes the copy's subject from one code to another in place, only when the target subject
    // exists and is not on the copy yet. Choosing the subject the row already has fails the second
    // test and is reported as already there.
    const bool changed =
        m_db.execute(
            QStringLiteral(
                "update BIB_ExemplarAssunto set CodigoAssunto = :to "
                "where CodigoTitulo = :CodigoTitulo and CodigoExemplar = :CodigoExemplar and "
                "CodigoAssunto = :from "
                "and exists (select 1 from bib_assunto where CodigoAssunto = :s) "
                "and not exists (select 1 from BIB_ExemplarAssunto where CodigoTitulo = :t and "
                "CodigoExemplar = :e and CodigoAssunto = :s)"),
            {{QStringLiteral("CodigoTitulo"), codigoTitulo},
             {QStringLiteral("CodigoExemplar"), codigoExemplar},
             {QStringLiteral("from"), from},
             {QStringLiteral("to"), to},
             {QStringLiteral("t"), codigoTitulo},
             {QStringLiteral("e"), codigoExemplar},
             {QStringLiteral("s"), to}}) > 0;
    // Also zero when the from row was removed meanwhile, which the explain step tells apart from
    // the other causes.
    if (!changed)
        explainCopySubjectRefusal(codigoTitulo, codigoExemplar, from, to);
    return changed;
}

void TitleLists::explainCopySubjectRefusal(int codigoTitulo, int codigoExemplar,
                                           std::optional<int> from, int to) {
    // from is bound as 0 for an add, where its test below is skipped.
    const Params row{{QStringLiteral("t"), codigoTitulo},
                     {QStringLiteral("e"), codigoExemplar},
                     {QStringLiteral("s"), to},
                     {QStringLiteral("from"), from.value_or(0)}};
    const auto found = [&](const char* sql) {
        // A check holds when its query yields a row; the same four bindings serve every query.
        return !m_db.scalar(QString::fromUtf8(sql), row).isNull();
    };
    QString reason;
    // The causes are tried in order and only the first that holds is shown: subject gone, copy
    // gone, the row being changed gone, subject already on the copy. When none holds, no alert is
    // shown.
    if (!found("select 1 from bib_assunto where CodigoAssunto = :s"))
        reason = missingSubject;
    else if (!found("select 1 from bib_exemplar where CodigoTitulo = :t and CodigoExemplar = :e"))
        reason = QStringLiteral("O exemplar destes assuntos foi excluído em outra estação.");
    else if (from && !found("select 1 from BIB_ExemplarAssunto where CodigoTitulo = :t and "
                            "CodigoExemplar = :e and CodigoAssunto = :from"))
        reason = rowGone;
    else if (found("select 1 from BIB_ExemplarAssunto where CodigoTitulo = :t and "
                   "CodigoExemplar = :e and CodigoAssunto = :s"))
        reason = QStringLiteral("Este assunto já está neste exemplar.");
    if (!reason.isEmpty())
        m_session.prompter().show(reason, QStringLiteral("Alerta"), MessageIcon::Warning);
}

bool TitleLists::removeCopySubject(int codigoTitulo, int codigoExemplar, int codigoAssunto) {
    // Deletes by all three codes; false when no such row remained.
    return m_db.execute(QStringLiteral("delete from BIB_ExemplarAssunto where CodigoTitulo = "
                                       ":CodigoTitulo and CodigoExemplar = :CodigoExemplar and "
                                       "CodigoAssunto = :CodigoAssunto"),
                        {{QStringLiteral("CodigoTitulo"), codigoTitulo},
                         {QStringLiteral("CodigoExemplar"), codigoExemplar},
                         {QStringLiteral("CodigoAssunto"), codigoAssunto}}) > 0;
}

ReserveStep TitleLists::reserveCopy(int codigoTombo) {
    const Params tombo{{QStringLiteral("codigotombo"), codigoTombo}};
    // Null when no copy has this accession number; toInt then gives 0, which ends in Nothing.
    const QVariant status = m_db.scalar(
        QStringLiteral("select CodigoSituacaoExemplar from bib_exemplar where CodigoTombo = "
                       ":codigotombo"),
        tombo);
    // Status 1 with no reservation on the copy tells the operator it is available and goes to
    // lending; with a reservation it opens the reservation window.
    if (status.toInt() == 1) {
        if (m_db.scalar(QStringLiteral("select 1 from bib_reserva where codigotombo=:codigotombo"),
                        tombo)
                .isNull()) {
            m_session.prompter().show(QStringLiteral("Exemplar Disponível Para Empréstimo!"),
                                      QStringLiteral("- DISPONÍVEL -"), MessageIcon::Information);
            return ReserveStep::Lend;
        }
        return ReserveStep::OpenReservationWindow;
    }
    // Status 2 also opens the reservation window; every other status, including a missing copy,
    // does nothing.
    return status.toInt() == 2 ? ReserveStep::OpenReservationWindow : ReserveStep::Nothing;
}

} // namespace nuvo
