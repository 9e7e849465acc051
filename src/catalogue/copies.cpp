/*
 * Reads and writes the copies of a title, the rows of bib_exemplar, for the copy page. Listings
 * and single reads share one select that adds the status to show and the status, location and
 * origin descriptions. save() checks the required fields, then either inserts through
 * CopyNumbering, which gives the new copy its numbers, or updates a stored copy in a transaction
 * that locks its row, compares it with the copy as read and writes only changed columns. Every
 * refusal is shown through the prompter.
 */
#include "catalogue/copies.h"

#include "catalogue/copy_numbering.h"
#include "common/text_routines.h"
#include "core/session.h"
#include "data/batch_statement.h"
#include "data/dialect.h"

#include <QSqlRecord>
#include <QStringList>
#include <tuple>

namespace nuvo {

namespace {

const QString copyGone = QStringLiteral("Exemplar não encontrado!\r"
                                        "Ele pode ter sido excluído em outra estação.");

std::optional<int> optionalInt(const QVariant& value) {
    // A null column gives no value, so a missing key is told apart from a key of 0.
    return value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
}

CopyRecord copyFromRow(const QSqlRecord& row) {
    CopyRecord c;
    c.CodigoTombo = row.value(QStringLiteral("CodigoTombo")).toInt();
    c.CodigoTitulo = row.value(QStringLiteral("CodigoTitulo")).toInt();
    c.CodigoExemplar = row.value(QStringLiteral("CodigoExemplar")).toInt();
    c.Descricao = row.value(QStringLiteral("Descricao")).toString();
    c.ISSN_ISBN = row.value(QStringLiteral("ISSN_ISBN")).toString();
    c.DataRegistro = asDate(row.value(QStringLiteral("DataRegistro")));
    c.CodigoLocalizacao = optionalInt(row.value(QStringLiteral("CodigoLocalizacao")));
    c.CodigoOrigem = optionalInt(row.value(QStringLiteral("CodigoOrigem")));
    c.TipoEmprestimo = optionalInt(row.value(QStringLiteral("TipoEmprestimo")));
    c.CodigoSituacaoExemplar = row.value(QStringLiteral("CodigoSituacaoExemplar")).toInt();
    c.situacao = row.value(QStringLiteral("situacao")).toString();
    c.Volume = row.value(QStringLiteral("Volume")).toString();
    c.Paginacao = row.value(QStringLiteral("Paginacao")).toString();
    c.Moeda = row.value(QStringLiteral("Moeda")).toString();
    const QVariant price = row.value(QStringLiteral("ValorPago"));
    // A null price leaves ValorPago unset rather than 0.
    if (!price.isNull())
        c.ValorPago = price.toDouble();
    c.Fornecedor = row.value(QStringLiteral("Fornecedor")).toString();
    c.Observacao = row.value(QStringLiteral("Observacao")).toString();
    // Any non-zero stored value counts as set.
    c.madic = row.value(QStringLiteral("madic")).toInt() != 0;
    c.madic_CodigoTombo = optionalInt(row.value(QStringLiteral("madic_CodigoTombo")));
    c.madic_tipo = optionalInt(row.value(QStringLiteral("madic_tipo")));
    c.madic_obs = row.value(QStringLiteral("madic_obs")).toString();
    return c;
}

// The columns the copy page edits, as bound to a statement.
Params editedColumns(const CopyRecord& c) {
    // The accession number and the title are not here: insertNew() and update() bind them. An
    // unset optional key reaches keyOrNull() as 0, and an unset price is bound as a typed null.
    return {{QStringLiteral("CodigoExemplar"), c.CodigoExemplar},
            {QStringLiteral("Descricao"), c.Descricao},
            {QStringLiteral("ISSN_ISBN"), c.ISSN_ISBN},
            {QStringLiteral("DataRegistro"), dateOrNull(c.DataRegistro)},
            {QStringLiteral("CodigoLocalizacao"), keyOrNull(c.CodigoLocalizacao.value_or(0))},
            {QStringLiteral("CodigoOrigem"), keyOrNull(c.CodigoOrigem.value_or(0))},
            {QStringLiteral("TipoEmprestimo"), keyOrNull(c.TipoEmprestimo.value_or(0))},
            {QStringLiteral("Volume"), c.Volume},
            {QStringLiteral("Paginacao"), c.Paginacao},
            {QStringLiteral("Moeda"), c.Moeda},
            {QStringLiteral("ValorPago"),
             c.ValorPago ? QVariant(*c.ValorPago) : QVariant(QMetaType::fromType<double>())},
            {QStringLiteral("Fornecedor"), c.Fornecedor},
            {QStringLiteral("Observacao"), c.Observacao},
            {QStringLiteral("madic"), c.madic ? 1 : 0},
            {QStringLiteral("madic_CodigoTombo"), keyOrNull(c.madic_CodigoTombo.value_or(0))},
            {QStringLiteral("madic_tipo"), keyOrNull(c.madic_tipo.value_or(0))},
            {QStringLiteral("madic_obs"), c.madic_obs}};
}

// What every listing of copies reads: the copy, its status, location and origin descriptions.
const QString listedColumns = QStringLiteral(
    "select e.*, (case when e.CodigoTombo in (select CodigoTombo from bib_reserva) then 3 "
    "else e.CodigoSituacaoExemplar end) as ST,\n"
    "s.Descricao as situacao, l.Descricao as localizacao, o.Descricao as origem\n"
    "from bib_exemplar e\n"
    "left join bib_situacaoexemplar s on s.CodigoSituacaoExemplar = e.CodigoSituacaoExemplar\n"
    "left join bib_localizacao l on l.CodigoLocalizacao = e.CodigoLocalizacao\n"
    "left join bib_origem o on o.CodigoOrigem = e.CodigoOrigem\n");

// What the copy page's boxes edit, compared to tell whether another desk changed a copy.
auto editedFields(const CopyRecord& c) {
    // std::tie compares by reference, field by field. The keys and the status are left out, so a
    // change of status alone is not taken as an edit.
    return std::tie(c.CodigoExemplar, c.Descricao, c.ISSN_ISBN, c.DataRegistro, c.CodigoLocalizacao,
                    c.CodigoOrigem, c.TipoEmprestimo, c.Volume, c.Paginacao, c.Moeda, c.ValorPago,
                    c.Fornecedor, c.Observacao, c.madic, c.madic_CodigoTombo, c.madic_tipo,
                    c.madic_obs);
}

// Locks the copy's row for the rest of the transaction; 0 when the copy is not stored.
int holdCopy(Database& db, int codigoTombo) {
    // Sets the status to itself: the row count tells whether the copy exists, and the write holds
    // its row until the transaction ends.
    return db.execute(QStringLiteral("update bib_exemplar set CodigoSituacaoExemplar = "
                                     "CodigoSituacaoExemplar where CodigoTombo = :CodigoTombo"),
                      {{QStringLiteral("CodigoTombo"), codigoTombo}});
}

// A copy's history and subjects are filed under its title and copy number: they belong to the
// copy unless another copy of the title shares that number and so may own them.
const QString onlyOwner = QStringLiteral(
    " and not exists (select 1 from bib_exemplar where CodigoTitulo = :CodigoTitulo and "
    "CodigoExemplar = :old and CodigoTombo <> :CodigoTombo)");

} // namespace

Copies::Copies(Session& session) : Copies(session.BASE, session.prompter(), session.clock) {}

Copies::Copies(Database& db, Prompter& prompter, const Clock& clock)
    : m_db(db), m_prompter(prompter), m_clock(clock) {}

// Loan type keys 1 to 3 with their captions, built once.
const QList<LoanTypeChoice>& Copies::loanTypes() {
    static const QList<LoanTypeChoice> types = {{1, QStringLiteral("Normal")},
                                                {2, QStringLiteral("Uso Local")},
                                                {3, QStringLiteral("Não Permitir")}};
    return types;
}

QList<ListedCopy> Copies::copiesOf(int codigoTitulo, const CopyListFilter& filter) {
    QList<ListedCopy> rows;
    // A title not yet stored (key 0 or less) has no copies, and no query runs.
    if (codigoTitulo <= 0)
        return rows;
    QString sql = listedColumns + QStringLiteral("where e.CodigoTitulo = :CodigoTitulo");
    Params params{{QStringLiteral("CodigoTitulo"), codigoTitulo}};
    switch (filter.kind) {
    case CopyListFilter::Kind::All:
        break;
    case CopyListFilter::Kind::AccessionNumber:
        sql += QStringLiteral(" and e.CodigoTombo = :CodigoTombo");
        params.insert(QStringLiteral("CodigoTombo"), filter.codigoTombo);
        break;
    case CopyListFilter::Kind::PeriodicalSubject:
        sql += QStringLiteral(
            " and e.CodigoExemplar in\n"
            "(select CodigoExemplar from bib_ExemplarAssunto where CodigoTitulo = :CodigoTitulo1 "
            "and CodigoAssunto in\n"
            "(select CodigoAssunto from bib_assunto where DescricaoFiltrada like :param))");
        // The title is bound again under a second name for its second use in the statement.
        params.insert(QStringLiteral("CodigoTitulo1"), codigoTitulo);
        // A subject matches when its search-ready description contains the normalized text
        // anywhere: typed text t becomes %t%.
        params.insert(QStringLiteral("param"),
                      QLatin1Char('%') + NormalizeText(filter.subjectText) + QLatin1Char('%'));
        break;
    }
    sql += QStringLiteral("\norder by e.CodigoExemplar");
    m_db.forEach(sql, params, [&](const QSqlRecord& row) {
        // ST, the status with reservations counted as 3, goes beside the copy; copyFromRow() keeps
        // the stored status.
        rows.append({copyFromRow(row), row.value(QStringLiteral("ST")).toInt(),
                     row.value(QStringLiteral("localizacao")).toString(),
                     row.value(QStringLiteral("origem")).toString()});
    });
    return rows;
}

std::optional<CopyRecord> Copies::read(int codigoTombo) {
    std::optional<CopyRecord> copy;
    m_db.forEach(listedColumns + QStringLiteral("where e.CodigoTombo = :CodigoTombo"),
                 {{QStringLiteral("CodigoTombo"), codigoTombo}},
                 [&](const QSqlRecord& row) { copy = copyFromRow(row); });
    // Empty when no row matches, which update() treats as the copy deleted elsewhere.
    return copy;
}

// Today's date and location key 1 are the defaults. CodigoTombo stays 0, so save() inserts the
// copy.
CopyRecord Copies::newCopy(int codigoTitulo) const {
    CopyRecord copy;
    copy.CodigoTitulo = codigoTitulo;
    copy.DataRegistro = m_clock.today();
    copy.CodigoLocalizacao = 1;
    return copy;
}

void Copies::refuse(const QString& message) {
    m_prompter.show(message, QStringLiteral("Alerta"), MessageIcon::Warning);
}

// Checks run in order and stop at the first failure, whose message is shown and whose field is
// returned, so one problem is reported per save.
std::optional<CopyField> Copies::check(const CopyRecord& copy) {
    const struct {
        bool empty;
        CopyField field;
        const char* message;
    } checks[] = {
        {!copy.DataRegistro.isValid(), CopyField::DataRegistro, "Data do Registro Inválida!"},
        {!copy.CodigoLocalizacao, CopyField::CodigoLocalizacao,
         "Localização do Exemplar Inválida!"},
        {!copy.CodigoOrigem, CopyField::CodigoOrigem, "Origem do Exemplar Inválida!"},
        {!copy.TipoEmprestimo, CopyField::TipoEmprestimo,
         "Tipo de Empréstimo para o Exemplar Inválido!"},
    };
    for (const auto& c : checks) {
        if (c.empty) {
            refuse(QString::fromUtf8(c.message));
            return c.field;
        }
    }
    return std::nullopt;
}

CopySaveOutcome Copies::save(CopyRecord& copy, const std::optional<CopyRecord>& asRead) {
    if (const auto field = check(copy))
        return {false, field};
    // A stored copy has a positive accession number; a new one still has 0.
    if (copy.CodigoTombo > 0)
        return update(copy, asRead);
    return {insertNew(copy), std::nullopt};
}

bool Copies::insertNew(CopyRecord& copy) {
    try {
        const CopyNumbers numbers =
            CopyNumbering(m_db).insert(copy.CodigoTitulo, [&](const CopyNumbers& n) {
                // Built inside the callback, where the numbers are known. The copy number given by
                // CopyNumbering replaces the one the page holds, and every new copy starts with
                // status 1.
                Params params = editedColumns(copy);
                params.insert(QStringLiteral("CodigoTombo"), n.CodigoTombo);
                params.insert(QStringLiteral("CodigoTitulo"), copy.CodigoTitulo);
                params.insert(QStringLiteral("CodigoExemplar"), n.CodigoExemplar);
                m_db.execute(
                    QStringLiteral(
                        "insert into bib_exemplar\n"
                        "(CodigoTombo, CodigoTitulo, CodigoExemplar, Descricao, ISSN_ISBN, "
                        "DataRegistro, CodigoLocalizacao, CodigoOrigem, TipoEmprestimo, "
                        "CodigoSituacaoExemplar, Volume, Paginacao, Moeda, ValorPago, Fornecedor, "
                        "Observacao, madic, madic_CodigoTombo, madic_tipo, madic_obs)\n"
                        "values\n"
                        "(:CodigoTombo, :CodigoTitulo, :CodigoExemplar, :Descricao, :ISSN_ISBN, "
                        ":DataRegistro, :CodigoLocalizacao, :CodigoOrigem, :TipoEmprestimo, 1, "
                        ":Volume, :Paginacao, :Moeda, :ValorPago, :Fornecedor, :Observacao, "
                        ":madic, :madic_CodigoTombo, :madic_tipo, :madic_obs)"),
                    params);
            });
        // The caller's record takes the stored numbers and status only after the insert succeeded.
        copy.CodigoTombo = numbers.CodigoTombo;
        copy.CodigoExemplar = numbers.CodigoExemplar;
        copy.CodigoSituacaoExemplar = 1;
        return true;
    } catch (const CopyNumberingRefused& refused) {
        refuse(refused.message());
        return false;
    }
}

// Called by save() once check() has passed, for a copy already stored.
CopySaveOutcome Copies::update(const CopyRecord& copy, const std::optional<CopyRecord>& asRead) {
    const Params tombo{{QStringLiteral("CodigoTombo"), copy.CodigoTombo}};
    // Each early return leaves the transaction uncommitted.
    Transaction transaction(m_db);
    // The copy's row is held before it is compared: a desk changing it meanwhile either finished
    // before (and its change is seen below) or waits for this save.
    holdCopy(m_db, copy.CodigoTombo);
    const std::optional<CopyRecord> stored = read(copy.CodigoTombo);
    if (!stored) {
        refuse(copyGone);
        return {false, std::nullopt, true};
    }
    // Without the copy as read there is nothing to compare, and the save goes ahead.
    if (asRead && editedFields(*stored) != editedFields(*asRead)) {
        refuse(QStringLiteral("Exemplar alterado em outra estação!\r"
                              "Os dados gravados foram lidos novamente; refaça a alteração."));
        return {false, std::nullopt, true};
    }
    // The number now stored, not the page's, decides whether the copy is renumbered.
    const int oldNumber = stored->CodigoExemplar;
    if (copy.CodigoExemplar != oldNumber) {
        // These four names also satisfy onlyOwner, which needs the title, the old number and this
        // copy's accession number.
        const Params renumbering{{QStringLiteral("CodigoTitulo"), stored->CodigoTitulo},
                                 {QStringLiteral("CodigoTombo"), copy.CodigoTombo},
                                 {QStringLiteral("old"), oldNumber},
                                 {QStringLiteral("new"), copy.CodigoExemplar}};
        // Held until the end, so that no other desk numbers a copy of the title meanwhile.
        m_db.execute(QStringLiteral("update bib_titulo set CodigoTitulo = CodigoTitulo "
                                    "where CodigoTitulo = :CodigoTitulo"),
                     renumbering);
        // The save is refused when another copy of the title already holds the new number; this
        // copy is excluded by its accession number.
        if (m_db.exec(QStringLiteral("select 1 from bib_exemplar where CodigoTitulo = "
                                     ":CodigoTitulo and CodigoExemplar = :new and "
                                     "CodigoTombo <> :CodigoTombo"),
                      renumbering)
                .next()) {
            refuse(QStringLiteral("Nº Exemplar já existe neste Título!"));
            // The number field is returned as the one at fault; nothing has been written.
            return {false, CopyField::CodigoExemplar};
        }
        // The history and subjects are filed under the copy number: they follow the copy,
        // unless another copy of the title shares the old number and so may own them.
        m_db.execute(
            QStringLiteral("update bib_exemplarhistorico set codigoexemplar = :new "
                           "where codigotitulo = :CodigoTitulo and codigoexemplar = :old") +
                onlyOwner,
            renumbering);
        // The copy's own row still holds the old number here, but onlyOwner skips it by its
        // accession number.
        m_db.execute(
            QStringLiteral("update bib_exemplarassunto set CodigoExemplar = :new "
                           "where CodigoTitulo = :CodigoTitulo and CodigoExemplar = :old") +
                onlyOwner,
            renumbering);
    }
    // Only what the operator changed is written: a column nobody changed keeps what it holds,
    // in whatever form another program stored it.
    Params params = editedColumns(copy);
    // Without the copy as read, before stays empty and every edited column is written.
    const Params before = asRead ? editedColumns(*asRead) : Params();
    QStringList changes;
    // Compares each value with the one read. If only Volume changed, the statement is update
    // bib_exemplar set Volume = :Volume where CodigoTombo = :CodigoTombo.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        if (!asRead || it.value() != before.value(it.key()))
            changes << QStringLiteral("%1 = :%1").arg(it.key());
    // With no change the row is left untouched, and the commit below still ends the transaction.
    if (!changes.isEmpty()) {
        // The accession number joins the parameters only for the where clause.
        params.insert(tombo);
        m_db.execute(QStringLiteral("update bib_exemplar set %1 where CodigoTombo = :CodigoTombo")
                         .arg(changes.join(QStringLiteral(", "))),
                     params);
    }
    transaction.commit();
    return {true, std::nullopt};
}

bool Copies::remove(int codigoTombo) {
    Transaction transaction(m_db);
    // Held first: a desk lending the copy meanwhile either finished before (its loan is seen
    // below) or waits and then finds the copy gone.
    if (holdCopy(m_db, codigoTombo) == 0) {
        refuse(copyGone);
        return false;
    }
    // Counts the copy's open loans (those with no return date) and its reservations in one read.
    QSqlQuery q = m_db.exec(
        QStringLiteral("select e.CodigoTitulo, e.CodigoExemplar,\n"
                       "(select count(*) from bib_retirada r where r.CodigoTombo = e.CodigoTombo "
                       "and r.DataDevolucao is null) as lent,\n"
                       "(select count(*) from bib_reserva s where s.CodigoTombo = e.CodigoTombo) "
                       "as reserved\n"
                       "from bib_exemplar e where e.CodigoTombo = :CodigoTombo"),
        {{QStringLiteral("CodigoTombo"), codigoTombo}});
    // The row exists: holdCopy() has just found it and holds it.
    q.next();
    if (q.value(2).toInt() > 0 || q.value(3).toInt() > 0) {
        // A loan is named first when the copy is both lent and reserved.
        refuse(q.value(2).toInt() > 0
                   ? QStringLiteral("Este exemplar não pode ser excluído: está emprestado.")
                   : QStringLiteral("Este exemplar não pode ser excluído: está reservado."));
        return false;
    }
    // owner satisfies onlyOwner and also carries the accession number for the final delete.
    const Params owner{{QStringLiteral("CodigoTitulo"), q.value(0).toInt()},
                       {QStringLiteral("CodigoTombo"), codigoTombo},
                       {QStringLiteral("old"), q.value(1).toInt()}};
    // History and subjects are deleted first, and only when no other copy of the title shares the
    // number; the copy's row goes last.
    m_db.execute(QStringLiteral("delete from bib_exemplarhistorico where codigotitulo = "
                                ":CodigoTitulo and codigoexemplar = :old") +
                     onlyOwner,
                 owner);
    m_db.execute(QStringLiteral("delete from bib_exemplarassunto where CodigoTitulo = "
                                ":CodigoTitulo and CodigoExemplar = :old") +
                     onlyOwner,
                 owner);
    m_db.execute(QStringLiteral("delete from bib_exemplar where CodigoTombo = :CodigoTombo"),
                 owner);
    transaction.commit();
    return true;
}

// Adds a duplicate of a stored copy under the same title and returns the new accession number, or
// none after a refusal shown to the operator.
std::optional<int> Copies::replicate(int codigoTombo) {
    BusyScope busy(m_prompter);
    try {
        const QVariant titulo =
            m_db.scalar(QStringLiteral("select CodigoTitulo from bib_exemplar where "
                                       "CodigoTombo = :CodigoTombo"),
                        {{QStringLiteral("CodigoTombo"), codigoTombo}});
        // A null title means the source copy is not stored.
        if (titulo.isNull()) {
            refuse(copyGone);
            return std::nullopt;
        }
        // The new copy gets its numbers from CopyNumbering, today's date and status 1. The rest
        // comes from the source row, except the madic columns, which the insert does not list.
        const CopyNumbers numbers =
            CopyNumbering(m_db).insert(titulo.toInt(), [&](const CopyNumbers& n) {
                // Read from the stored row in the same statement, so the new copy is exactly
                // the copy as stored, and nothing is added when it was deleted meanwhile.
                const int added = m_db.execute(
                    QStringLiteral(
                        "insert into bib_exemplar\n"
                        "(codigotitulo, codigoexemplar, descricao, dataregistro, "
                        "CodigoLocalizacao, CodigoTombo,\n"
                        "CodigoOrigem, ValorPago, Fornecedor, Moeda, TipoEmprestimo, "
                        "CodigoSituacaoExemplar, Paginacao,\n"
                        "issn_isbn, volume, Observacao)\n"
                        "select codigotitulo, :codigoexemplar, descricao, :dataregistro, "
                        "CodigoLocalizacao, :CodigoTombo,\n"
                        "CodigoOrigem, ValorPago, Fornecedor, Moeda, TipoEmprestimo, 1, "
                        "Paginacao,\n"
                        "issn_isbn, volume, Observacao\n"
                        "from bib_exemplar where CodigoTombo = :source"),
                    {{QStringLiteral("codigoexemplar"), n.CodigoExemplar},
                     {QStringLiteral("dataregistro"), m_clock.today()},
                     {QStringLiteral("CodigoTombo"), n.CodigoTombo},
                     {QStringLiteral("source"), codigoTombo}});
                // No row inserted means the source was deleted after the title was read. The
                // refusal is thrown as a numbering refusal, so the catch below shows the copy-gone
                // message.
                if (added == 0)
                    throw CopyNumberingRefused(copyGone);
            });
        return numbers.CodigoTombo;
    } catch (const CopyNumberingRefused& refused) {
        refuse(refused.message());
    } catch (const DatabaseError& e) {
        // Any other database failure is shown as an error with its text; both catch paths return
        // no copy.
        m_prompter.error(QStringLiteral("Erro na execução do Comando!\r") + e.text());
    }
    return std::nullopt;
}

} // namespace nuvo
