/*
 * Holds the program's schema as data: table definitions, index statements and the columns searched
 * by part of a name. Each list is built once in a function-local static and returned by reference.
 * updateSchema first walks schemaTables to create missing tables or add missing columns, then runs
 * schemaIndexes, then passes each substring column to the dialect. Table bodies are text with
 * brace placeholders that the dialect's expandDdl replaces, and their line layout matters because
 * column lines are parsed from it. Every statement is written to be replayed at each start without
 * effect.
 */
#include "data/schema_tables.h"

#include <algorithm>

namespace nuvo {

// Each body line holds one column: the name, a single space, then the definition, with a trailing
// comma except on the last line. Constraint lines follow all columns, because columnLines stops at
// the first line starting with "constraint" or "references". A column added here reaches an
// existing table through "alter table add column" with " primary key" removed, and existing rows
// receive its default, so a later not null column needs one. Names are used unquoted, so on
// PostgreSQL mixed-case names such as BIB_TipoUsuario fold to lower case; tableExists and
// columnsOf compare with lower() for that reason.
const std::vector<TableDefinition>& schemaTables() {
    // A key written as "integer not null primary key" is numbered by the program:
    // numberedKeyColumn finds that line and keySupport adds, on PostgreSQL, a sequence named
    // table_column_seq, which drawKeyQuery moves past the table's highest key. A key written as
    // {ID} is left to the dialect's expansion and gets no sequence, because the raw line does not
    // end in those words. Text keys such as cod_matric, and tables with no key line, get neither.
    // Each body starts with a newline, and the empty line this creates is skipped when the body is
    // parsed.
    static const std::vector<TableDefinition> tables = {
        // Library profile and settings.
        {"bib", R"(
cod_bib integer not null primary key,
biblioteca {TEXT},
EmpresaNome {TEXT},
EmpresaEndereco {TEXT},
EmpresaCidade {TEXT},
EmpresaUf {TEXT},
EmpresaCnpj {TEXT},
Responsavel {TEXT},
ReciboRodape {TEXT},
Logotipo {BLOB},
ReciboMulta integer not null default 0,
ReciboReduzido integer not null default 0,
CadastroAluno integer not null default 0,
Mamata integer not null default 0,
google integer not null default 0,
notifica_app integer not null default 0,
versao {TEXT})"},
        {"param", R"(
id {ID},
servidor_dashboard {TEXT},
unidade_app {TEXT},
dominio_app {TEXT})"},
        {"fbanco", R"(
id {ID},
api_server {TEXT})"},

        // Operators and activity logs.
        {"usuarios", R"(
cod_user {ID},
nome {TEXT},
login {TEXT},
email {TEXT},
senha {TEXT},
status integer not null default 1,
cod_perfil integer,
super_biblioteca integer not null default 0,
alterar_senha integer not null default 0,
tentativas integer not null default 0,
data {DATETIME},
data_login {DATETIME},
data_logoff {DATETIME},
ativo integer not null default 0,
pc {TEXT},
ip {TEXT},
sistema {TEXT})"},
        {"BIB_Log", R"(
evento integer,
data {DATETIME},
usuario {TEXT},
descricao {TEXT})"},
        {"log", R"(
data {DATETIME},
usuario {TEXT},
descricao {TEXT},
cod_evento integer)"},

        // Patrons (the school's tables).
        {"alu", R"(
cod_alu integer not null primary key,
nome {TEXT},
nome_sem_acento {TEXT},
fone1 {TEXT},
fone2 {TEXT},
fone3 {TEXT},
fone4 {TEXT},
email {TEXT},
foto {BLOB},
passivo integer not null default 0,
status integer,
resp integer,
senha_app {TEXT})"},
        {"alu_carteira", R"(
cod_alu integer not null,
carteira {TEXT} not null,
ativo integer not null default 1)"},
        {"matric", R"(
cod_matric {TEXT} not null primary key,
cod_alu integer not null,
ano {TEXT} not null,
cod_turma {TEXT},
status integer not null default 1,
especial integer not null default 0,
data_matric {DATETIME})"},
        {"turma", R"(
cod_turma {TEXT} not null primary key,
cod_serie integer)"},
        {"serie", R"(
cod_serie integer not null primary key,
descricao {TEXT},
AplicaMulta integer not null default 0)"},
        {"prof", R"(
cod_prof {ID},
nome {TEXT},
endereco {TEXT},
bairro {TEXT},
complemento {TEXT},
cidade {TEXT},
estado {TEXT},
cep {TEXT},
fone1 {TEXT},
fone2 {TEXT},
fone3 {TEXT},
fone4 {TEXT},
email {TEXT},
situacao integer not null default 1,
funcao {TEXT},
area {TEXT})"},
        {"func", R"(
cod_func {ID},
nome {TEXT},
endereco {TEXT},
bairro {TEXT},
complemento {TEXT},
cidade {TEXT},
estado {TEXT},
cep {TEXT},
fone1 {TEXT},
fone2 {TEXT},
email {TEXT},
funcao {TEXT},
situacao integer not null default 1)"},
        {"gcidades", R"(
id {ID},
nome {TEXT})"},
        {"resp", R"(
cod_resp integer not null primary key,
nome {TEXT},
cpf {TEXT},
cep {TEXT},
endereco {TEXT},
bairro {TEXT},
cidade {TEXT},
estado {TEXT},
senha_app {TEXT})"},
        {"alu_resp", R"(
cod_alu integer not null,
cod_resp integer not null,
vinculo {TEXT},
agenda integer not null default 0)"},
        {"esc", R"(
cod_esc integer not null primary key,
fotos_db integer not null default 0)"},
        {"Atestado", R"(
cod_alu integer not null,
data_inicial {DATETIME} not null,
data_final {DATETIME} not null,
EF integer not null default 0)"},

        // Catalogue.
        {"bib_titulo", R"(
CodigoTitulo integer not null primary key,
NumeroTitulo integer,
CodigoTipoTitulo integer,
Titulo {TEXT},
TituloFiltrado {TEXT},
TituloOriginal {TEXT},
CodigoArea integer,
Cutter {TEXT},
CodigoIdiomaAtual integer,
CodigoIdiomaOrigem integer,
CodigoColecao integer,
Volume {TEXT},
NumeroEdicao {TEXT},
AnoEdicao {TEXT},
DescricaoFisica {TEXT},
Notas {TEXT},
Observacao {TEXT},
cor1 {TEXT},
cor2 {TEXT},
capa {BLOB},
TotalExemplares integer not null default 0)"},
        {"bib_exemplar", R"(
CodigoTombo integer not null primary key,
CodigoTitulo integer not null,
CodigoExemplar integer not null,
Volume {TEXT},
Descricao {TEXT},
ISSN_ISBN {TEXT},
DataRegistro {DATETIME},
CodigoLocalizacao integer,
CodigoOrigem integer,
TipoEmprestimo integer not null default 1,
CodigoSituacaoExemplar integer not null default 1,
Paginacao {TEXT},
Moeda {TEXT},
Fornecedor {TEXT},
ValorPago {MONEY},
Observacao {TEXT},
madic integer not null default 0,
madic_CodigoTombo integer,
madic_tipo integer,
madic_obs {TEXT})"},
        {"bib_situacaoexemplar", R"(
CodigoSituacaoExemplar integer not null primary key,
Descricao {TEXT},
PossuiHistorico integer not null default 0)"},
        {"bib_exemplarhistorico", R"(
CodigoHistorico {ID},
codigotitulo integer not null,
codigoexemplar integer not null,
Data {DATETIME},
CodigoSituacaoExemplar integer,
Descricao {TEXT},
CodigoUsuario integer)"},
        {"bib_exemplarassunto", R"(
CodigoTitulo integer not null,
CodigoExemplar integer not null,
CodigoAssunto integer not null)"},
        {"bib_autortitulo", R"(
contador {ID},
CodigoTitulo integer not null,
CodigoAutor integer not null,
CodigoTipoAutor integer,
etal integer not null default 0)"},
        {"bib_resptitulo", R"(
contador {ID},
CodigoTitulo integer not null,
CodigoResp integer not null,
CodigoTipoResp integer,
etal integer not null default 0)"},
        {"bib_editoratitulo", R"(
contador {ID},
CodigoTitulo integer not null,
CodigoEditora integer not null)"},
        {"bib_localedicaotitulo", R"(
contador {ID},
CodigoTitulo integer not null,
CodigoLocalEdicao integer not null)"},
        {"bib_assuntotitulo", R"(
contador {ID},
CodigoTitulo integer not null,
CodigoAssunto integer not null)"},
        {"bib_autor", R"(
CodigoAutor integer not null primary key,
Nome {TEXT},
NomeAutorFiltrado {TEXT})"},
        {"bib_resp", R"(
CodigoResp integer not null primary key,
Nome {TEXT},
NomeFiltrado {TEXT})"},
        {"bib_editora", R"(
CodigoEditora integer not null primary key,
Nome {TEXT},
NomeEditoraFiltrado {TEXT},
Endereco {TEXT},
bairro {TEXT},
cidade {TEXT},
uf {TEXT},
CEP {TEXT},
email {TEXT},
contato {TEXT},
fone1 {TEXT},
fone2 {TEXT},
Observacao {TEXT})"},
        {"bib_assunto", R"(
CodigoAssunto integer not null primary key,
Descricao {TEXT},
DescricaoFiltrada {TEXT})"},
        {"bib_colecao", R"(
CodigoColecao integer not null primary key,
Descricao {TEXT},
DescricaoFiltrada {TEXT})"},
        {"bib_localedicao", R"(
CodigoLocalEdicao integer not null primary key,
Descricao {TEXT})"},
        {"bib_idioma", R"(
CodigoIdioma integer not null primary key,
Descricao {TEXT})"},
        {"bib_tipoautor", R"(
CodigoTipoAutor integer not null primary key,
Descricao {TEXT},
DescricaoReduzida {TEXT})"},
        {"bib_tiporesp", R"(
CodigoTipoResp integer not null primary key,
Descricao {TEXT},
DescricaoReduzida {TEXT})"},
        {"bib_origem", R"(
CodigoOrigem integer not null primary key,
Descricao {TEXT})"},
        {"bib_localizacao", R"(
CodigoLocalizacao integer not null primary key,
Descricao {TEXT},
Sigla {TEXT},
AplicaMulta integer not null default 0)"},
        {"bib_tipotitulo", R"(
CodigoTipoTitulo integer not null primary key,
Descricao {TEXT},
Reduzido {TEXT},
periodico integer not null default 0)"},
        {"bib_area", R"(
CodigoArea integer not null primary key,
CodigoHierarquico {TEXT},
CodigoHierarquicoPai {TEXT},
descricao {TEXT})"},

        // Circulation.
        {"BIB_TipoUsuario", R"(
CodigoTipoUsuario integer not null primary key,
Descricao {TEXT})"},
        {"BIB_UsuarioPrazo", R"(
CodigoPrazo integer not null primary key,
CodigoTipoUsuario integer not null,
Descricao {TEXT},
prazo integer not null default 0,
ordem integer not null default 0,
LimiteEmp integer not null default 0,
LimiteArea integer not null default 0,
LimiteRenova integer not null default 0,
MultaDia {MONEY} not null default 0,
NovoEmprestimo integer not null default 0,
LimiteRenovaMultiplas integer not null default 0,
ViasRecibo integer not null default 1)"},
        {"bib_retirada", R"(
CodigoRetirada integer not null primary key,
CodigoTitulo integer not null,
CodigoExemplar integer not null,
CodigoTombo integer not null,
CodigoUsuario integer not null,
CodigoTipoUsuario integer not null,
CodigoPrazo integer,
local integer not null default 0,
DataRetirada {DATETIME} not null,
DataPrevistaDevolucao {DATETIME},
DataDevolucao {DATETIME},
ValorMulta {MONEY} not null default 0,
ValorPago {MONEY} not null default 0,
ValorDesconto {MONEY} not null default 0,
DataPagamento {DATETIME},
UMulta {TEXT},
meio_pag {TEXT},
Observacao {TEXT})"},
        {"BIB_Emprestimo", R"(
CodigoRetirada integer not null,
Data {DATETIME} not null,
Usuario {TEXT} not null,
constraint PK_BIB_Emprestimo primary key (CodigoRetirada, Data),
constraint FK_BIB_Emprestimo_BIB_Retirada foreign key (CodigoRetirada)
  references bib_retirada (CodigoRetirada) on delete cascade)"},
        {"BIB_Devolucao", R"(
CodigoRetirada integer not null,
Data {DATETIME} not null,
Usuario {TEXT} not null,
constraint PK_BIB_Devolucao primary key (CodigoRetirada, Data),
constraint FK_BIB_Devolucao_BIB_Retirada foreign key (CodigoRetirada)
  references bib_retirada (CodigoRetirada) on delete cascade)"},
        {"bib_renovacao", R"(
CodigoRetirada integer not null,
DataRenovacao {DATETIME} not null,
DataPrevista {DATETIME},
DataPrevistaNova {DATETIME},
Usuario {TEXT},
Local {TEXT},
constraint UQ_bib_renovacao_dia unique (CodigoRetirada, DataRenovacao))"},
        {"bib_reserva", R"(
CodigoReserva integer not null primary key,
DataReserva {DATETIME} not null,
DataLimiteReserva {DATETIME},
CodigoTipoUsuario integer not null,
CodigoUsuario integer not null,
CodigoTombo integer not null,
CodigoTitulo integer)"},
        {"BIB_Feriados", R"(
dia integer not null,
mes integer not null,
constraint UQ_BIB_Feriados unique (dia, mes))"},

        // Payments.
        {"fpix", R"(
id {ID},
CodigoUsuario integer,
tipo {TEXT},
valor {MONEY},
data {DATETIME},
evento {TEXT},
txid {TEXT},
pix {TEXT},
status {TEXT},
validade {DATETIME},
pag_nome {TEXT},
data_pagamento {DATETIME},
pag_data_hora {DATETIME})"},

        // Templates, stored reports and stocktaking.
        {"BIB_TemplateEtiqueta", R"(
cod_template integer not null primary key,
Name {TEXT},
Template {TEXT})"},
        {"BIB_rb_folder", R"(
folder_id integer not null primary key,
folder_name {TEXT},
parent_id integer)"},
        {"BIB_rb_item", R"(
item_id integer not null primary key,
folder_id integer,
item_name {TEXT},
item_type integer,
template {TEXT},
item_size integer,
modified {DATETIME},
deleted {DATETIME})"},
        {"BIB_Inventario", R"(
CodigoInventario {ID},
Descricao {TEXT},
data {DATETIME},
obs {TEXT},
CodigoLocalizacao integer)"},
        {"BIB_InventarioItem", R"(
CodigoInventario integer not null,
CodigoTombo integer not null,
constraint UQ_BIB_InventarioItem unique (CodigoInventario, CodigoTombo))"},

        // Message queues delivered by services outside the client.
        {"job_email", R"(
unidade {TEXT},
texto_html {TEXT},
para {TEXT},
assunto {TEXT},
sede integer not null default 0)"},
        {"job", R"(
cod_alu integer,
funcao integer,
titulo {TEXT},
texto {TEXT},
tipo {TEXT})"},
    };
    // The vector lives until the program exits, so callers may keep references into it.
    return tables;
}

// Each entry is complete SQL that updateSchema runs as it stands, after every table and column
// exists, so an index may name a column added in the same run. "if not exists" matches by index
// name only, so changing the columns of an index that already exists requires a new name.
const std::vector<QString>& schemaIndexes() {
    // Both PostgreSQL and SQLite accept the where clause of a partial index. In the composite
    // indexes, the filtering column comes first. For example, ix_reserva_tombo on (CodigoTombo,
    // DataReserva) serves copyReservationQueue, which filters by CodigoTombo and orders by
    // DataReserva.
    static const std::vector<QString> indexes = {
        // One open loan per copy, whatever two desks do at the same moment.
        "create unique index if not exists ux_retirada_aberta on bib_retirada (CodigoTombo) "
        "where DataDevolucao is null",
        "create index if not exists ix_retirada_usuario on bib_retirada "
        "(CodigoTipoUsuario, CodigoUsuario)",
        "create index if not exists ix_retirada_titulo on bib_retirada (CodigoTitulo)",
        // A copy's statement lists every loan of the copy, returned ones included.
        "create index if not exists ix_retirada_tombo on bib_retirada (CodigoTombo)",
        "create index if not exists ix_reserva_tombo on bib_reserva (CodigoTombo, DataReserva)",
        // A patron's reservations, read every time the desk loads the patron.
        "create index if not exists ix_reserva_usuario on bib_reserva "
        "(CodigoTipoUsuario, CodigoUsuario)",
        // The day's figures on the main window count loans and holds by these dates; the return
        // date also finds the open loans (a null return date) among all the past ones.
        "create index if not exists ix_retirada_data on bib_retirada (DataRetirada)",
        "create index if not exists ix_retirada_devolucao on bib_retirada (DataDevolucao)",
        "create index if not exists ix_reserva_limite on bib_reserva (DataLimiteReserva)",
        "create index if not exists ix_exemplar_titulo on bib_exemplar (CodigoTitulo)",
        "create index if not exists ix_titulo_filtrado on bib_titulo (TituloFiltrado)",
        // New titles take the highest title number plus one.
        "create index if not exists ix_titulo_numero on bib_titulo (NumeroTitulo)",
        // Names are searched by their search-ready copy.
        "create index if not exists ix_autor_filtrado on bib_autor (NomeAutorFiltrado)",
        "create index if not exists ix_resp_filtrado on bib_resp (NomeFiltrado)",
        "create index if not exists ix_editora_filtrado on bib_editora (NomeEditoraFiltrado)",
        "create index if not exists ix_assunto_filtrado on bib_assunto (DescricaoFiltrada)",
        "create index if not exists ix_colecao_filtrado on bib_colecao (DescricaoFiltrada)",
        "create index if not exists ix_autortitulo_titulo on bib_autortitulo (CodigoTitulo)",
        "create index if not exists ix_assuntotitulo_titulo on bib_assuntotitulo (CodigoTitulo)",
        "create index if not exists ix_editoratitulo_titulo on bib_editoratitulo (CodigoTitulo)",
        // The title searches go from an author, publisher, subject, collection, area, type,
        // number or ISBN to its titles; the lists of links hold the title's key in the index.
        "create index if not exists ix_autortitulo_autor on bib_autortitulo "
        "(CodigoAutor, CodigoTitulo)",
        "create index if not exists ix_editoratitulo_editora on bib_editoratitulo "
        "(CodigoEditora, CodigoTitulo)",
        "create index if not exists ix_assuntotitulo_assunto on bib_assuntotitulo "
        "(CodigoAssunto, CodigoTitulo)",
        "create index if not exists ix_exemplarassunto_assunto on bib_exemplarassunto "
        "(CodigoAssunto, CodigoTitulo)",
        "create index if not exists ix_titulo_colecao on bib_titulo (CodigoColecao)",
        "create index if not exists ix_titulo_area on bib_titulo (CodigoArea)",
        "create index if not exists ix_titulo_tipo on bib_titulo (CodigoTipoTitulo)",
        "create index if not exists ix_titulo_numero on bib_titulo (NumeroTitulo)",
        "create index if not exists ix_exemplar_issn on bib_exemplar (ISSN_ISBN)",
        "create index if not exists ix_area_hierarquico on bib_area (CodigoHierarquico)",
        "create index if not exists ix_matric_aluno on matric (cod_alu, ano)",
        "create index if not exists ix_alu_nome on alu (nome_sem_acento)",
        "create index if not exists ix_carteira on alu_carteira (carteira)",
        "create unique index if not exists ux_usuarios_login on usuarios (login)",
        "create index if not exists ix_atestado_aluno on Atestado (cod_alu)",
    };
    // Built on the first call, like the table list.
    return indexes;
}

// Each entry holds a table, its integer key column and the search-ready text column. updateSchema
// passes each entry to createSubstringIndex. On PostgreSQL, that call builds a trigram GIN index
// named ix_<table>_<column>_trgm in lower case, and only when pg_trgm is installed. For example,
// bib_autor gets ix_bib_autor_nomeautorfiltrado_trgm. These columns also have plain indexes in
// schemaIndexes.
const std::vector<SubstringColumn>& schemaSubstringColumns() {
    // On PostgreSQL, substringNarrowing narrows a search only for terms of three or more
    // characters: "ana" becomes an ilike against '%ana%' on the column read as text, and a shorter
    // term returns an empty narrowing.
    static const std::vector<SubstringColumn> columns = {
        {"bib_titulo", "CodigoTitulo", "TituloFiltrado"},
        {"bib_autor", "CodigoAutor", "NomeAutorFiltrado"},
        {"bib_editora", "CodigoEditora", "NomeEditoraFiltrado"},
        {"bib_colecao", "CodigoColecao", "DescricaoFiltrada"},
        {"bib_assunto", "CodigoAssunto", "DescricaoFiltrada"},
    };
    // Returned by reference into the static list.
    return columns;
}

// A linear search over the list above. The table name is compared exactly, case included, so
// "bib_titulo" matches and "BIB_Titulo" does not.
const SubstringColumn& schemaSubstringColumn(const QString& table) {
    const std::vector<SubstringColumn>& columns = schemaSubstringColumns();
    // The returned reference points into the static list and stays valid for the program's life.
    return *std::find_if(columns.begin(), columns.end(),
                         [&](const SubstringColumn& column) { return column.table == table; });
}

} // namespace nuvo
