/*
 * Invents the people, phone numbers and street addresses of the demo library from fixed arrays of
 * Brazilian given names, surnames, streets and districts, each pick drawn through the DemoContext
 * that the whole fill shares. inventPerson returns the raw parts in a PersonName, which callers
 * render in natural order, catalogue order or as an e-mail address. inventPhone and inventAddress
 * build their formatted strings directly, and regionTowns is a fixed list built once.
 */
#include "demo/demo_names.h"

#include "common/text_routines.h"
#include "demo/demo_context.h"

namespace nuvo::demo {

namespace {

const char* const femaleNames[] = {
    "Ana",       "Maria",   "Júlia",   "Beatriz", "Larissa", "Camila",   "Fernanda", "Gabriela",
    "Letícia",   "Mariana", "Isabela", "Lívia",   "Sofia",   "Helena",   "Laura",    "Manuela",
    "Valentina", "Alice",   "Luana",   "Yasmin",  "Bianca",  "Carolina", "Clara",    "Eduarda",
    "Giovanna",  "Heloísa", "Isadora", "Lorena",  "Marina",  "Natália",  "Rafaela",  "Sara",
    "Vitória",   "Ágatha",  "Cecília", "Débora",  "Elisa",   "Jéssica",  "Lúcia",    "Patrícia",
    "Renata",    "Sandra",  "Tatiane", "Vanessa", "Raquel",  "Priscila"};

const char* const maleNames[] = {
    "João",      "Pedro",   "Lucas",     "Gabriel",  "Matheus", "Rafael",   "Gustavo", "Felipe",
    "Guilherme", "Enzo",    "Miguel",    "Arthur",   "Davi",    "Bernardo", "Heitor",  "Lorenzo",
    "Théo",      "Samuel",  "Vinícius",  "Bruno",    "Caio",    "Daniel",   "Eduardo", "Fábio",
    "Henrique",  "Igor",    "José",      "Leonardo", "Marcelo", "Nícolas",  "Otávio",  "Paulo",
    "Ricardo",   "Sérgio",  "Thiago",    "Vítor",    "Wesley",  "André",    "Antônio", "Carlos",
    "Diego",     "Emanuel", "Francisco", "Luiz",     "Murilo",  "Renan"};

const char* const surnames[] = {
    "Silva",   "Santos",     "Oliveira", "Souza",      "Rodrigues", "Ferreira",  "Alves",
    "Pereira", "Lima",       "Gomes",    "Costa",      "Ribeiro",   "Martins",   "Carvalho",
    "Almeida", "Lopes",      "Soares",   "Fernandes",  "Vieira",    "Barbosa",   "Rocha",
    "Dias",    "Nascimento", "Andrade",  "Moreira",    "Nunes",     "Marques",   "Machado",
    "Mendes",  "Freitas",    "Cardoso",  "Ramos",      "Gonçalves", "Santana",   "Teixeira",
    "Araújo",  "Pinto",      "Correia",  "Cavalcanti", "Monteiro",  "Moura",     "Campos",
    "Batista", "Conceição",  "Simões",   "Brandão",    "Fonseca",   "Magalhães", "Peixoto",
    "Sampaio", "Toledo",     "Prado",    "Bueno",      "Assunção"};

const char* const streets[] = {"Rua das Acácias",
                               "Rua dos Ipês",
                               "Avenida São Carlos",
                               "Rua Episcopal",
                               "Rua Dona Alexandrina",
                               "Rua Quinze de Novembro",
                               "Avenida Sallum",
                               "Rua Major José Inácio",
                               "Rua Conde do Pinhal",
                               "Rua das Orquídeas",
                               "Avenida Trabalhador São-carlense",
                               "Rua Jacinto Favoreto",
                               "Rua Padre Teixeira",
                               "Rua dos Girassóis",
                               "Alameda das Hortênsias"};

const char* const districts[] = {
    "Centro",    "Vila Prado",      "Jardim Paulista",        "Cidade Jardim",    "Santa Felícia",
    "Vila Nery", "Jardim Bethânia", "Parque Arnold Schimidt", "Vila Costa do Sol"};

// N is deduced from the array, so adding or removing names needs no count to change; the context's
// bounded(N) draw is the index.
template <typename T, size_t N> QString pickName(DemoContext& context, const T (&names)[N]) {
    return QString::fromUtf8(names[context.bounded(int(N))]);
}

} // namespace

QString PersonName::natural() const {
    // Every surname follows the given names, so given "Ana Júlia" with surnames Souza and Lima
    // gives "Ana Júlia Souza Lima".
    return given + QLatin1Char(' ') + surnames.join(QLatin1Char(' '));
}

QString PersonName::inverted() const {
    // Traced: given "Ana Júlia" with surnames [Souza, Lima] gives last Lima, rest [Souza] and
    // "Lima, Ana Júlia Souza"; with the single surname Silva, rest is empty and the result is
    // "Silva, Ana Júlia".
    QStringList rest = surnames;
    const QString last = rest.takeLast();
    QString first = given;
    if (!rest.isEmpty())
        first += QLatin1Char(' ') + rest.join(QLatin1Char(' '));
    return last + QStringLiteral(", ") + first;
}

QString PersonName::email(int number) const {
    // Only the first given name and the last surname are used, lower-cased after NormalizeText.
    // The first arg call fills %1 and %2 and the second fills %3, so Ana Júlia Souza Lima with
    // number 1004 gives ana.lima1004 at the example domain.
    const QString first = NormalizeText(given.section(QLatin1Char(' '), 0, 0)).toLower();
    const QString last = NormalizeText(surnames.last()).toLower();
    return QStringLiteral("%1.%2%3@example.com").arg(first, last).arg(number);
}

PersonName inventPerson(DemoContext& context) {
    PersonName person;
    // The flag also fixes which array the optional second given name comes from, so one person's
    // given names never mix the two lists.
    const bool female = context.chance(50);
    person.given = female ? pickName(context, femaleNames) : pickName(context, maleNames);
    // A second given name is drawn 30% of the time and dropped when it repeats the first, so
    // slightly fewer than 30% end with two.
    if (context.chance(30)) {
        const QString second =
            female ? pickName(context, femaleNames) : pickName(context, maleNames);
        if (second != person.given)
            person.given += QLatin1Char(' ') + second;
    }
    person.surnames << pickName(context, surnames);
    // A second surname in 70% of people, skipped when it repeats the first; surnames always holds
    // one or two entries.
    if (context.chance(70)) {
        const QString second = pickName(context, surnames);
        if (second != person.surnames.first())
            person.surnames << second;
    }
    return person;
}

QString inventPhone(DemoContext& context) {
    // The second draw is zero-padded to four digits: draws 8123 and 45 give "(16) 98123-0045".
    return QStringLiteral("(16) 9%1-%2")
        .arg(context.between(8100, 9999))
        .arg(context.between(0, 9999), 4, 10, QLatin1Char('0'));
}

PostalAddress inventAddress(DemoContext& context) {
    PostalAddress address;
    address.street =
        QStringLiteral("%1, %2").arg(pickName(context, streets)).arg(context.between(10, 2900));
    address.district = pickName(context, districts);
    // The postcode is 13 followed by the draw, so 565432 gives 13565432.
    address.postcode = QStringLiteral("13%1").arg(context.between(560000, 575999));
    return address;
}

const QStringList& regionTowns() {
    // Built on the first call and kept for the process; addPerson relies on the school's town
    // being first.
    static const QStringList towns = {
        QStringLiteral("SÃO CARLOS"),     QStringLiteral("ARARAQUARA"),
        QStringLiteral("IBATÉ"),          QStringLiteral("DESCALVADO"),
        QStringLiteral("RIBEIRÃO PRETO"), QStringLiteral("AMÉRICO BRASILIENSE"),
        QStringLiteral("ITIRAPINA"),      QStringLiteral("BROTAS")};
    return towns;
}

} // namespace nuvo::demo
