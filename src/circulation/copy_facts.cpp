/*
 * Reads what the desk needs about one copy with a single statement that joins the copy to its
 * title, location and status, bound by the accession number.
 */
#include "circulation/copy_facts.h"

namespace nuvo {

QSqlQuery copyFacts(Database& db, int codigoTombo) {
    // These are inner joins, so a copy whose title, location or status row is missing yields no
    // row, the same as an unknown accession number.
    return db.exec(
        QStringLiteral("select t.CodigoArea, e.TipoEmprestimo, e.CodigoTitulo, e.CodigoExemplar, "
                       "e.madic, t.Titulo, l.Sigla as localizacao, e.Volume, s.descricao as "
                       "situacao, e.CodigoSituacaoExemplar\n"
                       "from bib_exemplar e, bib_titulo t, bib_localizacao l, "
                       "bib_situacaoexemplar s\n"
                       "where e.CodigoTombo=:CodigoTombo and e.CodigoTitulo=t.CodigoTitulo and\n"
                       "e.CodigoLocalizacao=l.CodigoLocalizacao and "
                       "s.CodigoSituacaoExemplar=e.CodigoSituacaoExemplar"),
        {{QStringLiteral("CodigoTombo"), codigoTombo}});
}

} // namespace nuvo
