/*
 * Reads, checks, saves and deletes a title's row in `bib_titulo`. The `columns` list and
 * `valuesOf` share one order, so position i pairs a column with its value, and `read` takes result
 * columns by the same positions. A new title is inserted inside a transaction through
 * `NewTitle::store`, which supplies the key and number. A stored title is updated only in the
 * columns that differ from the record as read, and the where clause also matches every column as
 * read, so a change made at another workstation leaves zero rows updated. Removal refuses while
 * copies are lent or reserved or loans still owe fines, then deletes the title's dependent rows
 * and the title itself.
 */
#include "catalogue/title_record.h"

#include "catalogue/new_title.h"

#include "common/text_routines.h"
#include "core/session.h"
#include "shell/activity_log.h"

#include <QStringList>

namespace nuvo {

namespace {

// Every column the window writes, in the order of TitleRecord.
const QStringList columns = {
    QStringLiteral("NumeroTitulo"),
    QStringLiteral("CodigoTipoTitulo"),
    QStringLiteral("Titulo"),
    QStringLiteral("TituloOriginal"),
    QStringLiteral("CodigoArea"),
    QStringLiteral("Cutter"),
    QStringLiteral("CodigoIdiomaAtual"),
    QStringLiteral("CodigoIdiomaOrigem"),
    QStringLiteral("CodigoColecao"),
    QStringLiteral("Volume"),
    QStringLiteral("NumeroEdicao"),
    QStringLiteral("AnoEdicao"),
    QStringLiteral("DescricaoFisica"),
    QStringLiteral("Notas"),
    QStringLiteral("Observacao"),
    QStringLiteral("cor1"),
    QStringLiteral("cor2"),
};

// A code as stored: a chosen code, or null.
QVariant code(const QVariant& value) {
    // A code of 0 or less counts as not chosen: -1 and 0 become a null int, and 5 stays 5. The
    // null carries the int type so that `storedAs` can tell it from an empty text.
    return value.isNull() || value.toInt() <= 0 ? QVariant(QMetaType::fromType<int>())
                                                : QVariant(value.toInt());
}

// Empty text is stored as null.
QVariant text(const QString& value) {
    // The null carries the QString type, which makes `storedAs` use the null-or-empty comparison.
    return value.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(value);
}

// The order must match `columns`: `save` pairs the two lists by index when it builds parameters
// and when it compares against the stored record.
QVariantList valuesOf(const TitleRecord& t) {
    return {code(t.NumeroTitulo),
            code(t.CodigoTipoTitulo),
            text(t.Titulo),
            text(t.TituloOriginal),
            code(t.CodigoArea),
            text(t.Cutter),
            code(t.CodigoIdiomaAtual),
            code(t.CodigoIdiomaOrigem),
            code(t.CodigoColecao),
            text(t.Volume),
            text(t.NumeroEdicao),
            text(t.AnoEdicao),
            text(t.DescricaoFisica),
            text(t.Notas),
            text(t.Observacao),
            text(t.cor1),
            text(t.cor2)};
}

bool isChosen(const QVariant& value) {
    return !value.isNull() && value.toInt() > 0;
}

// "column = :p"; for an empty text, a stored null or empty text (whatever the backend kept for an
// empty box); for a code not chosen, a stored null or a code of 0 or less (which other programs
// store for none, and which reads as none).
QString storedAs(const QString& column, const QString& name, const QVariant& value,
                 Params& params) {
    // Example: a `Cutter` that was empty when read gives "(Cutter is null or Cutter = '')" and
    // binds no parameter, whatever the backend kept for it.
    if (value.isNull() && value.typeId() == QMetaType::QString)
        return QStringLiteral("(%1 is null or %1 = '')").arg(column);
    if (value.isNull())
        return QStringLiteral("(%1 is null or %1 <= 0)").arg(column);
    // Names such as "o4" keep these old values apart from the new values, which are bound under
    // the column names.
    params.insert(name, value);
    return QStringLiteral("%1 = :%2").arg(column, name);
}

} // namespace

std::optional<TitleRecord> TitleRecords::read(int codigoTitulo) {
    QSqlQuery q =
        m_session.BASE.exec(QStringLiteral("select %1 from bib_titulo where CodigoTitulo = :k")
                                .arg(columns.join(QStringLiteral(", "))),
                            {{QStringLiteral("k"), codigoTitulo}});
    if (!q.next())
        return std::nullopt;
    // A code not chosen reads as a title never given one.
    const auto number = [&](int i) {
        // A stored 0 or negative code gives an invalid QVariant, the same as a null.
        return isChosen(q.value(i)) ? QVariant(q.value(i).toInt()) : QVariant();
    };
    // A null text reads as an empty string.
    const auto words = [&](int i) { return q.value(i).toString(); };
    TitleRecord t;
    t.CodigoTitulo = codigoTitulo;
    t.NumeroTitulo = number(0);
    t.CodigoTipoTitulo = number(1);
    t.Titulo = words(2);
    t.TituloOriginal = words(3);
    t.CodigoArea = number(4);
    t.Cutter = words(5);
    t.CodigoIdiomaAtual = number(6);
    t.CodigoIdiomaOrigem = number(7);
    t.CodigoColecao = number(8);
    t.Volume = words(9);
    t.NumeroEdicao = words(10);
    t.AnoEdicao = words(11);
    t.DescricaoFisica = words(12);
    t.Notas = words(13);
    t.Observacao = words(14);
    t.cor1 = words(15);
    t.cor2 = words(16);
    return t;
}

// The rules are tried in a fixed order and the first failure decides the message and the box. A
// title of only blanks is refused because it is trimmed first.
std::optional<TitleRefusal> TitleRecords::check(const TitleRecord& title) {
    if (!isChosen(title.CodigoTipoTitulo))
        return TitleRefusal{QStringLiteral("Tipo do Título não Definido!"), TitleBox::MaterialType};
    if (title.Titulo.trimmed().isEmpty())
        return TitleRefusal{QStringLiteral("Título em Branco!"), TitleBox::Title};
    if (!isChosen(title.CodigoArea))
        return TitleRefusal{QStringLiteral("Classificação (Área) nao Definido!"), TitleBox::Area};
    if (!isChosen(title.CodigoIdiomaAtual))
        return TitleRefusal{QStringLiteral("Idioma atual não selecionado!"),
                            TitleBox::CurrentLanguage};
    if (!isChosen(title.CodigoIdiomaOrigem))
        return TitleRefusal{QStringLiteral("Idioma original não selecionado!"),
                            TitleBox::SourceLanguage};
    return std::nullopt;
}

std::optional<TitleRefusal> TitleRecords::save(TitleRecord& title,
                                               const std::optional<TitleRecord>& stored) {
    if (std::optional<TitleRefusal> refusal = check(title)) {
        m_session.prompter().show(refusal->message);
        return refusal;
    }
    Database& db = m_session.BASE;
    const QVariantList values = valuesOf(title);
    Params params;
    // Each value is bound under its own column name, so the insert uses ":Titulo" and the update
    // uses "Titulo = :Titulo".
    for (int i = 0; i < columns.size(); ++i)
        params.insert(columns.at(i), values.at(i));
    // The filtered title is always derived from `Titulo` again and written, both on insert and on
    // update.
    params.insert(QStringLiteral("TituloFiltrado"), NormalizeText(title.Titulo));

    if (title.isNew()) {
        Transaction transaction(db);
        QStringList holders;
        for (const QString& column : columns)
            holders << QLatin1Char(':') + column;
        const QString sql =
            QStringLiteral("insert into bib_titulo (CodigoTitulo, TituloFiltrado, %1) values "
                           "(:CodigoTitulo, :TituloFiltrado, %2)")
                .arg(columns.join(QStringLiteral(", ")), holders.join(QStringLiteral(", ")));
        int number = 0;
        // The callback receives the key and number to use. It overwrites the `NumeroTitulo`
        // parameter bound from `values`, runs the insert, and remembers the number. The number the
        // operator chose is passed on, or 0 when none was chosen.
        const int key = NewTitle(m_session).store(
            [&](int codigoTitulo, int numeroTitulo) {
                params.insert(QStringLiteral("CodigoTitulo"), codigoTitulo);
                params.insert(QStringLiteral("NumeroTitulo"), numeroTitulo);
                number = numeroTitulo;
                db.execute(sql, params);
            },
            isChosen(title.NumeroTitulo) ? title.NumeroTitulo.toInt() : 0);
        transaction.commit();
        // The caller's record gets the stored key and number, so a later save takes the update
        // path.
        title.CodigoTitulo = key;
        title.NumeroTitulo = number;
        return std::nullopt;
    }

    // Only what differs from the title as read is written: a column nobody changed keeps what it
    // holds, in whatever form another program stored it.
    QStringList changes{QStringLiteral("TituloFiltrado = :TituloFiltrado")};
    QStringList where{QStringLiteral("CodigoTitulo = :CodigoTitulo")};
    params.insert(QStringLiteral("CodigoTitulo"), title.CodigoTitulo.toInt());
    // Without a stored record, every column is written and the where clause holds only the key.
    // With one, for example `Titulo` changed from "A" to "B": "Titulo = :Titulo" is added to the
    // changes and "Titulo = :o2" with o2 bound to "A" is added to the where clause.
    const QVariantList before = stored ? valuesOf(*stored) : QVariantList();
    for (int i = 0; i < columns.size(); ++i) {
        // QVariant equality treats two null ints, or two null strings, as equal, so an untouched
        // empty box is not rewritten.
        if (!stored || values.at(i) != before.at(i))
            changes << QStringLiteral("%1 = :%1").arg(columns.at(i));
        if (stored)
            where << storedAs(columns.at(i), QStringLiteral("o%1").arg(i), before.at(i), params);
    }
    const int changed = db.execute(
        QStringLiteral("update bib_titulo set %1 where %2")
            .arg(changes.join(QStringLiteral(", ")), where.join(QStringLiteral(" and "))),
        params);
    // No row matched: either the title was deleted, or some column no longer holds what was read.
    if (changed == 0) {
        const TitleRefusal refusal{
            QStringLiteral("Este título foi alterado ou excluído em outra estação.\rFeche-o e "
                           "abra-o de novo para ver o que está gravado."),
            TitleBox::Title};
        m_session.prompter().show(refusal.message, QStringLiteral("Alerta"), MessageIcon::Warning);
        return refusal;
    }
    return std::nullopt;
}

bool TitleRecords::remove(int codigoTitulo) {
    Database& db = m_session.BASE;
    const Params key{{QStringLiteral("k"), codigoTitulo}};
    Transaction transaction(db);
    // The title's copies are held first: a desk lending one of them meanwhile either finished
    // before (its loan is seen below) or waits and then finds the copy gone.
    db.execute(QStringLiteral("update bib_exemplar set CodigoSituacaoExemplar = "
                              "CodigoSituacaoExemplar where CodigoTitulo = :k"),
               key);
    // A copy counts once if it has a loan not yet returned (`DataDevolucao` null) or any
    // reservation.
    const int busy =
        db.scalar(QStringLiteral("select count(*) from bib_exemplar e where e.CodigoTitulo = :k "
                                 "and (exists (select 1 from bib_retirada r where r.CodigoTombo "
                                 "= e.CodigoTombo and r.DataDevolucao is null) or exists (select "
                                 "1 from bib_reserva s where s.CodigoTombo = e.CodigoTombo))"),
                  key)
            .toInt();
    if (busy > 0) {
        // The transaction is committed even on refusal. Its only write so far sets each copy's
        // situation to itself.
        transaction.commit();
        m_session.prompter().show(
            QStringLiteral("Este título não pode ser excluído: %1 exemplar(es) emprestado(s) ou "
                           "reservado(s).")
                .arg(busy),
            QStringLiteral("Alerta"), MessageIcon::Warning);
        return false;
    }
    // A loan with a fine to pay stays tied to its title: the fines window lists the fine by it,
    // and the desk keeps counting it against the patron. Amounts compare in whole cents.
    const int fined = db.scalar(QStringLiteral("select count(*) from bib_retirada where "
                                               "CodigoTitulo = :k and round(ValorMulta * 100) > "
                                               "round((ValorPago + ValorDesconto) * 100)"),
                                key)
                          .toInt();
    if (fined > 0) {
        transaction.commit();
        m_session.prompter().show(
            QStringLiteral("Este título não pode ser excluído: %1 empréstimo(s) com multa a pagar.")
                .arg(fined),
            QStringLiteral("Alerta"), MessageIcon::Warning);
        return false;
    }
    QSqlQuery q = db.exec(
        QStringLiteral("select NumeroTitulo, Titulo from bib_titulo where CodigoTitulo = :k"), key);
    if (!q.next())
        return false; // deleted meanwhile at another workstation
    // A null number reads as an empty string, leaving the title after a single space.
    const QString described = q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    // Dependent rows go first and the title row last. Every table listed is filtered by the same
    // `CodigoTitulo`.
    for (const char* table : {"bib_autortitulo", "bib_resptitulo", "bib_localedicaotitulo",
                              "bib_editoratitulo", "bib_assuntotitulo", "bib_exemplarassunto",
                              "bib_exemplarhistorico", "bib_exemplar", "bib_titulo"})
        db.execute(QStringLiteral("delete from %1 where CodigoTitulo = :k")
                       .arg(QString::fromLatin1(table)),
                   key);
    // The event is logged with the number and title read above, before the commit.
    logLibraryEvent(m_session, 1, described);
    transaction.commit();
    return true;
}

} // namespace nuvo
