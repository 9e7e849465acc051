/*
 * Seeds the reference rows a new library needs: patron kinds, copy statuses, the library profile
 * row, a parameters row, a payment-settings row and one loan term per patron kind. Each row is
 * inserted only when a lookup finds it missing, so running this again adds nothing and leaves rows
 * an operator has edited as they are. All of the writes share one transaction that is committed at
 * the end.
 */
#include "data/schema.h"

#include "data/database.h"

namespace nuvo {

namespace {

// True when the query yields at least one row; only the first row is fetched.
bool exists(Database& db, const QString& sql, const Params& params = {}) {
    return db.exec(sql, params).next();
}

// Every table written by insertReferenceRows, exposed as a span through referenceRowTables.
constexpr const char* referenceTables[] = {
    "BIB_TipoUsuario", "bib_situacaoexemplar", "bib", "param", "fbanco", "BIB_UsuarioPrazo"};

} // namespace

std::span<const char* const> referenceRowTables() {
    return referenceTables;
}

void insertReferenceRows(Database& db) {
    // Nothing below is committed until the final commit, so every row is written together.
    Transaction transaction(db);
    const struct {
        int code;
        const char* description;
    } kinds[] = {{1, "Aluno"}, {2, "Professor"}, {3, "Funcionário"}};
    // Codes 1 to 3 are the patron kinds that patronColumnSql maps to alu, prof and func.
    for (const auto& kind : kinds) {
        if (!exists(db, "select 1 from BIB_TipoUsuario where CodigoTipoUsuario = :c",
                    {{"c", kind.code}}))
            db.exec("insert into BIB_TipoUsuario (CodigoTipoUsuario, Descricao) values (:c, :d)",
                    {{"c", kind.code}, {"d", QString::fromUtf8(kind.description)}});
    }

    // history fills PossuiHistorico: 1 for available, under restoration, lost and written off, and
    // 0 for loaned and reserved.
    const struct {
        int code;
        const char* description;
        int history;
    } statuses[] = {{1, "Disponivel", 1},     {2, "Emprestado", 0}, {3, "Reservado", 0},
                    {4, "Em restauração", 1}, {5, "Extraviado", 1}, {6, "Baixado", 1}};
    for (const auto& status : statuses) {
        if (!exists(db, "select 1 from bib_situacaoexemplar where CodigoSituacaoExemplar = :c",
                    {{"c", status.code}}))
            db.exec("insert into bib_situacaoexemplar (CodigoSituacaoExemplar, Descricao, "
                    "PossuiHistorico) values (:c, :d, :h)",
                    {{"c", status.code},
                     {"d", QString::fromUtf8(status.description)},
                     {"h", status.history}});
    }

    if (!exists(db, "select 1 from bib where cod_bib = 1"))
        db.exec("insert into bib (cod_bib, biblioteca, EmpresaNome) values (1, :b, :e)",
                {{"b", QStringLiteral("BIBLIOTECA")}, {"e", QStringLiteral("ESCOLA")}});
    // For param and fbanco any existing row counts, whatever its id.
    if (!exists(db, "select 1 from param"))
        db.exec("insert into param (unidade_app) values ('0')");
    if (!exists(db, "select 1 from fbanco"))
        db.exec("insert into fbanco (api_server) values ('')");

    const struct {
        int kind;
        const char* description;
        int days;
    } terms[] = {
        {1, "Aluno - 7 dias", 7}, {2, "Professor - 15 dias", 15}, {3, "Funcionário - 15 dias", 15}};
    for (const auto& term : terms) {
        if (exists(db, "select 1 from BIB_UsuarioPrazo where CodigoTipoUsuario = :k",
                   {{"k", term.kind}}))
            continue;
        // The key is read afresh for each term. On an empty table, coalesce turns the missing max
        // into 0, so the three terms get 1, 2 and 3. LimiteRenova is bound to the same value as
        // prazo, for example 7 for students.
        const int key =
            db.scalar("select coalesce(max(CodigoPrazo), 0) + 1 from BIB_UsuarioPrazo").toInt();
        db.exec("insert into BIB_UsuarioPrazo (CodigoPrazo, CodigoTipoUsuario, Descricao, prazo, "
                "ordem, LimiteEmp, LimiteArea, LimiteRenova, MultaDia, NovoEmprestimo, "
                "LimiteRenovaMultiplas, ViasRecibo) values (:p, :k, :d, :dias, 1, 3, 2, :dias, "
                "0.50, 0, 0, 1)",
                {{"p", key},
                 {"k", term.kind},
                 {"d", QString::fromUtf8(term.description)},
                 {"dias", term.days}});
    }
    // Commits only after every check and insert has succeeded.
    transaction.commit();
}

} // namespace nuvo
