/*
 * Writes the planned titles into the catalogue and records each copy for the loan history. Every
 * insert is prepared once as a BatchStatement; then each title is written with its author,
 * responsibility, publisher, place and subject links, followed by its copies, their subjects and,
 * for copies whose status is not 1, a history row. Title keys are taken consecutively from
 * KeyAllocator in vector order, while accession and copy numbers must already be set in each
 * PlannedCopy. context.copies ends sorted by accession number.
 */
#include "demo/demo_title_plan.h"

#include "common/text_routines.h"
#include "data/database.h"
#include "data/key_allocator.h"
#include "data/batch_statement.h"
#include "demo/demo_context.h"

#include <algorithm>

namespace nuvo::demo {

void writeTitles(DemoContext& context, const std::vector<PlannedTitle>& titles) {
    Database& db = context.db;
    BatchStatement insertTitle(
        db, QStringLiteral(
                "insert into bib_titulo (CodigoTitulo, NumeroTitulo, CodigoTipoTitulo, Titulo, "
                "TituloFiltrado, TituloOriginal, CodigoArea, Cutter, CodigoIdiomaAtual, "
                "CodigoIdiomaOrigem, CodigoColecao, NumeroEdicao, AnoEdicao, DescricaoFisica, "
                "Notas, TotalExemplares) values (:CodigoTitulo, :NumeroTitulo, "
                ":CodigoTipoTitulo, :Titulo, :TituloFiltrado, :TituloOriginal, :CodigoArea, "
                ":Cutter, :CodigoIdiomaAtual, :CodigoIdiomaOrigem, :CodigoColecao, "
                ":NumeroEdicao, :AnoEdicao, :DescricaoFisica, :Notas, :TotalExemplares)"));
    BatchStatement insertAuthor(
        db, QStringLiteral(
                "insert into bib_autortitulo (CodigoTitulo, CodigoAutor, CodigoTipoAutor, etal) "
                "values (:CodigoTitulo, :CodigoAutor, :CodigoTipoAutor, :etal)"));
    BatchStatement insertResponsibility(
        db, QStringLiteral(
                "insert into bib_resptitulo (CodigoTitulo, CodigoResp, CodigoTipoResp, etal) "
                "values (:CodigoTitulo, :CodigoResp, :CodigoTipoResp, 0)"));
    BatchStatement insertPublisher(
        db, QStringLiteral("insert into bib_editoratitulo (CodigoTitulo, CodigoEditora) values "
                           "(:CodigoTitulo, :CodigoEditora)"));
    BatchStatement insertPlace(
        db, QStringLiteral("insert into bib_localedicaotitulo (CodigoTitulo, CodigoLocalEdicao) "
                           "values (:CodigoTitulo, :CodigoLocalEdicao)"));
    BatchStatement insertSubject(
        db, QStringLiteral("insert into bib_assuntotitulo (CodigoTitulo, CodigoAssunto) values "
                           "(:CodigoTitulo, :CodigoAssunto)"));
    BatchStatement insertCopy(
        db, QStringLiteral(
                "insert into bib_exemplar (CodigoTombo, CodigoTitulo, CodigoExemplar, Volume, "
                "Descricao, ISSN_ISBN, DataRegistro, CodigoLocalizacao, CodigoOrigem, "
                "TipoEmprestimo, "
                "CodigoSituacaoExemplar, Paginacao, Moeda, Fornecedor, ValorPago, madic, "
                "madic_CodigoTombo, madic_tipo, madic_obs) values (:CodigoTombo, :CodigoTitulo, "
                ":CodigoExemplar, :Volume, :Descricao, :ISSN_ISBN, :DataRegistro, "
                ":CodigoLocalizacao, "
                ":CodigoOrigem, :TipoEmprestimo, :CodigoSituacaoExemplar, :Paginacao, :Moeda, "
                ":Fornecedor, :ValorPago, :madic, :madic_CodigoTombo, :madic_tipo, :madic_obs)"));
    BatchStatement insertCopySubject(
        db, QStringLiteral(
                "insert into bib_exemplarassunto (CodigoTitulo, CodigoExemplar, CodigoAssunto) "
                "values (:CodigoTitulo, :CodigoExemplar, :CodigoAssunto)"));
    BatchStatement insertHistory(
        db, QStringLiteral(
                "insert into bib_exemplarhistorico (codigotitulo, codigoexemplar, Data, "
                "CodigoSituacaoExemplar, Descricao, CodigoUsuario) values (:codigotitulo, "
                ":codigoexemplar, :Data, :CodigoSituacaoExemplar, :Descricao, :CodigoUsuario)"));

    // One key per title, used for both CodigoTitulo and NumeroTitulo and raised by one after each
    // title: if the allocator returns 500, the titles get 500, 501, 502 in vector order.
    int key = KeyAllocator(db).next(QStringLiteral("bib_titulo"), QStringLiteral("CodigoTitulo"));
    for (const PlannedTitle& title : titles) {
        const Params titleKey{{QStringLiteral("CodigoTitulo"), key}};
        // TotalExemplares counts every planned copy, including accompanying material and copies
        // whose status is not 1.
        insertTitle.run({{QStringLiteral("CodigoTitulo"), key},
                         {QStringLiteral("NumeroTitulo"), key},
                         {QStringLiteral("CodigoTipoTitulo"), title.kind},
                         {QStringLiteral("Titulo"), title.title},
                         {QStringLiteral("TituloFiltrado"), NormalizeText(title.title)},
                         {QStringLiteral("TituloOriginal"), textOrNull(title.original)},
                         {QStringLiteral("CodigoArea"), title.area},
                         {QStringLiteral("Cutter"), title.cutter},
                         {QStringLiteral("CodigoIdiomaAtual"), title.language},
                         {QStringLiteral("CodigoIdiomaOrigem"), title.originLanguage},
                         {QStringLiteral("CodigoColecao"), keyOrNull(title.collection)},
                         {QStringLiteral("NumeroEdicao"), textOrNull(title.edition)},
                         {QStringLiteral("AnoEdicao"), textOrNull(title.year)},
                         {QStringLiteral("DescricaoFisica"), textOrNull(title.physical)},
                         {QStringLiteral("Notas"), textOrNull(title.notes)},
                         {QStringLiteral("TotalExemplares"), int(title.copies.size())}});
        for (const AuthorLink& link : title.authors)
            insertAuthor.run({{QStringLiteral("CodigoTitulo"), key},
                              {QStringLiteral("CodigoAutor"), link.author},
                              {QStringLiteral("CodigoTipoAutor"), link.kind},
                              {QStringLiteral("etal"), link.etal ? 1 : 0}});
        for (const ResponsibilityLink& link : title.responsibilities)
            insertResponsibility.run({{QStringLiteral("CodigoTitulo"), key},
                                      {QStringLiteral("CodigoResp"), link.person},
                                      {QStringLiteral("CodigoTipoResp"), link.kind}});
        // Each title gets exactly one publisher row and one place row, from whatever publisher and
        // place hold.
        insertPublisher.run({{QStringLiteral("CodigoTitulo"), key},
                             {QStringLiteral("CodigoEditora"), title.publisher}});
        insertPlace.run({{QStringLiteral("CodigoTitulo"), key},
                         {QStringLiteral("CodigoLocalEdicao"), title.place}});
        for (int subject : title.subjects)
            insertSubject.run({{QStringLiteral("CodigoTitulo"), key},
                               {QStringLiteral("CodigoAssunto"), subject}});

        for (const PlannedCopy& copy : title.copies) {
            // A non-negative mainCopy marks accompanying material. Only a copy with a price above
            // zero gets the R$ currency, though ValorPago is written either way.
            const bool madic = copy.mainCopy >= 0;
            const bool purchased = copy.price > 0;
            // madic_CodigoTombo is the accession number of the main copy, found by index in this
            // title's copies; at() throws std::out_of_range for an index past the end, and for a
            // main copy 0 is passed to keyOrNull. Every copy repeats the title's ISBN.
            insertCopy.run({{QStringLiteral("CodigoTombo"), copy.tombo},
                            {QStringLiteral("CodigoTitulo"), key},
                            {QStringLiteral("CodigoExemplar"), copy.copyNumber},
                            {QStringLiteral("Volume"), textOrNull(copy.volume)},
                            {QStringLiteral("Descricao"), textOrNull(copy.description)},
                            {QStringLiteral("ISSN_ISBN"), textOrNull(title.isbn)},
                            {QStringLiteral("DataRegistro"), copy.registered},
                            {QStringLiteral("CodigoLocalizacao"), copy.location},
                            {QStringLiteral("CodigoOrigem"), copy.origin},
                            {QStringLiteral("TipoEmprestimo"), copy.loanType},
                            {QStringLiteral("CodigoSituacaoExemplar"), copy.status},
                            {QStringLiteral("Paginacao"), textOrNull(copy.pages)},
                            {QStringLiteral("Moeda"),
                             purchased ? QVariant(QStringLiteral("R$")) : textOrNull({})},
                            {QStringLiteral("Fornecedor"), textOrNull(copy.supplier)},
                            {QStringLiteral("ValorPago"), copy.price},
                            {QStringLiteral("madic"), madic ? 1 : 0},
                            {QStringLiteral("madic_CodigoTombo"),
                             keyOrNull(madic ? title.copies.at(size_t(copy.mainCopy)).tombo : 0)},
                            {QStringLiteral("madic_tipo"), keyOrNull(copy.madicKind)},
                            {QStringLiteral("madic_obs"), textOrNull(copy.madicNote)}});
            // Copy subjects are keyed by title and copy number, not by accession number.
            for (int subject : copy.subjects)
                insertCopySubject.run({{QStringLiteral("CodigoTitulo"), key},
                                       {QStringLiteral("CodigoExemplar"), copy.copyNumber},
                                       {QStringLiteral("CodigoAssunto"), subject}});
            // Only copies whose status is not 1 get a history row, dated statusDate with
            // statusNote and recorded under context.supervisorCode, which must be set before this
            // runs.
            if (copy.status != 1)
                insertHistory.run({{QStringLiteral("codigotitulo"), key},
                                   {QStringLiteral("codigoexemplar"), copy.copyNumber},
                                   {QStringLiteral("Data"), copy.statusDate},
                                   {QStringLiteral("CodigoSituacaoExemplar"), copy.status},
                                   {QStringLiteral("Descricao"), copy.statusNote},
                                   {QStringLiteral("CodigoUsuario"), context.supervisorCode}});

            // The copy as the loan history sees it; writtenOff is true for exactly the copies that
            // got a history row.
            DemoCopy lent;
            lent.tombo = copy.tombo;
            lent.title = key;
            lent.copyNumber = copy.copyNumber;
            lent.area = title.area;
            lent.location = copy.location;
            lent.registered = copy.registered;
            lent.loanType = copy.loanType;
            lent.madic = madic;
            lent.writtenOff = copy.status != 1;
            context.copies.push_back(lent);
        }
        ++key;
    }
    // Copies were appended in title order; sorting by accession number makes the front the lowest
    // accession number, which the stocktaking uses.
    std::sort(context.copies.begin(), context.copies.end(),
              [](const DemoCopy& a, const DemoCopy& b) { return a.tombo < b.tombo; });
}

} // namespace nuvo::demo
