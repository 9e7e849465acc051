/*
 * Seeds a freshly created library database with its starting lists. The tables in this file feed
 * furnishNewLibrary: classification choices, the CDD and CDU main classes, fixed national
 * holidays, material types, languages and copy origins. It writes them in one transaction, after
 * isNewLibrary confirms that nothing has been entered yet. The public getters expose the same
 * tables to the windows and the command line. Most list rows get their key through addNumbered,
 * which takes it from KeyAllocator.
 */
#include "shell/new_library.h"

#include "data/database.h"
#include "data/key_allocator.h"
#include "reports/labels/label_models.h"
#include "shell/starting_lists.h"

#include <array>

namespace nuvo {

namespace {

// Two workstations furnishing the same new server library at once take turns.
constexpr qint64 furnishLockKey = 0x6e6f766f; // "novo"

// classificationChoices returns them in this order, with CDD first.
constexpr std::array choices{
    ClassificationChoice{Classification::CDD, "cdd", "CDD - Classificação Decimal de Dewey"},
    ClassificationChoice{Classification::CDU, "cdu", "CDU - Classificação Decimal Universal"},
};

constexpr std::array<StartingArea, 10> deweyClasses{{
    {"000", "Ciência da computação, informação e obras gerais"},
    {"100", "Filosofia e psicologia"},
    {"200", "Religião"},
    {"300", "Ciências sociais"},
    {"400", "Linguagem"},
    {"500", "Ciências naturais e matemática"},
    {"600", "Tecnologia (ciências aplicadas)"},
    {"700", "Artes e recreação"},
    {"800", "Literatura"},
    {"900", "História e geografia"},
}};

// Class 4 of the Universal Decimal Classification has been vacant since 1962.
constexpr std::array<StartingArea, 9> universalClasses{{
    {"0", "Generalidades. Ciência e conhecimento. Informação"},
    {"1", "Filosofia. Psicologia"},
    {"2", "Religião. Teologia"},
    {"3", "Ciências sociais"},
    {"5", "Matemática. Ciências naturais"},
    {"6", "Ciências aplicadas. Medicina. Tecnologia"},
    {"7", "Arte. Recreação. Entretenimento. Desporto"},
    {"8", "Linguagem. Linguística. Literatura"},
    {"9", "Geografia. Biografia. História"},
}};

// Day first, then month, as FixedHoliday's dia and mes.
constexpr std::array<FixedHoliday, 9> holidays{{
    {1, 1},   // Confraternização Universal
    {21, 4},  // Tiradentes
    {1, 5},   // Dia do Trabalho
    {7, 9},   // Independência do Brasil
    {12, 10}, // Nossa Senhora Aparecida
    {2, 11},  // Finados
    {15, 11}, // Proclamação da República
    {20, 11}, // Dia Nacional de Zumbi e da Consciência Negra
    {25, 12}, // Natal
}};

// periodical is written to the periodico column as 1 or 0; only Periódico and Gibi are marked.
const struct {
    const char* description;
    const char* shortForm;
    bool periodical;
} materialTypes[] = {
    {"Livro", "LIVRO", false}, {"Periódico", "PERIÓDICO", true},
    {"Gibi", "GIBI", true},    {"Folheto", "FOLHETO", false},
    {"DVD", "DVD", false},     {"CD", "CD", false},
    {"Mapa", "MAPA", false},   {"Jogo", "JOGO", false},
};

const char* const languages[] = {"Português", "Inglês",   "Espanhol",
                                 "Francês",   "Italiano", "Alemão"};

const char* const origins[] = {"Compra", "Doação", "Permuta"};

// Adds a row numbered as every list numbers its entries; `values` are the row's other columns.
void addNumbered(Database& db, const QString& table, const QString& keyColumn,
                 const Params& values) {
    QStringList columns{keyColumn};
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        columns << it.key();
    // The statement is built once per call, with the key column first. For bib_idioma it reads
    // "insert into bib_idioma (CodigoIdioma, Descricao) values (:CodigoIdioma, :Descricao)".
    const QString sql =
        QStringLiteral("insert into %1 (%2) values (:%3)")
            .arg(table, columns.join(QStringLiteral(", ")), columns.join(QStringLiteral(", :")));
    // KeyAllocator supplies the key. The lambda adds it to its own copy of values, so the caller's
    // map is not changed.
    KeyAllocator(db).insert(table, keyColumn, [&](int key) {
        Params params = values;
        params.insert(keyColumn, key);
        db.exec(sql, params);
    });
}

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

std::span<const ClassificationChoice> classificationChoices() {
    return choices;
}

std::optional<Classification> classificationNamed(const QString& name) {
    // The comparison trims and ignores case, so " CDU " and "cdu" both give CDU, while an empty
    // text matches nothing.
    for (const ClassificationChoice& choice : choices)
        if (name.trimmed().compare(QLatin1String(choice.name), Qt::CaseInsensitive) == 0)
            return choice.classification;
    return std::nullopt;
}

std::span<const StartingArea> mainClasses(Classification classification) {
    // Any value other than CDU gets the Dewey classes.
    if (classification == Classification::CDU)
        return universalClasses;
    return deweyClasses;
}

std::span<const FixedHoliday> nationalHolidays() {
    return holidays;
}

bool isNewLibrary(Database& db) {
    const auto holdsRows = [&](const char* table) {
        return db.exec(QStringLiteral("select 1 from %1 limit 1").arg(QLatin1String(table))).next();
    };
    // A single title is enough to treat the library as started.
    if (holdsRows("bib_titulo"))
        return false;
    for (const char* table : furnishedListTables)
        if (holdsRows(table))
            return false;
    return true;
}

bool furnishNewLibrary(Database& db, Classification classification) {
    Transaction transaction(db);
    // A transaction-scoped advisory lock holds until the transaction ends. A second workstation
    // waits here, then finds the lists filled and returns false. No lock is taken on other
    // backends.
    if (db.backend() == Backend::PostgreSQL)
        db.exec(QStringLiteral("select pg_advisory_xact_lock(:key)"),
                {{QStringLiteral("key"), furnishLockKey}});
    // The check comes after the lock, so a workstation that waited sees the rows the first one
    // wrote.
    if (!isNewLibrary(db))
        return false;

    LabelModels(db).addBuiltInModels();
    for (const auto& type : materialTypes)
        addNumbered(db, QStringLiteral("bib_tipotitulo"), QStringLiteral("CodigoTipoTitulo"),
                    {{QStringLiteral("Descricao"), text(type.description)},
                     {QStringLiteral("Reduzido"), text(type.shortForm)},
                     {QStringLiteral("periodico"), type.periodical ? 1 : 0}});
    for (const char* language : languages)
        addNumbered(db, QStringLiteral("bib_idioma"), QStringLiteral("CodigoIdioma"),
                    {{QStringLiteral("Descricao"), text(language)}});
    for (const char* origin : origins)
        addNumbered(db, QStringLiteral("bib_origem"), QStringLiteral("CodigoOrigem"),
                    {{QStringLiteral("Descricao"), text(origin)}});
    // Late returns of the copies shelved here are fined, by the loan terms' fine per day.
    addNumbered(db, QStringLiteral("bib_localizacao"), QStringLiteral("CodigoLocalizacao"),
                {{QStringLiteral("Descricao"), QStringLiteral("Acervo Geral")},
                 {QStringLiteral("Sigla"), QStringLiteral("AG")},
                 {QStringLiteral("AplicaMulta"), 1}});
    // "-1" marks an area of the tree's top level.
    for (const StartingArea& area : mainClasses(classification))
        addNumbered(db, QStringLiteral("bib_area"), QStringLiteral("CodigoArea"),
                    {{QStringLiteral("CodigoHierarquico"), text(area.code)},
                     {QStringLiteral("CodigoHierarquicoPai"), QStringLiteral("-1")},
                     {QStringLiteral("descricao"), text(area.description)}});
    // Holidays have no numbered key, so each of the nine entries is inserted directly.
    for (const FixedHoliday& holiday : holidays)
        db.exec(QStringLiteral("insert into BIB_Feriados (dia, mes) values (:dia, :mes)"),
                {{QStringLiteral("dia"), holiday.dia}, {QStringLiteral("mes"), holiday.mes}});
    // A school that starts here enters its own patrons; one whose program feeds them turns this
    // off in the library profile.
    if (db.execute(QStringLiteral("update bib set CadastroAluno=1 where cod_bib=1")) == 0)
        db.exec(QStringLiteral("insert into bib (cod_bib, CadastroAluno) values (1, 1)"));
    // Reached only after everything was written; the early false return above leaves without
    // calling commit.
    transaction.commit();
    return true;
}

} // namespace nuvo
