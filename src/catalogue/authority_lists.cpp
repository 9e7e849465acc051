/*
 * Describes the twelve code lists that titles and copies refer to, as settings for the generic
 * record-list window. describeAll() builds every description: member() fills what all lists share,
 * searchedByName() adds search by a search-ready name column, and each list then sets its own
 * extras. authorityList() looks a description up in a table built on the first call and kept for
 * the program's life. authorities() gives the lists in declaration order.
 */
#include "catalogue/authority_lists.h"

#include <QHash>

namespace nuvo {

namespace {

// The field that names the entry; member() takes the first field as the name, so each list puts
// one of these first.
RecordField name(const char* column, const char* label,
                 LetterCase letterCase = LetterCase::AsTyped) {
    return {
        QString::fromUtf8(column), QString::fromUtf8(label), FieldType::Text, letterCase, 0, true};
}

// A plain text field with an optional letter case and length; only the UF field below passes a
// length, 2.
RecordField text(const char* column, const char* label, LetterCase letterCase = LetterCase::AsTyped,
                 int maxLength = 0) {
    return {QString::fromUtf8(column), QString::fromUtf8(label), FieldType::Text, letterCase,
            maxLength};
}

RecordField mark(const char* column, const char* label) {
    return {QString::fromUtf8(column), QString::fromUtf8(label), FieldType::CheckBox};
}

// Matches the key column exactly, under the caption "Código".
RecordSearch byCode(const QString& keyColumn) {
    return {QStringLiteral("Código"), keyColumn, SearchMatch::Equal};
}

// Matches words of `column` by the normalized-contains rule, with `label` as the search field's
// caption.
RecordSearch byWords(const char* label, const char* column) {
    return {QString::fromUtf8(label), QString::fromUtf8(column), SearchMatch::NormalizedContains};
}

// What every member shares: the key as highest plus one shown as "Código:", the name required,
// and a delete refused while titles or copies use the entry, saying how many.
AuthorityList member(Authority authority, const char* table, const char* caption,
                     const char* keyColumn, QList<RecordField> fields, const char* order,
                     QList<RecordUse> usedBy, const char* usedByWhat) {
    AuthorityList m;
    m.authority = authority;
    // fields must not be empty: its first field becomes the name column and the subject of the
    // required message.
    m.nameColumn = fields.first().column;
    RecordList& l = m.records;
    l.table = QString::fromUtf8(table);
    l.caption = QString::fromUtf8(caption);
    l.key = {
        KeyAllocation::HighestPlusOne, {QString::fromUtf8(keyColumn)}, QStringLiteral("Código:")};
    l.fields = std::move(fields);
    l.order = QString::fromUtf8(order);
    l.usedBy = std::move(usedBy);
    // The brace marks, such as {Nome} and {uses}, stay in the message texts as written; nothing in
    // this file fills them.
    const QString entry = QStringLiteral("\"{%1}\"").arg(m.nameColumn);
    // chopped(1) drops the label's colon: "Nome:" gives Informe o campo "Nome".
    l.messages.required =
        QStringLiteral("Informe o campo \"%1\"").arg(l.fields.first().label.chopped(1)) +
        QLatin1Char('.');
    l.messages.inUse = QStringLiteral("Não é possível excluir %1: está em uso em {uses} %2.")
                           .arg(entry, QString::fromUtf8(usedByWhat));
    l.messages.duplicate = QStringLiteral("Já existe %1 cadastrado.").arg(entry);
    l.messages.repeated = QStringLiteral("Já existe %1 cadastrado.\rDeseja incluir outro com o "
                                         "mesmo nome?")
                              .arg(entry);
    // The name column as typed, unless searchedByName() changes it to the search-ready copy.
    l.askBeforeRepeating = m.nameColumn;
    return m;
}

// A list searched by code and by the words of its name, through a search-ready copy of the name
// (which a new entry may repeat only after a question), whose window remembers the search field
// chosen under `iniKey` and hands codes back to the title window.
void searchedByName(AuthorityList& m, const char* filteredColumn, const char* searchLabel,
                    const char* iniKey) {
    RecordList& l = m.records;
    // Pairs the search-ready column with the name column it is a copy of.
    l.filtered = {QString::fromLatin1(filteredColumn), m.nameColumn};
    l.searches = {byCode(l.key.columns.first()), byWords(searchLabel, filteredColumn)};
    // A repeated name is then judged on the search-ready copies, not on the names as typed.
    l.askBeforeRepeating = l.filtered.column;
    m.searchIniKey = QString::fromLatin1(iniKey);
    m.handsBack = true;
}

QHash<Authority, AuthorityList> describeAll() {
    QHash<Authority, AuthorityList> all;
    // Keyed by authority; each list is added once.
    const auto add = [&all](AuthorityList m) { all.insert(m.authority, std::move(m)); };

    AuthorityList authors =
        member(Authority::Authors, "bib_autor", "Cadastro de Autor", "CodigoAutor",
               {name("Nome", "Nome:")}, "Nome", {{"bib_autortitulo", "CodigoAutor"}}, "título(s)");
    searchedByName(authors, "NomeAutorFiltrado", "Nome", "autor");
    authors.listedAtOpen = false;
    add(authors);

    AuthorityList parties =
        member(Authority::ResponsibleParties, "bib_resp", "Cadastro de Responsáveis", "CodigoResp",
               {name("Nome", "Nome:")}, "Nome", {{"bib_resptitulo", "CodigoResp"}}, "título(s)");
    searchedByName(parties, "NomeFiltrado", "Nome", "autor");
    parties.listedAtOpen = false;
    add(parties);

    // Address, city, state and district are kept in capitals, as on an envelope.
    AuthorityList publishers = member(
        Authority::Publishers, "bib_editora", "Cadastro de Editoras", "CodigoEditora",
        {name("Nome", "Nome:"), text("Endereco", "Endereço:", LetterCase::Upper),
         text("cidade", "Cidade:", LetterCase::Upper), text("uf", "UF:", LetterCase::Upper, 2),
         text("CEP", "CEP:"), text("bairro", "Bairro:", LetterCase::Upper),
         text("email", "E-Mail:"), text("contato", "Contato:"), text("fone1", "Fone1:"),
         text("fone2", "Fone2:"), text("Observacao", "Obs.:")},
        "Nome", {{"bib_editoratitulo", "CodigoEditora"}}, "título(s)");
    // The last field is Obs., edited over several lines.
    publishers.records.fields.last().multiLine = true;
    searchedByName(publishers, "NomeEditoraFiltrado", "Nome", "autor");
    // A third search, over the contact column itself rather than over a search-ready copy.
    publishers.records.searches << byWords("Contato", "contato");
    add(publishers);

    AuthorityList subjects =
        member(Authority::Subjects, "bib_assunto", "Cadastro de Assunto", "CodigoAssunto",
               {name("Descricao", "Nome:", LetterCase::Upper)}, "Descricao",
               {{"bib_assuntotitulo", "CodigoAssunto"}, {"bib_exemplarassunto", "CodigoAssunto"}},
               "título(s) e exemplar(es)");
    searchedByName(subjects, "DescricaoFiltrada", "Assunto", "assunto");
    subjects.searchCaption = QStringLiteral("Pequisar");
    // Subject names are kept in capitals, and the search box follows them.
    subjects.searchInCapitals = true;
    add(subjects);

    AuthorityList collections =
        member(Authority::Collections, "bib_colecao", "Cadastro de Coleções", "CodigoColecao",
               {name("Descricao", "Descrição:")}, "Descricao", {{"bib_titulo", "CodigoColecao"}},
               "título(s)");
    // Collections are searched through their search-ready description, under the caption "Nome".
    searchedByName(collections, "DescricaoFiltrada", "Nome", "autor");
    add(collections);

    // Places are searched as typed: the list keeps no search-ready copy of them.
    AuthorityList places =
        member(Authority::PlacesOfEdition, "bib_localedicao", "Cadastro Local Edição",
               "CodigoLocalEdicao", {name("Descricao", "Nome:")}, "CodigoLocalEdicao",
               {{"bib_localedicaotitulo", "CodigoLocalEdicao"}}, "título(s)");
    // Sets the searches directly: by code, and by plain contains over the stored description. The
    // repeat question stays on the description as typed.
    places.records.searches = {
        byCode(places.records.key.columns.first()),
        {QStringLiteral("Descrição"), QStringLiteral("Descricao"), SearchMatch::Contains}};
    // Shares the "autor" key with four other lists.
    places.searchIniKey = QStringLiteral("autor");
    places.handsBack = true;
    add(places);

    // Titles use a language in two columns, so a delete is refused while either column names it;
    // no searches are set for this list.
    AuthorityList languages = member(
        Authority::Languages, "bib_idioma", "Cadastro de Idiomas", "CodigoIdioma",
        {name("Descricao", "Nome:")}, "CodigoIdioma",
        {{"bib_titulo", "CodigoIdiomaAtual"}, {"bib_titulo", "CodigoIdiomaOrigem"}}, "título(s)");
    languages.handsBack = true;
    add(languages);

    // The two role lists neither hand codes back nor remember a search field.
    add(member(Authority::AuthorRoles, "bib_tipoautor", "Cadastro de Tipos de Autor",
               "CodigoTipoAutor",
               {name("Descricao", "Nome:"), text("DescricaoReduzida", "Reduzido:")},
               "CodigoTipoAutor", {{"bib_autortitulo", "CodigoTipoAutor"}}, "título(s)"));
    add(member(Authority::ResponsibilityRoles, "bib_tiporesp", "Cadastro de Tipos de Resp.",
               "CodigoTipoResp",
               {name("Descricao", "Nome:"), text("DescricaoReduzida", "Reduzido:")},
               "CodigoTipoResp", {{"bib_resptitulo", "CodigoTipoResp"}}, "título(s)"));
    // Origins, locations and material types are also opened from the title window, to add
    // the entry a title or copy needs.
    AuthorityList origins = member(Authority::CopyOrigins, "bib_origem", "Cadastro de Origem",
                                   "CodigoOrigem", {name("Descricao", "Nome:")}, "CodigoOrigem",
                                   {{"bib_exemplar", "CodigoOrigem"}}, "exemplar(es)");
    // Origins hand their code back and set nothing more.
    origins.handsBack = true;
    add(origins);
    // A late return is fined only when the copy's location is marked "Aplicar Multas". A
    // stocktaking limited to a location keeps its code.
    AuthorityList locations = member(
        Authority::CopyLocations, "bib_localizacao", "Cadastro de Localização", "CodigoLocalizacao",
        {name("Descricao", "Nome:"), text("Sigla", "Sigla:"),
         mark("AplicaMulta", "Aplicar Multas")},
        "CodigoLocalizacao",
        {{"bib_exemplar", "CodigoLocalizacao"}, {"BIB_Inventario", "CodigoLocalizacao"}},
        "exemplar(es) e inventário(s)");
    locations.handsBack = true;
    add(locations);
    // Titles of a periodical type number their copies in the periodicals' range; an additional
    // material's copy names its kind among the types.
    AuthorityList types = member(
        Authority::MaterialTypes, "bib_tipotitulo", "Cadastro de Tipos de Material",
        "CodigoTipoTitulo",
        {name("Descricao", "Nome:"), text("Reduzido", "Reduzido:"), mark("periodico", "Periódico")},
        "CodigoTipoTitulo", {{"bib_titulo", "CodigoTipoTitulo"}, {"bib_exemplar", "madic_tipo"}},
        "título(s) e exemplar(es)");
    types.handsBack = true;
    add(types);
    return all;
}

} // namespace

const AuthorityList& authorityList(Authority authority) {
    // Built once, on the first call; C++ runs that first initialization only once even when
    // several threads call.
    static const QHash<Authority, AuthorityList> all = describeAll();
    // describeAll() adds every enumerator, so the lookup always finds its list.
    return all.find(authority).value();
}

const QList<Authority>& authorities() {
    static const QList<Authority> all{
        Authority::Authors,     Authority::ResponsibleParties, Authority::Publishers,
        Authority::Subjects,    Authority::Collections,        Authority::PlacesOfEdition,
        Authority::Languages,   Authority::AuthorRoles,        Authority::ResponsibilityRoles,
        Authority::CopyOrigins, Authority::CopyLocations,      Authority::MaterialTypes,
    };
    return all;
}

} // namespace nuvo
