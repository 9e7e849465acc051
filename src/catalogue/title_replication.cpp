/*
 * Copies a stored title into a new one, inside one transaction, with progress texts sent to an
 * optional status callback. `confirmed` asks the operator first, showing the title's text, and is
 * separate from `replicate`, so the caller decides whether to go on. `replicate` opens the
 * transaction and calls `copyTitle`. `copyTitle` lets `NewTitle` choose the new key and number,
 * copies the `bib_titulo` row in its callback, then copies each list from `copiedLists` by
 * insert…select. The commit is reached only when every statement returned without throwing.
 */
#include "catalogue/title_replication.h"

#include "catalogue/new_title.h"
#include "core/session.h"

namespace nuvo {

namespace {

// A list copied to the new title: its status text, its table and the columns a row carries
// besides the title. Rows keep their order; the "et al." marks go with them, since the new title
// must describe the same work.
struct CopiedList {
    QString status;
    QString table;
    // Pasted twice into the statement, as the insert's column list and the select's, so each name
    // must exist in both rows in the same order; here it comes only from the fixed list below.
    QString columns;
};

// Built once on first use; its order is the order the status texts appear and the list inserts
// run.
const QList<CopiedList>& copiedLists() {
    static const QList<CopiedList> lists = {
        {QStringLiteral("Replicando Assuntos....."), QStringLiteral("bib_assuntotitulo"),
         QStringLiteral("codigoassunto")},
        {QStringLiteral("Replicando Autores....."), QStringLiteral("bib_autortitulo"),
         QStringLiteral("codigoautor, codigotipoautor, etal")},
        {QStringLiteral("Replicando Local Edição....."), QStringLiteral("bib_LocalEdicaoTitulo"),
         QStringLiteral("CodigoLocalEdicao")},
        {QStringLiteral("Replicando Editora....."), QStringLiteral("bib_EditoraTitulo"),
         QStringLiteral("CodigoEditora")},
        {QStringLiteral("Replicando Responsáveis....."), QStringLiteral("bib_RespTitulo"),
         QStringLiteral("CodigoResp, codigotipoResp, etal")},
    };
    return lists;
}

} // namespace

TitleReplication::TitleReplication(Session& session) : m_session(session), m_db(session.BASE) {}

bool TitleReplication::confirmed(int codigoTitulo) {
    const QString title =
        m_db.scalar(QStringLiteral("select Titulo from bib_titulo where CodigoTitulo = :t"),
                    {{QStringLiteral("t"), codigoTitulo}})
            .toString();
    // "\r" separates the question from the title text; the title is read only to be shown here.
    return m_session.prompter().ask(QStringLiteral("Deseja realmente Replicar este Título?\r") +
                                        title,
                                    QStringLiteral("Confirmação"));
}

std::optional<int> TitleReplication::replicate(int codigoTitulo,
                                               const std::function<void(const QString&)>& status) {
    // `copyTitle` calls its status function without checking it, so it is given this wrapper,
    // which is always callable and skips an empty `status`.
    const auto tell = [&](const QString& text) {
        if (status)
            status(text);
    };
    BusyScope busy(m_session.prompter());
    tell(QStringLiteral("Replicando Título....."));
    try {
        // Created inside the try: when `copyTitle` throws, `commit` is skipped and the transaction
        // leaves scope before the catch shows the error.
        Transaction transaction(m_db);
        const int created = copyTitle(codigoTitulo, tell);
        transaction.commit();
        tell(QStringLiteral("Replica Concluída com sucesso"));
        return created;
    } catch (const DatabaseError& e) {
        tell(QStringLiteral("Erro na Replica do Título"));
        m_session.prompter().error(QStringLiteral("Erro na execução do Comando!\r") + e.text());
        return std::nullopt;
    }
}

int TitleReplication::copyTitle(int source, const std::function<void(const QString&)>& status) {
    const Params from{{QStringLiteral("source"), source}};
    bool copied = false;
    // `store` is given the insert as a callback that receives the key and number it chose; its
    // return value is taken as the new title's key.
    const int created = NewTitle(m_session).store([&](int codigoTitulo, int numeroTitulo) {
        Params params = from;
        params.insert(QStringLiteral("codigotitulo"), codigoTitulo);
        params.insert(QStringLiteral("NumeroTitulo"), numeroTitulo);
        // True when the insert…select added a row, false when no title has key `source`. Notas,
        // cor1 and cor2 are not in the column list, so the copy starts without notes or colours.
        copied = m_db.execute(QStringLiteral("insert into bib_titulo\n"
                                             "(codigotitulo, titulo, titulooriginal, codigoarea, "
                                             "codigoidiomaOrigem,\n"
                                             "CodigoIdiomaAtual, TituloFiltrado, CodigoColecao, "
                                             "CodigoTipoTitulo, DescricaoFisica,\n"
                                             "observacao, cutter, NumeroTitulo, Volume, "
                                             "NumeroEdicao,\n"
                                             "AnoEdicao)\n"
                                             "select :codigotitulo, titulo, titulooriginal, "
                                             "codigoarea, codigoidiomaOrigem,\n"
                                             "CodigoIdiomaAtual, TituloFiltrado, CodigoColecao, "
                                             "CodigoTipoTitulo, DescricaoFisica,\n"
                                             "observacao, cutter, :NumeroTitulo, Volume, "
                                             "NumeroEdicao,\n"
                                             "AnoEdicao from bib_titulo where codigotitulo = "
                                             ":source"),
                              params) > 0;
    });
    // Without this a missing source would still commit a new key; thrown as a `DatabaseError` so
    // `replicate` skips the commit and shows "Título não encontrado.".
    if (!copied)
        throw DatabaseError(
            QSqlError(QStringLiteral("Título não encontrado."), {}, QSqlError::StatementError), {});
    for (const CopiedList& list : copiedLists()) {
        status(list.status);
        // `%1` is the table and `%2` the columns; rows are inserted in the source's `contador`
        // order. The affected count is ignored, so a list with no rows simply copies nothing.
        m_db.execute(
            QStringLiteral("insert into %1 (codigotitulo, %2) select :codigotitulo, %2 "
                           "from %1 where codigotitulo = :source order by contador")
                .arg(list.table, list.columns),
            {{QStringLiteral("codigotitulo"), created}, {QStringLiteral("source"), source}});
    }
    return created;
}

} // namespace nuvo
