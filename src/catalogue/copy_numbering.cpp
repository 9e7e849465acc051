/*
 * Numbers and stores a new copy inside one transaction. insert first holds the title's row, then
 * uses the title's material type to pick the accession range. It hands KeyAllocator a filter for
 * that range and a callback that draws the copy number within the title and runs the caller's
 * insert. The pair the callback last built is returned once the transaction commits.
 */
#include "catalogue/copy_numbering.h"

#include "data/key_allocator.h"

namespace nuvo {

namespace {

// A subquery used in the range filter: the keys of every title whose material type has periodico
// 1.
const QString periodicalTitles =
    QStringLiteral("(select t.CodigoTitulo from bib_titulo t, BIB_TipoTitulo tt "
                   "where t.CodigoTipoTitulo = tt.CodigoTipoTitulo and tt.periodico = 1)");

} // namespace

bool CopyNumbering::isPeriodical(int codigoTitulo) {
    // True only when the query yields a row, so a title that is not stored counts as not
    // periodical.
    return m_db
        .exec(QStringLiteral("select tt.periodico from bib_titulo t, BIB_TipoTitulo tt\n"
                             "where t.CodigoTitulo = :CodigoTitulo and "
                             "tt.CodigoTipoTitulo = t.CodigoTipoTitulo and tt.periodico = 1"),
              {{QStringLiteral("CodigoTitulo"), codigoTitulo}})
        .next();
}

CopyNumbers CopyNumbering::insert(int codigoTitulo,
                                  const std::function<void(const CopyNumbers&)>& insert) {
    const Params title{{QStringLiteral("CodigoTitulo"), codigoTitulo}};
    Transaction transaction(m_db);
    // Holding the title's row keeps a second desk from reading the same highest copy number
    // until this copy is stored.
    if (m_db.execute(QStringLiteral("update bib_titulo set CodigoTitulo = CodigoTitulo "
                                    "where CodigoTitulo = :CodigoTitulo"),
                     title) == 0)
        throw CopyNumberingRefused(QStringLiteral("Título não encontrado!\r"
                                                  "Grave o Título antes de incluir Exemplares."));
    const bool periodical = isPeriodical(codigoTitulo);
    // Copies of every title that is not a periodical share the ordinary range, whatever their
    // material type.
    const QString range = QStringLiteral("CodigoTitulo ") +
                          (periodical ? QStringLiteral("in ") : QStringLiteral("not in ")) +
                          periodicalTitles;
    KeyAllocator keys(m_db);
    CopyNumbers numbers;
    keys.insert(
        QStringLiteral("bib_exemplar"), QStringLiteral("CodigoTombo"),
        [&](int tombo) {
            // The ordinary range stops below the periodical one. A title that is not a periodical
            // drawing 99999 is stored; drawing 100000 throws, and the message reads up to 99999
            // and from 100000.
            if (!periodical && tombo >= firstPeriodicalNumber)
                throw CopyNumberingRefused(
                    QStringLiteral("Numeração de Registro (Tombo) esgotada!\r"
                                   "Os exemplares comuns vão até %1; os números a partir de %2 "
                                   "são dos periódicos.")
                        .arg(firstPeriodicalNumber - 1)
                        .arg(firstPeriodicalNumber));
            // Rewritten on each run of the callback, so numbers holds the pair passed to the last
            // insert.
            numbers.CodigoTombo = tombo;
            numbers.CodigoExemplar =
                keys.next(QStringLiteral("bib_exemplar"), QStringLiteral("CodigoExemplar"),
                          QStringLiteral("CodigoTitulo = :CodigoTitulo"), title);
            insert(numbers);
        },
        range, {}, periodical ? firstPeriodicalNumber : 1);
    // Reached only when no exception was thrown, so a refusal commits nothing.
    transaction.commit();
    return numbers;
}

} // namespace nuvo
