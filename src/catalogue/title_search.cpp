/*
 * Turns the text typed for one search field into the matching title rows, or into a message for
 * the operator. `run` refuses empty text, then `runStatements` builds a where-condition for the
 * field, adding named parameters to one shared `Params`. `readTitles` runs the common select,
 * joined with material type and area, and fills one `TitleRow` per row. A statement the database
 * refuses and text no statement can use (`UnusableText`) both end in the same `failureText`
 * message. A lost connection is rethrown to the caller. `Outcome` carries either the rows or the
 * message that `run` shows.
 */
#include "catalogue/title_search.h"

#include "common/text_routines.h"
#include "core/session.h"
#include "data/dialect.h"
#include "data/schema_tables.h"

namespace nuvo {

namespace {

// The starting outcome of `run`: when `runStatements` throws, the outcome stays this text.
const QString failureText = QStringLiteral("ERRO!\rVerifique os parâmetros");

// What a search statement cannot be built from: the operator gets the same message as for a
// statement the database refused.
struct UnusableText {};

// Titles having, for every term joined by "+", a subject that contains it: the titles of each
// term's subjects, kept when every term has them, before any title row is read.
QString subjectsCondition(Database& db, const QString& text, Params& params) {
    // Each piece gets its own subquery and parameter (param0, param1, …), joined by `intersect`. A
    // title qualifies only when every term matches one of its subjects, possibly a different
    // subject per term. Two terms give "t.CodigoTitulo in (select … and <cond param0> intersect
    // select … and <cond param1>)".
    QStringList pieces;
    SplitAtSeparator(NormalizeText(text), QStringLiteral("+"), pieces);
    // No pieces would leave "in ()", which no database accepts, so the text is refused as
    // unusable.
    if (pieces.isEmpty())
        throw UnusableText{};
    const SubstringColumn& subjects = schemaSubstringColumn(QStringLiteral("bib_assunto"));
    QStringList titlesOfTerm;
    for (int i = 0; i < pieces.size(); ++i) {
        // Any "+" still in the piece is dropped and the result normalized again before it becomes
        // a parameter.
        const QString term = NormalizeText(ReplaceAll(pieces.at(i), QStringLiteral("+"), {}));
        titlesOfTerm << QStringLiteral("select ta.CodigoTitulo from bib_assuntotitulo ta, "
                                       "bib_assunto a where a.CodigoAssunto = ta.CodigoAssunto "
                                       "and %1")
                            .arg(containsCondition(db, subjects, QStringLiteral("a"),
                                                   QStringLiteral("param%1").arg(i), term, params));
    }
    return QStringLiteral("t.CodigoTitulo in (%1)")
        .arg(titlesOfTerm.join(QStringLiteral(" intersect ")));
}

// The number typed in a digit-only box. Text that is no whole number (pasted, or too long for a
// key) cannot be compared with a key: the operator is told as for a statement that fails.
qlonglong number(const QString& text) {
    // `toLongLong` parses base 10 and fails on any non-digit and on values beyond `qlonglong`.
    // "0042" gives 42; "12a" is refused.
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok)
        throw UnusableText{};
    return value;
}

// `where` is appended verbatim after "where", so the caller must pass a complete condition whose
// parameters are already in `params`. `ordered` adds sorting by title, then Cutter.
QList<TitleRow> readTitles(Database& db, const QString& where, const Params& params, bool ordered) {
    QString sql = QStringLiteral(
        "select t.CodigoTitulo, t.Titulo, t.NumeroTitulo, tp.Descricao, ar.CodigoHierarquico, "
        "t.Cutter, t.CodigoTipoTitulo, t.CodigoArea, tp.periodico, t.cor1, t.cor2 from "
        "bib_titulo t left join bib_tipotitulo tp on tp.CodigoTipoTitulo = t.CodigoTipoTitulo "
        "left join bib_area ar on ar.CodigoArea = t.CodigoArea where ");
    sql += where;
    if (ordered)
        sql += QStringLiteral(" order by t.Titulo, t.Cutter");
    QList<TitleRow> rows;
    QSqlQuery q = db.exec(sql, params);
    // The value indexes below follow the select list's column order; a column added to the select
    // must be read at its position.
    while (q.next()) {
        TitleRow row;
        row.CodigoTitulo = q.value(0).toInt();
        row.Titulo = q.value(1).toString();
        row.NumeroTitulo = q.value(2);
        row.materialType = q.value(3).toString();
        row.classification = q.value(4).toString();
        row.Cutter = q.value(5).toString();
        row.CodigoTipoTitulo = q.value(6);
        row.CodigoArea = q.value(7);
        // A title with no material type gets a null from the left join; `toInt` of null is 0, so
        // it counts as not periodical.
        row.periodico = q.value(8).toInt() != 0;
        row.cor1 = q.value(9).toString();
        row.cor2 = q.value(10).toString();
        rows << row;
    }
    return rows;
}

} // namespace

// Its order must match the enum and the selector, since the selector's index is what the
// workstation remembers.
const QList<TitleSearchField>& TitleSearch::fields() {
    static const QList<TitleSearchField> all = {
        TitleSearchField::TitleNumber,
        TitleSearchField::Title,
        TitleSearchField::Author,
        TitleSearchField::Subject,
        TitleSearchField::AccessionNumber,
        TitleSearchField::Publisher,
        TitleSearchField::Collection,
        TitleSearchField::IssnIsbn,
        TitleSearchField::PeriodicalSubject,
        TitleSearchField::ClassificationArea,
        TitleSearchField::MaterialType,
    };
    return all;
}

QString TitleSearch::caption(TitleSearchField field) {
    switch (field) {
    case TitleSearchField::TitleNumber:
        return QStringLiteral("Número Título");
    case TitleSearchField::Title:
        return QStringLiteral("Título");
    case TitleSearchField::Author:
        return QStringLiteral("Autor");
    case TitleSearchField::Subject:
        return QStringLiteral("Assunto");
    case TitleSearchField::AccessionNumber:
        return QStringLiteral("Registro (Tombo)");
    case TitleSearchField::Publisher:
        return QStringLiteral("Editora");
    case TitleSearchField::Collection:
        return QStringLiteral("Coleção");
    case TitleSearchField::IssnIsbn:
        return QStringLiteral("ISSN / ISBN");
    case TitleSearchField::PeriodicalSubject:
        return QStringLiteral("Assunto - Periódico");
    case TitleSearchField::ClassificationArea:
        return QStringLiteral("Classificação - Área");
    case TitleSearchField::MaterialType:
        return QStringLiteral("Tipo de Material");
    }
    // Reached only for a value outside the enum.
    return {};
}

bool TitleSearch::digitsOnly(TitleSearchField field) {
    return field == TitleSearchField::TitleNumber || field == TitleSearchField::AccessionNumber;
}

QString TitleSearch::statusText(int count) {
    if (count == 0)
        return QStringLiteral("Nada Encontrado com estes Parâmetros");
    return QString::number(count) + QStringLiteral(" Registro(s)");
}

std::optional<QList<TitleRow>> TitleSearch::run(TitleSearchField field, const QString& text) {
    // Empty text is refused before any statement or busy indicator.
    if (text.isEmpty()) {
        m_session.prompter().show(QStringLiteral("Texto para Pesquisa em Branco!"),
                                  QStringLiteral("Alerta!"), MessageIcon::Warning);
        return std::nullopt;
    }
    Outcome outcome = failureText;
    try {
        // Inside the try, so the busy scope ends before any message below is shown.
        BusyScope busy(m_session.prompter());
        outcome = runStatements(field, text);
    } catch (const DatabaseError& e) {
        // A lost connection is the caller's to handle; any other refused statement leaves the
        // outcome at `failureText`.
        if (e.isConnectionLost())
            throw;
    } catch (const UnusableText&) {
    }
    if (auto* rows = std::get_if<QList<TitleRow>>(&outcome))
        return std::move(*rows);
    m_session.prompter().show(std::get<QString>(outcome));
    return std::nullopt;
}

// Single-parameter cases all use the key "param". `readTitles` takes `params` by reference, so
// parameters that `contains` adds in the same argument list are seen whatever the order the
// arguments are evaluated in.
TitleSearch::Outcome TitleSearch::runStatements(TitleSearchField field, const QString& text) {
    Database& db = m_session.BASE;
    const QString key = QStringLiteral("param");
    Params params;
    const auto contains = [&](const QString& table, const QString& alias) {
        return containsCondition(db, schemaSubstringColumn(table), alias, key, NormalizeText(text),
                                 params);
    };
    switch (field) {
    case TitleSearchField::TitleNumber:
        // `number` throws `UnusableText` for text that is no whole number, which `run` reports as
        // `failureText`.
        params.insert(key, number(text));
        return readTitles(db, QStringLiteral("t.NumeroTitulo = :param"), params, true);
    case TitleSearchField::Title:
        return readTitles(db, contains(QStringLiteral("bib_titulo"), QStringLiteral("t")), params,
                          true);
    case TitleSearchField::Author:
        return readTitles(db,
                          QStringLiteral("t.CodigoTitulo in (select ta.CodigoTitulo from "
                                         "bib_autortitulo ta, bib_autor a where a.CodigoAutor = "
                                         "ta.CodigoAutor and %1)")
                              .arg(contains(QStringLiteral("bib_autor"), QStringLiteral("a"))),
                          params, true);
    case TitleSearchField::Subject:
        return readTitles(db, subjectsCondition(db, text, params), params, true);
    case TitleSearchField::AccessionNumber:
        params.insert(key, number(text));
        return readTitles(db,
                          QStringLiteral("t.CodigoTitulo in (select e.CodigoTitulo from "
                                         "bib_exemplar e where e.CodigoTombo = :param)"),
                          params, true);
    case TitleSearchField::Publisher:
        return readTitles(db,
                          QStringLiteral("t.CodigoTitulo in (select et.CodigoTitulo from "
                                         "bib_editoratitulo et, bib_editora e where "
                                         "e.CodigoEditora = et.CodigoEditora and %1)")
                              .arg(contains(QStringLiteral("bib_editora"), QStringLiteral("e"))),
                          params, true);
    case TitleSearchField::Collection:
        return readTitles(db,
                          QStringLiteral("t.CodigoColecao in (select c.CodigoColecao from "
                                         "bib_colecao c where %1)")
                              .arg(contains(QStringLiteral("bib_colecao"), QStringLiteral("c"))),
                          params, true);
    // Compared exactly with the text as typed, not normalized, unlike the name searches.
    case TitleSearchField::IssnIsbn:
        params.insert(key, text);
        return readTitles(db,
                          QStringLiteral("t.CodigoTitulo in (select e.CodigoTitulo from "
                                         "bib_exemplar e where e.ISSN_ISBN = :param)"),
                          params, true);
    case TitleSearchField::PeriodicalSubject:
        return readTitles(db,
                          QStringLiteral("t.CodigoTitulo in (select e.CodigoTitulo from "
                                         "bib_exemplarassunto e where e.CodigoAssunto in "
                                         "(select a.CodigoAssunto from bib_assunto a where %1))")
                              .arg(contains(QStringLiteral("bib_assunto"), QStringLiteral("a"))),
                          params, true);
    case TitleSearchField::ClassificationArea: {
        // A code that several areas share lists the titles of all of them.
        QStringList placeholders;
        // Each matching area gets its own placeholder: two areas sharing a code give "t.CodigoArea
        // in (:area0, :area1)".
        db.forEach(
            QStringLiteral("select CodigoArea from bib_area where CodigoHierarquico = :area"),
            {{QStringLiteral("area"), text}}, [&](const QSqlRecord& area) {
                const QString name = QStringLiteral("area%1").arg(placeholders.size());
                params.insert(name, area.value(0));
                placeholders << QLatin1Char(':') + name;
            });
        // No area with that exact code: there is nothing to list.
        if (placeholders.isEmpty())
            return QStringLiteral("Classificação inválida!");
        // Not ordered, so the rows come in whatever order the database returns them.
        return readTitles(
            db, QStringLiteral("t.CodigoArea in (%1)").arg(placeholders.join(QStringLiteral(", "))),
            params, false);
    }
    case TitleSearchField::MaterialType: {
        // Books are most of the collection: listing them all would take too long.
        if (text == QLatin1String("LIVRO") || text == QLatin1String("Livro") ||
            text == QLatin1String("livro")) {
            return QStringLiteral("Pesquisa por Livro não poderá ser realizada devido ao grande "
                                  "número de registros!");
        }
        // A prefix match; a "%" or "_" in the text also acts as a wildcard. The order by puts the
        // lowest key first when several descriptions start with the text.
        const QVariant type = db.scalar(QStringLiteral("select CodigoTipoTitulo from "
                                                       "bib_tipotitulo where Descricao like "
                                                       ":param order by CodigoTipoTitulo"),
                                        {{key, text + QLatin1Char('%')}});
        if (type.isNull())
            return QStringLiteral("Tipo de Material não Localizado!");
        params.insert(key, type);
        return readTitles(db, QStringLiteral("t.CodigoTipoTitulo = :param"), params, false);
    }
    }
    // Reached only for a field outside the enum: an empty list, which the status bar reports as
    // nothing found.
    return QList<TitleRow>();
}

} // namespace nuvo
