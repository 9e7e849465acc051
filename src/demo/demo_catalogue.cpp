/*
 * Generates the demo library's catalogue. It first inserts authority rows straight into the
 * database: areas, subjects, collections, languages, origins, author and responsibility kinds,
 * title kinds, locations, places, publishers, people and authors. It then plans literary works,
 * textbooks, other media and periodicals in memory as PlannedTitle records, each holding its
 * PlannedCopy items. The name-to-key hashes filled by the authority pass are what the planning
 * passes look up, which is why run() fills authorities before any planning. Every random choice is
 * drawn from the shared DemoContext. Once all titles are planned, accession and copy numbers
 * follow registration dates, and writeTitles stores the result.
 */
#include "demo/demo_catalogue.h"

#include "common/text_routines.h"
#include "data/database.h"
#include "data/key_allocator.h"
#include "demo/demo_catalogue_data.h"
#include "demo/demo_context.h"
#include "demo/demo_names.h"
#include "demo/demo_title_plan.h"

#include <QSet>
#include <algorithm>

namespace nuvo::demo {

namespace {

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

// Cutter-style author mark: initial, three digits from the next letters, and the first letter of
// the title's first significant word ("A868d").
QString cutterMark(const QString& entry, const QString& title) {
    // Only the part before the first comma is used, so an inverted name like "Surname, Given"
    // yields the surname, with spaces removed. An empty result falls back to "X" so that left(1)
    // always has a letter.
    QString name = NormalizeText(entry.section(QLatin1Char(','), 0, 0)).remove(QLatin1Char(' '));
    if (name.isEmpty())
        name = QStringLiteral("X");
    QString mark = name.left(1);
    for (int i = 1; i <= 3; ++i) {
        // Names shorter than four characters are padded with 'A', which maps to digit 1.
        const QChar c = i < name.size() ? name.at(i) : QLatin1Char('A');
        // Characters below 'A' clamp to 0 and those above 'Z' clamp to 25, so each digit stays in
        // 1..9. For example, 'S' is 18, and 1 + 18 * 8 / 25 = 1 + 5 = 6.
        const int letter = std::clamp(c.unicode() - 'A', 0, 25);
        mark += QString::number(1 + letter * 8 / 25);
    }
    static const QStringList articles = {QStringLiteral("O"),  QStringLiteral("A"),
                                         QStringLiteral("OS"), QStringLiteral("AS"),
                                         QStringLiteral("UM"), QStringLiteral("UMA")};
    // The leading articles are skipped. If the title has only articles or is empty, the mark ends
    // after the digits.
    for (const QString& word : NormalizeText(title).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!articles.contains(word)) {
            mark += word.left(1).toLower();
            break;
        }
    }
    return mark;
}

// Check digit of an ISBN-13 from its first twelve digits.
QString isbnCheckDigit(const QString& digits12) {
    // ISBN-13 weighting: even positions count once and odd positions three times. A sum of 87
    // gives (10 - 7) % 10 = 3, and a sum of 90 gives 0 rather than 10.
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += digits12.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    return QString::number((10 - sum % 10) % 10);
}

// An ISSN from its first seven digits.
QString issn(int seven) {
    // The number is zero-padded to seven digits and weighted 8 down to 2. For 1980000 the sum is 8
    // + 63 + 48 = 119, and 119 % 11 = 9, so the check digit is 2 and the result is "1980-0002". A
    // check value of 10 is written as "X".
    const QString digits = QStringLiteral("%1").arg(seven, 7, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += digits.at(i).digitValue() * (8 - i);
    const int check = (11 - sum % 11) % 11;
    return digits.left(4) + QLatin1Char('-') + digits.mid(4) +
           (check == 10 ? QStringLiteral("X") : QString::number(check));
}

QString issueLabel(int number, const QDate& date) {
    // Portuguese month abbreviations indexed by month - 1. Issue 57 in month 3 reads "n. 57, mar.
    // " followed by the year.
    static const char* const months[] = {"jan.", "fev.", "mar.", "abr.", "maio", "jun.",
                                         "jul.", "ago.", "set.", "out.", "nov.", "dez."};
    return QStringLiteral("n. %1, %2 %3")
        .arg(number)
        .arg(utf8(months[date.month() - 1]))
        .arg(date.year());
}

// Only what a title needs from a publisher: its row key, the key of its city in bib_localedicao,
// and whether it is Portuguese. This last flag drives ISBN group and contact formats.
struct Publisher {
    int key;
    int place;
    bool portuguese;
};
// Key of a bib_tipotitulo row plus its periodical flag. The flag later decides which accession
// range a title's copies get.
struct TitleKind {
    int key = 0;
    bool periodical = false;
};

class CatalogueBuilder {
public:
    explicit CatalogueBuilder(DemoContext& context) : m_c(context) {}

    // Order matters: every plan step looks up keys created by fillAuthorities, and numberCopies
    // must see all planned copies before writeTitles stores them.
    void run() {
        fillAuthorities();
        planLiterature();
        planTextbooks();
        planOtherWorks();
        planPeriodicals();
        numberCopies();
        writeTitles(m_c, m_titles);
    }

private:
    // Authority rows ----------------------------------------------------------------------------

    int insertRow(const QString& table, const QString& keyColumn, Params values) {
        // Zero means the table has not been touched yet. The first insert asks KeyAllocator for
        // the next free key, and later inserts just increment this cached counter, so the builder
        // assumes nothing else writes to these tables meanwhile.
        int& next = m_nextKey[table];
        if (next == 0)
            next = KeyAllocator(m_c.db).next(table, keyColumn);
        values.insert(keyColumn, next);
        // The column list and the placeholder list are built from the same keys(), so names and
        // ":name" bindings stay aligned whatever order the container yields.
        const QStringList columns = values.keys();
        QStringList placeholders;
        for (const QString& column : columns)
            placeholders << QLatin1Char(':') + column;
        m_c.db.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                        .arg(table, columns.join(QStringLiteral(", ")),
                             placeholders.join(QStringLiteral(", "))),
                    values);
        // Returns the key just written and advances the counter for the next row of this table.
        return next++;
    }

    void fillAuthorities() {
        // Each authority pass keeps a name-to-key map (or a key list) that the title planners use
        // later. An unknown name looked up later yields 0.
        for (const AreaEntry& area : areaTree())
            m_areas[utf8(area.code)] =
                insertRow(QStringLiteral("bib_area"), QStringLiteral("CodigoArea"),
                          {{QStringLiteral("CodigoHierarquico"), utf8(area.code)},
                           {QStringLiteral("CodigoHierarquicoPai"), utf8(area.parent)},
                           {QStringLiteral("descricao"), utf8(area.description)}});
        for (const char* subject : subjectList())
            m_subjects[utf8(subject)] =
                insertRow(QStringLiteral("bib_assunto"), QStringLiteral("CodigoAssunto"),
                          {{QStringLiteral("Descricao"), utf8(subject)},
                           {QStringLiteral("DescricaoFiltrada"), NormalizeText(utf8(subject))}});
        for (const char* collection : collectionList())
            m_collections[utf8(collection)] =
                insertRow(QStringLiteral("bib_colecao"), QStringLiteral("CodigoColecao"),
                          {{QStringLiteral("Descricao"), utf8(collection)},
                           {QStringLiteral("DescricaoFiltrada"), NormalizeText(utf8(collection))}});
        for (const char* language : languageList())
            m_languages[utf8(language)] =
                insertRow(QStringLiteral("bib_idioma"), QStringLiteral("CodigoIdioma"),
                          {{QStringLiteral("Descricao"), utf8(language)}});
        // Origins and author kinds are stored by position, not name. Later code uses index 0 as
        // purchase, 1 as donation and 2 as PNLD, so the order of originList() and authorKinds()
        // matters.
        for (const char* origin : originList())
            m_origins << insertRow(QStringLiteral("bib_origem"), QStringLiteral("CodigoOrigem"),
                                   {{QStringLiteral("Descricao"), utf8(origin)}});
        for (const ShortFormEntry& kind : authorKinds())
            m_authorKinds << insertRow(
                QStringLiteral("bib_tipoautor"), QStringLiteral("CodigoTipoAutor"),
                {{QStringLiteral("Descricao"), utf8(kind.description)},
                 {QStringLiteral("DescricaoReduzida"), utf8(kind.shortForm)}});
        for (const ShortFormEntry& kind : responsibilityKinds())
            m_responsibilityKinds[utf8(kind.shortForm)] =
                insertRow(QStringLiteral("bib_tiporesp"), QStringLiteral("CodigoTipoResp"),
                          {{QStringLiteral("Descricao"), utf8(kind.description)},
                           {QStringLiteral("DescricaoReduzida"), utf8(kind.shortForm)}});
        for (const TitleKindEntry& kind : titleKinds())
            m_titleKinds[utf8(kind.description)] = {
                insertRow(QStringLiteral("bib_tipotitulo"), QStringLiteral("CodigoTipoTitulo"),
                          {{QStringLiteral("Descricao"), utf8(kind.description)},
                           {QStringLiteral("Reduzido"), utf8(kind.shortName)},
                           {QStringLiteral("periodico"), kind.periodical ? 1 : 0}}),
                kind.periodical};
        for (const LocationEntry& location : locationList()) {
            const int key =
                insertRow(QStringLiteral("bib_localizacao"), QStringLiteral("CodigoLocalizacao"),
                          {{QStringLiteral("Descricao"), utf8(location.description)},
                           {QStringLiteral("Sigla"), utf8(location.code)},
                           {QStringLiteral("AplicaMulta"), location.fines ? 1 : 0}});
            m_locations[utf8(location.code)] = key;
            // The fine flag is also published on the shared context, keyed by location row, for
            // code that reads DemoContext after the catalogue is built.
            m_c.locationFines[key] = location.fines;
        }
        fillPublishers();
        // Twenty-four invented people fill translator, illustrator, organiser, collaborator and
        // editor roles. Forty more invented names become authors. Both draw from the same
        // used-name set, so no person appears as both.
        for (int i = 0; i < 24; ++i) {
            const QString name = uniqueInventedName();
            m_people.push_back(insertRow(QStringLiteral("bib_resp"), QStringLiteral("CodigoResp"),
                                         {{QStringLiteral("Nome"), name},
                                          {QStringLiteral("NomeFiltrado"), NormalizeText(name)}}));
        }
        for (int i = 0; i < 40; ++i)
            m_inventedAuthors.push_back(author(uniqueInventedName()));
    }

    void fillPublishers() {
        // Cities are collected from the publisher list without duplicates. The extra places are
        // appended as they are and are not checked against this list.
        QStringList places;
        for (const PublisherEntry& publisher : publisherList()) {
            const QString city = utf8(publisher.city);
            if (!places.contains(city))
                places << city;
        }
        for (const char* place : extraPlaces())
            places << utf8(place);
        for (const QString& place : places)
            m_places[place] =
                insertRow(QStringLiteral("bib_localedicao"), QStringLiteral("CodigoLocalEdicao"),
                          {{QStringLiteral("Descricao"), place}});
        // Running publisher index, used to make each publisher's address, postcode and phone
        // distinct.
        int number = 0;
        for (const PublisherEntry& publisher : publisherList()) {
            const QString name = utf8(publisher.name);
            const bool portuguese = QLatin1String(publisher.state) == QLatin1String("PT");
            const QString mailbox = NormalizeText(name).toLower().remove(QLatin1Char(' '));
            const PersonName contact = inventPerson(m_c);
            // Derived from the index. Publisher number 2 gets postcode "1194-102" and phone "+351
            // 21 302 1758" if Portuguese, or postcode "22469134" and phone "(11) 3222-1758"
            // otherwise.
            const QString postcode =
                portuguese ? QStringLiteral("%1-%2").arg(1000 + 97 * number).arg(100 + number)
                           : QString::number(20000000 + 1234567 * number);
            const QString phone =
                portuguese
                    ? QStringLiteral("+351 21 %1 %2").arg(300 + number).arg(1000 + 379 * number)
                    : QStringLiteral("(11) 3%1-%2").arg(100 + 61 * number).arg(1000 + 379 * number);
            const int key = insertRow(
                QStringLiteral("bib_editora"), QStringLiteral("CodigoEditora"),
                {{QStringLiteral("Nome"), name},
                 {QStringLiteral("NomeEditoraFiltrado"), NormalizeText(name)},
                 {QStringLiteral("Endereco"),
                  QStringLiteral("Rua %1, %2").arg(contact.surnames.last()).arg(100 + 37 * number)},
                 {QStringLiteral("bairro"), QStringLiteral("Centro")},
                 {QStringLiteral("cidade"), utf8(publisher.city)},
                 {QStringLiteral("uf"), utf8(publisher.state)},
                 {QStringLiteral("CEP"), postcode},
                 {QStringLiteral("email"),
                  QStringLiteral("atendimento@%1.example.com").arg(mailbox)},
                 {QStringLiteral("contato"), contact.natural()},
                 {QStringLiteral("fone1"), phone}});
            // The place key comes from m_places, which already holds every publisher city inserted
            // above.
            m_publishers.push_back({key, m_places.value(utf8(publisher.city)), portuguese});
            ++number;
        }
    }

    QString uniqueInventedName() {
        // Draws invented people until an inverted name not yet used turns up.
        for (;;) {
            const QString name = inventPerson(m_c).inverted();
            if (!m_usedNames.contains(name)) {
                m_usedNames.insert(name);
                return name;
            }
        }
    }

    // Authors are deduplicated by exact name. Repeated calls return the first key, so one
    // bib_autor row is shared by all of that author's titles.
    int author(const QString& name) {
        const auto found = m_authors.constFind(name);
        if (found != m_authors.cend())
            return *found;
        const int key = insertRow(QStringLiteral("bib_autor"), QStringLiteral("CodigoAutor"),
                                  {{QStringLiteral("Nome"), name},
                                   {QStringLiteral("NomeAutorFiltrado"), NormalizeText(name)}});
        m_authors.insert(name, key);
        // Reverse map, used to rebuild an author's name for the Cutter mark when only the key is
        // at hand.
        m_authorNames.insert(key, name);
        return key;
    }

    // Titles -----------------------------------------------------------------------------------

    QDate registrationDate() {
        // Accessions fall within the last three years. About 35% cluster in the first 60 days of
        // that window, like an initial stock, and the rest spread over the whole span.
        const int span = 3 * 365;
        const QDate start = m_c.today.addDays(-span);
        QDate date =
            m_c.chance(35) ? start.addDays(m_c.bounded(60)) : start.addDays(m_c.bounded(span - 1));
        // Weekend dates move forward to Monday, so a Saturday gains two days.
        while (date.dayOfWeek() > 5)
            date = date.addDays(1);
        // If that shift reaches today or later, a fixed date three days after the window start is
        // used instead.
        return date < m_c.today ? date : start.addDays(3);
    }

    // Most copies are bought, the rest donated.
    int pickOrigin() { return m_origins.at(m_c.chance(75) ? 0 : 1); }

    void setPurchase(PlannedCopy& copy, int lowCents, int highCents) {
        // Donated and other non-purchased copies get no price or supplier. Amounts are in cents,
        // so 1990..6990 is a price range of 19.90 to 69.90.
        if (copy.origin != m_origins.at(0))
            return;
        static const char* const suppliers[] = {"Livraria Central", "Distribuidora Saber",
                                                "Papelaria e Livraria Aurora"};
        copy.price = m_c.money(lowCents, highCents);
        copy.supplier = utf8(suppliers[m_c.bounded(3)]);
    }

    // A few copies left circulation: written off, or away for repair.
    void maybeRetire(PlannedCopy& copy) {
        // A 3% chance: rolls 0 and 1 set status 6 with a write-off note, and roll 2 sets status 4
        // for repair.
        const int roll = m_c.bounded(100);
        if (roll >= 3)
            return;
        copy.status = roll < 2 ? 6 : 4;
        // The status date stays after registration and before today. The max keeps the range valid
        // for copies registered only a day or two ago.
        const int days = std::max(1, int(copy.registered.daysTo(m_c.today)) - 1);
        copy.statusDate = copy.registered.addDays(m_c.between(1, days));
        static const char* const writeOffs[] = {"Baixa: exemplar danificado sem condições de uso",
                                                "Baixa: exemplar extraviado e não reposto"};
        copy.statusNote = copy.status == 6
                              ? utf8(writeOffs[m_c.bounded(2)])
                              : QStringLiteral("Enviado para restauração (capa solta)");
    }

    QString edition() {
        // 40% of titles are a first edition; the rest get an edition number drawn between 2 and
        // 12.
        return QStringLiteral("%1. ed.").arg(m_c.chance(40) ? 1 : m_c.between(2, 12));
    }

    // Edition year and ISBN once the copies (and so the first accession) are known.
    void finishEdition(PlannedTitle& title, int oldest, bool withIsbn) {
        // Starting from today, this finds the earliest accession, so the drawn edition year never
        // comes after the first copy was registered. The lower bound is at least 1990.
        QDate first = m_c.today;
        for (const PlannedCopy& copy : title.copies)
            first = std::min(first, copy.registered);
        title.year = QString::number(m_c.between(std::max(oldest, 1990), first.year()));
        if (!withIsbn)
            return;
        const QString group =
            title.publishedInPortugal ? QStringLiteral("972") : QStringLiteral("85");
        // Publisher key 3 gives registrant 6119. Portuguese items have two zero-padded digits and
        // others have three, so the part after 978 brings the digit string to the twelve that
        // isbnCheckDigit reads.
        const QString registrant = QString::number(5000 + title.publisher * 373);
        const QString item =
            title.publishedInPortugal
                ? QStringLiteral("%1").arg(m_c.between(0, 99), 2, 10, QLatin1Char('0'))
                : QString::number(m_c.between(100, 999));
        const QString check = isbnCheckDigit(QStringLiteral("978") + group + registrant + item);
        title.isbn = QStringList{QStringLiteral("978"), group, registrant, item, check}.join(
            QLatin1Char('-'));
    }

    void setPublisher(PlannedTitle& title, const Publisher& publisher) {
        title.publisher = publisher.key;
        title.place = publisher.place;
        title.publishedInPortugal = publisher.portuguese;
    }

    const Publisher& randomPublisher(bool portuguese) {
        // Candidate indices are the publishers matching the requested country, and one of them is
        // picked at random.
        std::vector<size_t> candidates;
        for (size_t i = 0; i < m_publishers.size(); ++i)
            if (m_publishers[i].portuguese == portuguese)
                candidates.push_back(i);
        return m_publishers.at(m_c.pick(candidates));
    }

    void addSubject(PlannedTitle& title, const QString& subject) {
        // Subjects missing from the authority table (key 0) and subjects already on the title are
        // skipped.
        const int key = m_subjects.value(subject);
        if (key > 0 &&
            std::find(title.subjects.begin(), title.subjects.end(), key) == title.subjects.end())
            title.subjects.push_back(key);
    }

    void planLiterature() {
        const int book = m_titleKinds.value(QStringLiteral("Livro")).key;
        for (const AuthorWorks& entry : literaryWorks()) {
            const QString authorName = utf8(entry.author);
            const int authorKey = author(authorName);
            const QString language = utf8(entry.language);
            // Works in any language other than Portuguese count as translations. Portuguese
            // authors are recognised by the "869.0-" area prefix.
            const bool foreign = language != QStringLiteral("Português");
            const QString area = utf8(entry.area);
            const bool portugueseAuthor = area.startsWith(QLatin1String("869.0-"));
            for (const char* work : entry.works) {
                PlannedTitle title;
                title.kind = book;
                const QString text = utf8(work);
                // Work strings are "title|original title". Everything after the first bar is the
                // original, and it is empty when there is no bar.
                title.title = text.section(QLatin1Char('|'), 0, 0);
                title.original = text.section(QLatin1Char('|'), 1);
                title.area = m_areas.value(area);
                title.cutter = cutterMark(authorName, title.title);
                title.language = m_languages.value(QStringLiteral("Português"));
                title.originLanguage = m_languages.value(language);
                title.edition = edition();
                title.authors.push_back({authorKey, m_authorKinds.at(0), false});
                addSubject(title,
                           foreign ? QStringLiteral("Literatura estrangeira")
                                   : (portugueseAuthor ? QStringLiteral("Literatura portuguesa")
                                                       : QStringLiteral("Literatura brasileira")));
                addSubject(title, utf8(entry.genre));
                if (title.title.contains(QLatin1String("Contos")) ||
                    title.title.contains(QLatin1String("contos")) ||
                    title.title.contains(QStringLiteral("Histórias")))
                    addSubject(title, QStringLiteral("Conto"));
                if (entry.young)
                    addSubject(title, QStringLiteral("Literatura infantojuvenil"));

                // Foreign works always get a translator. Young-reader foreign works have a 30%
                // chance of an invented adapter, author kind index 2, with a note.
                // Portuguese-language works instead have a 20% chance of "Texto integral."
                if (foreign) {
                    title.responsibilities.push_back(
                        {m_c.pick(m_people), m_responsibilityKinds.value(QStringLiteral("trad."))});
                    if (entry.young && m_c.chance(30)) {
                        title.authors.push_back(
                            {m_c.pick(m_inventedAuthors), m_authorKinds.at(2), false});
                        title.notes = QStringLiteral("Edição adaptada para jovens leitores.");
                    }
                } else if (m_c.chance(20)) {
                    title.notes = QStringLiteral("Texto integral.");
                }
                if (entry.young && m_c.chance(60))
                    title.responsibilities.push_back(
                        {m_c.pick(m_people), m_responsibilityKinds.value(QStringLiteral("il."))});
                // Anthology-like titles get an organiser drawn from the people pool.
                if (title.title.contains(QLatin1String("escolhid")) ||
                    title.title.startsWith(QLatin1String("Antologia")) ||
                    title.title.startsWith(QLatin1String("Contos de")) ||
                    title.title.startsWith(QStringLiteral("Fábulas de")))
                    title.responsibilities.push_back(
                        {m_c.pick(m_people), m_responsibilityKinds.value(QStringLiteral("org."))});
                if (m_c.chance(10))
                    title.responsibilities.push_back(
                        {m_c.pick(m_people), m_responsibilityKinds.value(QStringLiteral("col."))});

                title.collection = literatureCollection(entry, area, foreign);
                // Only Portuguese authors can get a Portuguese publisher, with a 40% chance. All
                // other works go to a non-Portuguese one.
                setPublisher(title, randomPublisher(portugueseAuthor && m_c.chance(40)));
                const int pages = m_c.between(64, 480);
                title.physical = entry.young ? QStringLiteral("%1 p. : il.").arg(pages)
                                             : QStringLiteral("%1 p.").arg(pages);

                // Young-reader works get 2 to 4 copies in LIJ, and others get 1 to 3 in AG. About
                // 3% of copies get loan type 2 instead of 1.
                const int copies = entry.young ? m_c.between(2, 4) : m_c.between(1, 3);
                for (int i = 0; i < copies; ++i) {
                    PlannedCopy copy;
                    copy.registered = registrationDate();
                    copy.location = m_locations.value(entry.young ? QStringLiteral("LIJ")
                                                                  : QStringLiteral("AG"));
                    copy.origin = pickOrigin();
                    copy.loanType = m_c.chance(3) ? 2 : 1;
                    copy.pages = QStringLiteral("%1 p.").arg(pages);
                    setPurchase(copy, 1990, 6990);
                    if (copy.origin == m_origins.at(1) && m_c.chance(30))
                        copy.description = QStringLiteral("Doação da Associação de Pais e Mestres");
                    maybeRetire(copy);
                    title.copies.push_back(copy);
                }
                // Runs after the copies exist, because the edition year depends on their earliest
                // registration.
                finishEdition(title, 1990, true);
                m_titles.push_back(std::move(title));
            }
        }
    }

    int literatureCollection(const AuthorWorks& entry, const QString& area, bool foreign) {
        const QString genre = utf8(entry.genre);
        // Lobato titles always join their collection. Every other work has a 45% chance of any
        // collection, and a result of 0 means none.
        if (QString::fromUtf8(entry.author).startsWith(QLatin1String("Lobato")))
            return m_collections.value(QStringLiteral("Sítio do Picapau Amarelo"));
        if (!m_c.chance(45))
            return 0;
        // Genre is checked before language, so foreign plays and poetry land in the genre
        // collections.
        if (genre == QLatin1String("Teatro"))
            return m_collections.value(QStringLiteral("Teatro na Escola"));
        if (genre == QLatin1String("Poesia"))
            return m_collections.value(QStringLiteral("Poesia de Sempre"));
        if (foreign)
            return m_collections.value(entry.young ? QStringLiteral("Aventura Juvenil")
                                                   : QStringLiteral("Clássicos Universais"));
        return m_collections.value(area.startsWith(QLatin1String("869.0(81)"))
                                       ? QStringLiteral("Clássicos da Literatura Brasileira")
                                       : QStringLiteral("Biblioteca do Estudante"));
    }

    void planTextbooks() {
        const int book = m_titleKinds.value(QStringLiteral("Livro")).key;
        const int disc = m_titleKinds.value(QStringLiteral("CD de áudio")).key;
        // Textbooks all come from the PNLD origin, index 2. They never call setPurchase, so they
        // carry no price.
        const int pnld = m_origins.at(2);
        // Two delivery dates, roughly three and two years back, each 20 days later.
        const QDate firstDelivery = m_c.today.addDays(-3 * 365 + 20);
        const QDate secondDelivery = m_c.today.addDays(-2 * 365 + 20);
        for (const TextbookSeries& series : textbookSeries()) {
            const bool single = series.firstGrade == series.lastGrade;
            // The publisher and author list are drawn once per series, so every grade of a series
            // shares them.
            const Publisher& publisher = randomPublisher(false);
            std::vector<AuthorLink> authors;
            // 20% of series list one author flagged as et al. The others add one or two
            // co-authors, skipping a draw equal to the lead author.
            const bool etal = m_c.chance(20);
            authors.push_back({m_c.pick(m_inventedAuthors), m_authorKinds.at(0), etal});
            if (!etal) {
                for (int i = m_c.between(1, 2); i > 0; --i) {
                    const int coauthor = m_c.pick(m_inventedAuthors);
                    if (coauthor != authors.front().author)
                        authors.push_back({coauthor, m_authorKinds.at(1), false});
                }
            }
            for (int grade = series.firstGrade; grade <= series.lastGrade; ++grade) {
                PlannedTitle title;
                title.kind = book;
                const QString name = utf8(series.title);
                if (single)
                    title.title = name + QStringLiteral(": volume único");
                else if (grade <= 9)
                    title.title = name + QStringLiteral(": %1º ano").arg(grade);
                else
                    title.title = name + QStringLiteral(": volume %1").arg(grade - 9);
                title.area = m_areas.value(utf8(series.area));
                title.authors = authors;
                title.cutter = cutterMark(m_authorNames.value(authors.front().author), title.title);
                title.language = m_languages.value(QStringLiteral("Português"));
                title.originLanguage = title.language;
                title.collection =
                    m_collections.value(grade <= 9 ? QStringLiteral("Coleção Caminhos")
                                                   : QStringLiteral("Ensino Médio em Foco"));
                title.edition = QStringLiteral("%1. ed.").arg(m_c.between(1, 3));
                setPublisher(title, publisher);
                title.physical = QStringLiteral("%1 p. : il. color.").arg(m_c.between(208, 360));
                title.notes = QStringLiteral("Obra aprovada no PNLD.");
                addSubject(title, utf8(series.subject));
                addSubject(title, QStringLiteral("Educação"));
                if (m_c.chance(40))
                    title.responsibilities.push_back(
                        {m_c.pick(m_people),
                         m_responsibilityKinds.value(m_c.chance(50) ? QStringLiteral("sup.")
                                                                    : QStringLiteral("ed."))});

                const QDate delivered = m_c.chance(70) ? firstDelivery : secondDelivery;
                const int copies = m_c.between(3, 4);
                // The loop runs through copies inclusive, so it makes copies + 1 items, and the
                // last one is the teacher's manual kept in SP. With copies = 3 there are three AG
                // copies and one manual.
                for (int i = 0; i <= copies; ++i) {
                    PlannedCopy copy;
                    copy.registered = delivered;
                    copy.origin = pnld;
                    // Keeps the first two space-separated words, so "272 p. : il. color." becomes
                    // "272 p.".
                    copy.pages = title.physical.section(QLatin1Char(' '), 0, 1);
                    if (i == copies) {
                        copy.location = m_locations.value(QStringLiteral("SP"));
                        copy.description = QStringLiteral("Manual do professor");
                    } else {
                        copy.location = m_locations.value(QStringLiteral("AG"));
                    }
                    title.copies.push_back(copy);
                }
                // The audio disc is an extra copy of the same title, with mainCopy 0 and the disc
                // title kind.
                if (series.audioDisc) {
                    PlannedCopy copy;
                    copy.registered = delivered;
                    copy.origin = pnld;
                    copy.location = m_locations.value(QStringLiteral("AG"));
                    copy.description = QStringLiteral("CD de áudio");
                    copy.mainCopy = 0;
                    copy.madicKind = disc;
                    copy.madicNote =
                        QStringLiteral("CD de áudio com as faixas das unidades do livro");
                    title.copies.push_back(copy);
                }
                // The edition year may be up to one year before delivery.
                finishEdition(title, delivered.year() - 1, true);
                m_titles.push_back(std::move(title));
            }
        }
    }

    void planOtherWorks() {
        for (const OtherWork& work : otherWorks()) {
            PlannedTitle title;
            const QString kindName = utf8(work.kind);
            title.kind = m_titleKinds.value(kindName).key;
            title.title = utf8(work.title);
            title.area = m_areas.value(utf8(work.area));
            title.language = m_languages.value(QStringLiteral("Português"));
            title.originLanguage = title.language;
            QString authorName;
            // A null author pointer means no author, and the Cutter mark is then built from the
            // title. An empty string draws an invented author of kind 0. A non-empty string
            // creates or reuses that named author with author kind index 3.
            if (work.author) {
                const QString given = utf8(work.author);
                const bool corporate = !given.isEmpty();
                const int key = corporate ? author(given) : m_c.pick(m_inventedAuthors);
                authorName = m_authorNames.value(key);
                title.authors.push_back({key, m_authorKinds.at(corporate ? 3 : 0), false});
            }
            title.cutter = cutterMark(authorName.isEmpty() ? title.title : authorName, title.title);
            addSubject(title, utf8(work.subject));
            setPublisher(title, randomPublisher(false));
            // Only books and pamphlets carry a page count on their copies.
            const bool isBook =
                kindName == QLatin1String("Livro") || kindName == QLatin1String("Folheto");
            if (kindName == QLatin1String("Livro")) {
                title.edition = edition();
                title.physical = QStringLiteral("%1 p. : il.").arg(m_c.between(96, 640));
            } else if (kindName == QLatin1String("Folheto")) {
                title.physical = QStringLiteral("24 p.");
            } else if (kindName == QLatin1String("DVD")) {
                title.physical =
                    QStringLiteral("1 DVD (%1 min) : son., color.").arg(m_c.between(40, 95));
            } else if (kindName == QStringLiteral("CD de áudio")) {
                title.physical = QStringLiteral("1 CD (%1 min)").arg(m_c.between(35, 60));
            } else {
                title.physical = QStringLiteral("1 mapa : color. ; 90 x 120 cm");
            }
            if (title.area == m_areas.value(QStringLiteral("030")))
                title.collection = m_collections.value(QStringLiteral("Biblioteca do Estudante"));
            else if (kindName == QLatin1String("Livro") && m_c.chance(15))
                title.collection = m_collections.value(QStringLiteral("Ciência para Todos"));
            for (int i = 0; i < work.copies; ++i) {
                PlannedCopy copy;
                copy.registered = registrationDate();
                copy.location = m_locations.value(utf8(work.location));
                copy.origin = pickOrigin();
                copy.loanType = work.loanType;
                if (isBook)
                    copy.pages = title.physical.section(QLatin1Char(' '), 0, 1);
                setPurchase(copy, 2490, 18990);
                // Only copies with loan type 1 can be retired.
                if (work.loanType == 1)
                    maybeRetire(copy);
                title.copies.push_back(copy);
            }
            // Only books get an ISBN. Other kinds still get an edition year of 2000 or later.
            finishEdition(title, 2000, kindName == QLatin1String("Livro"));
            m_titles.push_back(std::move(title));
        }
    }

    void planPeriodicals() {
        int serial = 0;
        for (const PeriodicalEntry& entry : periodicalList()) {
            PlannedTitle title;
            const QString kindName = utf8(entry.kind);
            title.kind = m_titleKinds.value(kindName).key;
            title.periodical = m_titleKinds.value(kindName).periodical;
            title.title = utf8(entry.title);
            title.area = m_areas.value(utf8(entry.area));
            title.cutter = cutterMark(title.title, title.title);
            title.language = m_languages.value(QStringLiteral("Português"));
            title.originLanguage = title.language;
            setPublisher(title, randomPublisher(false));
            title.physical = kindName == QLatin1String("Jornal")
                                 ? QStringLiteral("Periodicidade mensal")
                                 : QStringLiteral("Periodicidade mensal ; il. color.");
            addSubject(title, utf8(entry.subject));
            // Each periodical gets a distinct ISSN from its position in the list, starting at
            // 1980000, which gives "1980-0002" for the first.
            const QString issnText = issn(1980000 + 7919 * serial++);

            std::vector<QDate> dates;
            for (int i = m_c.between(2, 5); i > 0; --i)
                dates.push_back(registrationDate());
            // Issues are sorted by registration date, so the first date anchors the numbering.
            std::sort(dates.begin(), dates.end());
            const int firstNumber = m_c.between(40, 180);
            for (const QDate& date : dates) {
                PlannedCopy copy;
                copy.registered = date;
                // The issue number advances one per 30 days after the first issue. Starting at
                // 100, an issue registered 95 days later is number 103.
                copy.volume = issueLabel(firstNumber + dates.front().daysTo(date) / 30, date);
                copy.description = copy.volume;
                copy.location = m_locations.value(QStringLiteral("HEM"));
                copy.origin = m_c.chance(60) ? m_origins.at(0) : m_origins.at(1);
                copy.loanType = kindName == QLatin1String("Jornal") ? 2 : 1;
                copy.pages = QStringLiteral("%1 p.").arg(m_c.between(24, 84));
                setPurchase(copy, 990, 2490);
                // Each issue carries the periodical's subject plus one random subject, unless the
                // random draw repeats it.
                copy.subjects.push_back(m_subjects.value(utf8(entry.subject)));
                const QString topic = utf8(m_c.pick(subjectList()));
                if (m_subjects.value(topic) != copy.subjects.front())
                    copy.subjects.push_back(m_subjects.value(topic));
                title.copies.push_back(copy);
            }
            // The ISSN goes in the ISBN field, and the year is that of the earliest issue, so
            // finishEdition is not used here.
            title.isbn = issnText;
            title.year = QString::number(dates.front().year());
            m_titles.push_back(std::move(title));
        }
    }

    // Accession numbers follow the registration dates, in two ranges: periodicals from 100000.
    void numberCopies() {
        struct Slot {
            QDate date;
            size_t title;
            size_t copy;
        };
        std::vector<Slot> ordinary;
        std::vector<Slot> periodical;
        for (size_t t = 0; t < m_titles.size(); ++t)
            for (size_t c = 0; c < m_titles[t].copies.size(); ++c)
                (m_titles[t].periodical ? periodical : ordinary)
                    .push_back({m_titles[t].copies[c].registered, t, c});
        // The date is compared first, then title index, then copy index. This gives a strict total
        // order, so copies registered on the same day still get a fixed number sequence.
        const auto byDate = [](const Slot& a, const Slot& b) {
            return a.date != b.date ? a.date < b.date
                                    : (a.title != b.title ? a.title < b.title : a.copy < b.copy);
        };
        std::sort(ordinary.begin(), ordinary.end(), byDate);
        std::sort(periodical.begin(), periodical.end(), byDate);
        // Ordinary copies are numbered from 1 upward and periodical issues from 100000, each in
        // date order.
        int next = 1;
        for (const Slot& slot : ordinary)
            m_titles[slot.title].copies[slot.copy].tombo = next++;
        next = 100000;
        for (const Slot& slot : periodical)
            m_titles[slot.title].copies[slot.copy].tombo = next++;
        // Within each title, copy numbers restart at 1 in accession order, so copy 1 is the
        // earliest registered.
        for (PlannedTitle& title : m_titles) {
            std::vector<PlannedCopy*> byTombo;
            for (PlannedCopy& copy : title.copies)
                byTombo.push_back(&copy);
            std::sort(
                byTombo.begin(), byTombo.end(),
                [](const PlannedCopy* a, const PlannedCopy* b) { return a->tombo < b->tombo; });
            int number = 1;
            for (PlannedCopy* copy : byTombo)
                copy->copyNumber = number++;
        }
    }

    DemoContext& m_c;
    // Cached next key per table; a missing entry reads as 0 and triggers the allocator in
    // insertRow.
    QHash<QString, int> m_nextKey;
    QHash<QString, int> m_areas;
    QHash<QString, int> m_subjects;
    QHash<QString, int> m_collections;
    QHash<QString, int> m_languages;
    QHash<QString, int> m_places;
    QHash<QString, int> m_locations;
    QHash<QString, int> m_responsibilityKinds;
    QHash<QString, TitleKind> m_titleKinds;
    QList<int> m_origins;     // purchase, donation, PNLD, exchange, transfer
    QList<int> m_authorKinds; // author, co-author, adapter, corporate
    std::vector<Publisher> m_publishers;
    // Keys of bib_resp rows used for translators, illustrators, organisers, collaborators and
    // editors.
    std::vector<int> m_people;
    // Author keys for invented names, drawn for textbooks, adapters and unnamed works.
    std::vector<int> m_inventedAuthors;
    QHash<QString, int> m_authors;
    QHash<int, QString> m_authorNames;
    // Every invented name handed out so far, shared by people and authors.
    QSet<QString> m_usedNames;
    std::vector<PlannedTitle> m_titles;
};

} // namespace

// The builder lives only for this call, and its hashes and planned titles are discarded once
// writeTitles has run.
void fillCatalogue(DemoContext& context) {
    CatalogueBuilder(context).run();
}

} // namespace nuvo::demo
