/*
 * Fills a bench database with a synthetic school library: reference rows, a catalogue of titles
 * and copies, patrons, a three-year loan history, and the audit, renewal and reservation rows that
 * follow from it. seedNewDatabase creates and opens the database and brings the schema up to date,
 * then LargeLibrary::run fills the tables in a fixed order. Each step runs in its own transaction
 * and is timed, and each reports one TableFill through the callback. The steps share the in-memory
 * copies, loans and terms, so the order matters: terms and catalogue come before history, and
 * history comes before the writers. Indexes are dropped first and made again at the end, and the
 * random generator has a fixed seed, so the same size, date and schema give the same choices.
 */
#include "seed/large_library.h"

#include "bench_connection.h"
#include "common/text_routines.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/schema_tables.h"
#include "seed/row_batch.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace nuvo::bench {

// Each count is the full-size default times the factor, rounded, but never below its floor, so
// even a tiny factor leaves a usable library. For example, a count of 50000 at factor 0.001 rounds
// to 50 and is raised to the floor of 200.
LibrarySize LibrarySize::scaled(double factor) {
    const LibrarySize full;
    const auto scaledCount = [factor](int count, int least) {
        return std::max(least, int(std::lround(count * factor)));
    };
    LibrarySize size;
    size.titles = scaledCount(full.titles, 200);
    size.copies = scaledCount(full.copies, 400);
    size.students = scaledCount(full.students, 40);
    size.teachers = scaledCount(full.teachers, 4);
    size.staff = scaledCount(full.staff, 2);
    size.loans = scaledCount(full.loans, 1000);
    return size;
}

namespace {

// Loan checkouts are spread evenly over this many days, ending today.
constexpr int historyDays = 3 * 365;
// Loans of the last weeks are mostly still out: about 5% of the whole history.
constexpr int openWindowDays = 75;
// Percent chance that a loan checked out inside the open window takes a free copy and stays
// unreturned.
constexpr int openPercent = 73;

// pick() decodes these literals with fromUtf8, so the accented names depend on the source being
// saved as UTF-8.
const std::array<const char*, 40> firstNames = {
    "ANA",     "BRUNO",   "CARLA",   "DANIEL", "EDUARDA", "FELIPE",   "GABRIELA", "HEITOR",
    "ISABELA", "JOÃO",    "KARINA",  "LUCAS",  "MARIANA", "NICOLAS",  "OLÍVIA",   "PEDRO",
    "RAFAELA", "SAMUEL",  "TAINÁ",   "VÍTOR",  "ALICE",   "BERNARDO", "CECÍLIA",  "DAVI",
    "ELISA",   "FÁBIO",   "GIOVANA", "HUGO",   "IARA",    "JÚLIA",    "LEONARDO", "LÍVIA",
    "MATEUS",  "NATÁLIA", "OTÁVIO",  "PAULA",  "RENATO",  "SOFIA",    "TIAGO",    "VALÉRIA"};
const std::array<const char*, 32> surnames = {
    "SILVA",   "SANTOS",  "OLIVEIRA", "SOUZA",   "RODRIGUES",  "FERREIRA", "ALVES",   "PEREIRA",
    "LIMA",    "GOMES",   "COSTA",    "RIBEIRO", "MARTINS",    "CARVALHO", "ARAÚJO",  "MELO",
    "BARBOSA", "CARDOSO", "ROCHA",    "DIAS",    "NASCIMENTO", "ANDRADE",  "MOREIRA", "NUNES",
    "MARQUES", "MACHADO", "MENDES",   "FREITAS", "CAVALCANTI", "MONTEIRO", "MOURA",   "CORREIA"};
const std::array<const char*, 24> titleNouns = {
    "JARDIM", "SEGREDO", "VIAGEM",   "CIDADE", "MEMÓRIA", "ESTRELA", "CAMINHO", "HISTÓRIA",
    "LIVRO",  "MAR",     "FLORESTA", "CASA",   "SOMBRA",  "VOZ",     "ILHA",    "RIO",
    "TEMPO",  "CORAÇÃO", "SERTÃO",   "NOITE",  "MANHÃ",   "PONTE",   "JANELA",  "ESCOLA"};
const std::array<const char*, 20> titleQualities = {
    "PERDIDO",  "SECRETO",   "ANTIGO",     "DISTANTE", "ENCANTADO", "ESQUECIDO", "AZUL",
    "DOURADO",  "INFINITO",  "SILENCIOSO", "ABERTO",   "PROIBIDO",  "VERDE",     "ÚLTIMO",
    "PRIMEIRO", "ESCONDIDO", "SELVAGEM",   "NOVO",     "INVISÍVEL", "ETERNO"};

// Written as the desk user in every audit row and as the receiver of paid fines.
const QString operatorLogin = QString::fromLatin1(BenchPatrons::operatorLogin);

// Dates as the dialects bind them ("yyyy-MM-dd HH:mm:ss"), made once per day: the history
// writes millions of them.
class DateTexts {
public:
    // Each Julian day is formatted only once and then served from m_days. The time part is always
    // midnight, so the text has a fixed layout that moment() can overwrite.
    QString day(int julianDay) {
        auto it = m_days.constFind(julianDay);
        if (it == m_days.cend())
            it = m_days.insert(julianDay, QDate::fromJulianDay(julianDay).toString(
                                              QStringLiteral("yyyy-MM-dd 00:00:00")));
        return *it;
    }
    // Returns the cached day text with its hours and minutes replaced.
    QString moment(int julianDay, int minuteOfDay) {
        QString text = day(julianDay);
        // Characters 11 to 15 are the "00:00" after the space. For example, minute 605 becomes
        // "10:05", giving "yyyy-MM-dd 10:05:00".
        text.replace(11, 5,
                     QStringLiteral("%1:%2")
                         .arg(minuteOfDay / 60, 2, 10, QLatin1Char('0'))
                         .arg(minuteOfDay % 60, 2, 10, QLatin1Char('0')));
        return text;
    }

private:
    QHash<int, QString> m_days;
};

// A null that still carries the QString type, so the batch binds a typed null rather than an
// invalid QVariant.
QVariant nullText() {
    return QVariant(QMetaType::fromType<QString>());
}
QVariant nullDate() {
    return QVariant(QMetaType::fromType<QDate>());
}

// One per physical copy, and its index plus one is the accession number. location uses the codes 1
// to 4 from bib_localizacao, and only loanType 1 copies enter the pool for open loans. lent marks
// a copy held by an open loan, which is written as situation 2.
struct Copy {
    int title = 0;
    int number = 0;
    int location = 0;
    int loanType = 1;
    bool lent = false;
};

// kind is the patron type: 1 for students, 2 for teachers and 3 for staff. It selects both the
// patron range and the term.
struct Loan {
    int copy = 0; // index into the copies; the accession number is index + 1
    int patron = 0;
    int kind = 1;
    int checkout = 0; // Julian days
    int due = 0;
    int returned = 0; // 0 while the loan is open
    int minute = 0;   // time of the checkout
    int fineCents = 0;
    bool paid = false;
    bool renewed = false;
};

// The CodigoPrazo of a patron kind's default term and its length in days, as filled in by terms().
struct Term {
    int key = 0;
    int days = 0;
};

class LargeLibrary {
public:
    // today is kept as a Julian day so that dates can be added and compared as plain integers.
    LargeLibrary(Database& db, const LibrarySize& size, const QDate& today,
                 const std::function<void(const TableFill&)>& filled)
        : m_db(db), m_size(size), m_today(int(today.toJulianDay())), m_year(today.year()),
          m_filled(filled), m_random(20240613) {}

    // Reference rows and terms come first, because history reads term lengths. The catalogue has
    // to exist before history can pick copies, and writeLoans needs the lent flags that history
    // sets.
    void run() {
        setIndexesAside();
        reference();
        catalogue();
        patrons();
        history();
        writeLoans();
        writeAuditRows();
        writeReservations();
        // The schema makes its indexes again, exactly as a program start would.
        timed(QStringLiteral("(índices)"), 0, [this] { updateSchema(m_db); });
        timed(QStringLiteral("(analyze)"), 0, [this] { m_db.exec(QStringLiteral("analyze")); });
    }

private:
    // bounded gives 0 to n-1, and between includes both ends; for example, between(8 * 60, 17 *
    // 60) gives minutes 480 to 1020. chance(p) is true for p of every 100 draws.
    int bounded(int n) { return int(m_random.bounded(n)); }
    int between(int low, int high) { return low + bounded(high - low + 1); }
    bool chance(int percent) { return bounded(100) < percent; }
    template <std::size_t N> QString pick(const std::array<const char*, N>& words) {
        return QString::fromUtf8(words[size_t(bounded(int(N)))]);
    }
    QString personName() {
        return pick(firstNames) + QLatin1Char(' ') + pick(surnames) + QLatin1Char(' ') +
               pick(surnames);
    }

    // Used for steps that write through plain statements. The caller passes the row count to
    // report, which is zero in every call here, and the elapsed time is reported in seconds.
    void timed(const QString& table, qint64 rows, const std::function<void()>& work) {
        QElapsedTimer clock;
        clock.start();
        Transaction transaction(m_db);
        work();
        transaction.commit();
        m_filled({table, rows, clock.nsecsElapsed() / 1e9});
    }

    // Fills one table through a multi-row insert; `rows` adds every row.
    void fill(const QString& table, const QStringList& columns,
              const std::function<void(RowBatch&)>& rows) {
        // The reported count comes from the batch itself, so callers never count their rows.
        QElapsedTimer clock;
        clock.start();
        Transaction transaction(m_db);
        RowBatch batch(m_db, table, columns);
        rows(batch);
        batch.finish();
        transaction.commit();
        m_filled({table, batch.rows(), clock.nsecsElapsed() / 1e9});
    }

    // Rows go in faster without indexes to keep up; updateSchema makes them again at the end.
    void setIndexesAside() {
        // Takes the index name out of each creation statement from schemaIndexes, so that each
        // index can be dropped by name.
        static const QRegularExpression name(QStringLiteral("index if not exists (\\w+) on"));
        for (const QString& index : schemaIndexes())
            m_db.exec(QStringLiteral("drop index if exists %1").arg(name.match(index).captured(1)));
        // Turning synchronous writes off trades durability for speed. It lasts only for this
        // connection's seeding.
        if (m_db.backend() == Backend::SQLite)
            m_db.exec(QStringLiteral("pragma synchronous = off"));
        else
            m_db.exec(QStringLiteral("set synchronous_commit = off"));
    }

    // The locations with AplicaMulta 1 (codes 1 and 3) are the same ones that finedAt treats as
    // fined.
    void reference() {
        timed(QStringLiteral("(referência)"), 0, [this] {
            m_db.exec(QStringLiteral(
                "insert into bib_localizacao (CodigoLocalizacao, Descricao, Sigla, AplicaMulta) "
                "values (1, 'BIBLIOTECA CENTRAL', 'BC', 1), (2, 'REFERENCIA', 'REF', 0), "
                "(3, 'INFANTIL', 'INF', 1), (4, 'PERIODICOS', 'PER', 0)"));
            m_db.exec(QStringLiteral("insert into bib_tipotitulo (CodigoTipoTitulo, Descricao, "
                                     "Reduzido, periodico) values (1, 'LIVRO', 'LIV', 0)"));
            m_db.exec(QStringLiteral("insert into bib_tipoautor (CodigoTipoAutor, Descricao, "
                                     "DescricaoReduzida) values (1, 'AUTOR', 'AUT')"));
            // There are 12 grades, each with classes A to E, such as "7C", which matches the class
            // texts that classOf builds.
            for (int grade = 1; grade <= 12; ++grade) {
                // The first two grades are never fined.
                m_db.exec(QStringLiteral("insert into serie (cod_serie, descricao, AplicaMulta) "
                                         "values (:s, :d, :m)"),
                          {{QStringLiteral("s"), grade},
                           {QStringLiteral("d"), QStringLiteral("%1 ANO").arg(grade)},
                           {QStringLiteral("m"), grade > 2 ? 1 : 0}});
                for (QChar letter : QStringLiteral("ABCDE"))
                    m_db.exec(QStringLiteral("insert into turma (cod_turma, cod_serie) values "
                                             "(:t, :s)"),
                              {{QStringLiteral("t"), QString::number(grade) + letter},
                               {QStringLiteral("s"), grade}});
            }
            // Each pair is a day and a month.
            static const int holidays[][2] = {{1, 1},  {21, 4},  {1, 5},   {7, 9},  {12, 10},
                                              {2, 11}, {15, 11}, {20, 11}, {25, 12}};
            for (const auto& holiday : holidays)
                m_db.exec(QStringLiteral("insert into BIB_Feriados (dia, mes) values (:d, :m)"),
                          {{QStringLiteral("d"), holiday[0]}, {QStringLiteral("m"), holiday[1]}});
            // Every day from 15 to 26 July is added as a holiday.
            for (int day = 15; day <= 26; ++day)
                m_db.exec(QStringLiteral("insert into BIB_Feriados (dia, mes) values (:d, 7)"),
                          {{QStringLiteral("d"), day}});
            terms();
        });
    }

    // The reference term of each kind becomes the desk's default; students also get a term
    // for consultation inside the library.
    void terms() {
        // For each patron kind, the smallest CodigoPrazo already in BIB_UsuarioPrazo is taken over
        // as the default. It gets the term length, the loan and area limits, and a fine of 0.50
        // per day, which is the same 50 cents a day that history charges.
        const struct {
            int kind, days, loans, area;
        } defaults[] = {{1, 7, 3, 2}, {2, 15, 10, 5}, {3, 15, 5, 3}};
        for (const auto& d : defaults) {
            const int key =
                m_db.scalar(QStringLiteral("select min(CodigoPrazo) from BIB_UsuarioPrazo "
                                           "where CodigoTipoUsuario = :k"),
                            {{QStringLiteral("k"), d.kind}})
                    .toInt();
            m_db.exec(QStringLiteral("update BIB_UsuarioPrazo set prazo = :dias, ordem = 1, "
                                     "LimiteEmp = :emp, LimiteArea = :area, LimiteRenova = 7, "
                                     "MultaDia = 0.50, NovoEmprestimo = 0, "
                                     "LimiteRenovaMultiplas = 0, ViasRecibo = 1 "
                                     "where CodigoPrazo = :p"),
                      {{QStringLiteral("dias"), d.days},
                       {QStringLiteral("emp"), d.loans},
                       {QStringLiteral("area"), d.area},
                       {QStringLiteral("p"), key}});
            // The key and the day count are kept so that loans can be dated and given the matching
            // CodigoPrazo.
            m_terms[d.kind] = {key, d.days};
        }
        // The new key is one above the current maximum. Its prazo of 0 days and ordem 2 place it
        // after the student default.
        m_db.exec(QStringLiteral(
            "insert into BIB_UsuarioPrazo (CodigoPrazo, CodigoTipoUsuario, Descricao, prazo, "
            "ordem, LimiteEmp, LimiteArea, LimiteRenova, MultaDia, NovoEmprestimo, "
            "LimiteRenovaMultiplas, ViasRecibo) select max(CodigoPrazo) + 1, 1, "
            "'Aluno - consulta local', 0, 2, 2, 2, 0, 0, 0, 0, 0 from BIB_UsuarioPrazo"));
    }

    void catalogue() {
        // The other catalogue sizes follow the number of titles, each with a floor. For example,
        // 200 titles give 50 authors, 20 subjects and 10 publishers, while 40000 titles would give
        // 10000, 400 and 200.
        const int authors = std::max(50, m_size.titles / 4);
        const int subjects = std::max(20, m_size.titles / 100);
        const int publishers = std::max(10, m_size.titles / 200);
        constexpr int areas = 40;
        fill(QStringLiteral("bib_area"), {"CodigoArea", "CodigoHierarquico", "descricao"},
             [&](RowBatch& rows) {
                 // The hierarchical codes run from "120" for area 1 to "900" for area 40.
                 for (int a = 1; a <= areas; ++a)
                     rows.add({a, QString::number(a * 20 + 100), QStringLiteral("AREA %1").arg(a)});
             });
        fill(QStringLiteral("bib_autor"), {"CodigoAutor", "Nome", "NomeAutorFiltrado"},
             [&](RowBatch& rows) {
                 for (int a = 1; a <= authors; ++a) {
                     const QString name = pick(surnames) + QStringLiteral(", ") + pick(firstNames);
                     rows.add({a, name, NormalizeText(name)});
                 }
             });
        fill(QStringLiteral("bib_assunto"), {"CodigoAssunto", "Descricao", "DescricaoFiltrada"},
             [&](RowBatch& rows) {
                 for (int s = 1; s <= subjects; ++s) {
                     const QString text = pick(titleNouns) + QStringLiteral(" - %1").arg(s);
                     rows.add({s, text, NormalizeText(text)});
                 }
             });
        fill(QStringLiteral("bib_editora"), {"CodigoEditora", "Nome", "NomeEditoraFiltrado"},
             [&](RowBatch& rows) {
                 for (int p = 1; p <= publishers; ++p) {
                     const QString name =
                         QStringLiteral("EDITORA ") + pick(surnames) + QStringLiteral(" %1").arg(p);
                     rows.add({p, name, NormalizeText(name)});
                 }
             });

        // Copies are spread evenly over the titles, in title order.
        m_copies.resize(size_t(m_size.copies));
        // Indexed by title code, so slot 0 stays unused.
        std::vector<int> copiesOfTitle(size_t(m_size.titles) + 1, 0);
        for (int i = 0; i < m_size.copies; ++i) {
            Copy& copy = m_copies[size_t(i)];
            // The product is taken in 64 bits. For example, with 400 copies and 200 titles, copies
            // 0 and 1 belong to title 1 and copies 2 and 3 to title 2. When there are at least as
            // many copies as titles, every title gets at least one copy.
            copy.title = int(qint64(i) * m_size.titles / m_size.copies) + 1;
            // Copy numbers start at 1 within each title, and the final counts become
            // TotalExemplares.
            copy.number = ++copiesOfTitle[size_t(copy.title)];
            const int where = bounded(100);
            // Location shares are 70% code 1, 10% code 2, 15% code 3 and 5% code 4. For loan
            // types, 97% are type 1, 2% type 2 and 1% type 3.
            copy.location = where < 70 ? 1 : where < 80 ? 2 : where < 95 ? 3 : 4;
            const int type = bounded(100);
            copy.loanType = type < 97 ? 1 : type < 99 ? 2 : 3;
        }
        fill(QStringLiteral("bib_titulo"),
             {"CodigoTitulo", "NumeroTitulo", "CodigoTipoTitulo", "Titulo", "TituloFiltrado",
              "CodigoArea", "Cutter", "AnoEdicao", "TotalExemplares"},
             [&](RowBatch& rows) {
                 for (int t = 1; t <= m_size.titles; ++t) {
                     // The trailing title number keeps titles apart even when the noun and quality
                     // repeat.
                     const QString title = QStringLiteral("O %1 %2 %3")
                                               .arg(pick(titleNouns), pick(titleQualities))
                                               .arg(t);
                     rows.add({t, t, 1, title, NormalizeText(title), between(1, areas),
                               QStringLiteral("S%1").arg(between(100, 999)),
                               QString::number(between(1950, m_year)), copiesOfTitle[size_t(t)]});
                 }
             });
        fill(QStringLiteral("bib_autortitulo"),
             {"CodigoTitulo", "CodigoAutor", "CodigoTipoAutor", "etal"}, [&](RowBatch& rows) {
                 // 30% of titles get a second author, drawn independently of the first.
                 for (int t = 1; t <= m_size.titles; ++t)
                     for (int n = chance(30) ? 2 : 1; n > 0; --n)
                         rows.add({t, between(1, authors), 1, 0});
             });
        fill(QStringLiteral("bib_assuntotitulo"), {"CodigoTitulo", "CodigoAssunto"},
             [&](RowBatch& rows) {
                 // Half of the titles get a second subject.
                 for (int t = 1; t <= m_size.titles; ++t)
                     for (int n = chance(50) ? 2 : 1; n > 0; --n)
                         rows.add({t, between(1, subjects)});
             });
        fill(QStringLiteral("bib_editoratitulo"), {"CodigoTitulo", "CodigoEditora"},
             [&](RowBatch& rows) {
                 for (int t = 1; t <= m_size.titles; ++t)
                     rows.add({t, between(1, publishers)});
             });
    }

    // The class of a student this year; the bench's patrons are in a grade that fines.
    QString classOf(int student, int year) const {
        // Bench patrons always sit in class "6A", and grade 6 is fined because only grades 1 and 2
        // are exempt.
        if (student >= BenchPatrons::withoutLoans)
            return QStringLiteral("6A");
        // The grade comes from the code and moves back one for each earlier year, with 1 as the
        // lowest. For example, student 17 this year is grade 17 % 12 + 1 = 6, and 17 % 5 = 2 gives
        // letter C, so "6C". The year before gives "5C".
        const int grade = std::max(1, student % 12 + 1 - (m_year - year));
        return QString::number(grade) + QChar(u'A' + student % 5);
    }

    void patrons() {
        // Ordinary students get the codes 1 to students, and the bench patrons are added after
        // them with their own codes.
        for (int code = 1; code <= m_size.students; ++code)
            m_students.push_back(code);
        const std::vector<int> benchPatrons = {BenchPatrons::withoutLoans, BenchPatrons::tenLoans,
                                               BenchPatrons::hundredLoans};
        fill(QStringLiteral("alu"), {"cod_alu", "nome", "nome_sem_acento", "email", "status"},
             [&](RowBatch& rows) {
                 const auto add = [&](int code) {
                     const QString name = personName();
                     // 60% of patrons get an e-mail address; the rest get a typed null.
                     rows.add({code, name, NormalizeText(name),
                               chance(60) ? QVariant(QStringLiteral("aluno%1@escola.br").arg(code))
                                          : nullText(),
                               1});
                 };
                 for (int code : m_students)
                     add(code);
                 for (int code : benchPatrons)
                     add(code);
             });
        fill(QStringLiteral("matric"),
             {"cod_matric", "cod_alu", "ano", "cod_turma", "status", "especial"},
             [&](RowBatch& rows) {
                 const auto add = [&](int code, int year) {
                     // The enrolment key joins the year and the student code, as in "2024-17". It
                     // stays unique because each student is enrolled at most once per year.
                     rows.add({QStringLiteral("%1-%2").arg(year).arg(code), code,
                               QString::number(year), classOf(code, year), 1, 0});
                 };
                 for (int code : m_students) {
                     add(code, m_year);
                     // 80% of students also get an enrolment for the year before, in a lower
                     // grade.
                     if (chance(80))
                         add(code, m_year - 1);
                 }
                 for (int code : benchPatrons)
                     add(code, m_year);
             });
        fill(QStringLiteral("alu_carteira"), {"cod_alu", "carteira", "ativo"}, [&](RowBatch& rows) {
            for (int code : m_students)
                if (chance(30))
                    rows.add({code, QString::number(80000000 + code), 1});
        });
        fill(QStringLiteral("Atestado"), {"cod_alu", "data_inicial", "data_final", "EF"},
             [&](RowBatch& rows) {
                 for (int code : m_students) {
                     // 1% of students get a certificate that starts 10 to 300 days ago and lasts 1
                     // to 10 days.
                     if (!chance(1))
                         continue;
                     const int first = m_today - between(10, 300);
                     rows.add({code, m_dates.day(first), m_dates.day(first + between(1, 10)), 0});
                 }
             });
        fill(QStringLiteral("prof"), {"cod_prof", "nome", "email", "situacao", "funcao"},
             [&](RowBatch& rows) {
                 for (int code = 1; code <= m_size.teachers; ++code)
                     rows.add({code, personName(), QStringLiteral("prof%1@escola.br").arg(code), 1,
                               QStringLiteral("PROFESSOR")});
             });
        fill(QStringLiteral("func"), {"cod_func", "nome", "email", "situacao", "funcao"},
             [&](RowBatch& rows) {
                 for (int code = 1; code <= m_size.staff; ++code)
                     rows.add({code, personName(), nullText(), 1, QStringLiteral("AUXILIAR")});
             });
    }

    // Copies free for an open loan, in random order, each taken at most once.
    int nextFreeCopy() {
        // Walks the shuffled pool with a cursor that never moves back, so each pool entry is
        // looked at only once. Entries that are already lent are skipped, and -1 means the pool is
        // used up.
        while (m_freeCursor < m_free.size()) {
            const int copy = m_free[m_freeCursor++];
            if (!m_copies[size_t(copy)].lent)
                return copy;
        }
        return -1;
    }

    // Only student loans of copies in locations 1 or 3 are fined.
    bool finedAt(const Loan& loan) const {
        const int location = m_copies[size_t(loan.copy)].location;
        return loan.kind == 1 && (location == 1 || location == 3);
    }

    void history() {
        // Only loan type 1 copies can be held by an open loan. Shuffling with the seeded generator
        // makes the choice of copies random but repeatable.
        for (int i = 0; i < m_size.copies; ++i)
            if (m_copies[size_t(i)].loanType == 1)
                m_free.push_back(i);
        std::shuffle(m_free.begin(), m_free.end(), m_random);

        const int start = m_today - historyDays;
        m_loans.reserve(size_t(m_size.loans) + 600);
        for (int i = 0; i < m_size.loans; ++i) {
            Loan loan;
            const int who = bounded(100);
            loan.kind = who < 85 ? 1 : who < 97 ? 2 : 3;
            loan.patron = loan.kind == 1   ? between(1, m_size.students)
                          : loan.kind == 2 ? between(1, m_size.teachers)
                                           : between(1, m_size.staff);
            // Checkouts are spaced evenly and in order. For example, with 1000 loans, loan 500
            // falls at start + 1095 * 500 / 1000 = start + 547. The loan index therefore follows
            // the checkout date.
            loan.checkout = start + int(qint64(i) * historyDays / m_size.loans);
            loan.minute = between(8 * 60, 17 * 60);
            const int days = m_terms[loan.kind].days;
            loan.due = loan.checkout + days;
            // A loan stays open only if it is recent, wins the draw, and a free copy is left.
            // Every other loan becomes a returned loan of a random copy of any loan type.
            const int copy = loan.checkout >= m_today - openWindowDays && chance(openPercent)
                                 ? nextFreeCopy()
                                 : -1;
            if (copy >= 0) {
                loan.copy = copy;
                m_copies[size_t(copy)].lent = true;
            } else {
                loan.copy = bounded(m_size.copies);
                // A renewal adds one week to the due date, and writeAuditRows writes a matching
                // bib_renovacao row.
                if (chance(3)) {
                    loan.renewed = true;
                    loan.due += 7;
                }
                // Most come back in time; the others up to three weeks late.
                loan.returned =
                    chance(85) ? loan.checkout + bounded(days + 1) : loan.due + between(1, 20);
                // A late return can't fall after today, so loans near the end of the history may
                // be charged for fewer days.
                loan.returned = std::min(loan.returned, m_today);
                if (loan.returned > loan.due && finedAt(loan)) {
                    // The fine is 50 cents per late day. For example, a student copy from location
                    // 1 returned 4 days late costs 200 cents, and 90% of fines are marked paid.
                    // Open loans never get a fine here, even when they are overdue.
                    loan.fineCents = (loan.returned - loan.due) * 50;
                    loan.paid = chance(90);
                }
            }
            m_loans.push_back(loan);
        }
        // The bench patrons get fixed open, late and returned counts on top of the random history.
        benchPatronLoans(BenchPatrons::withoutLoans, 0, 0, 150);
        benchPatronLoans(BenchPatrons::tenLoans, 10, 3, 100);
        benchPatronLoans(BenchPatrons::hundredLoans, 100, 50, 300);
    }

    // Open loans of a bench patron, `late` of them overdue, and a history returned on time.
    void benchPatronLoans(int patron, int open, int late, int returned) {
        // Bench patrons are students, so they use the kind 1 term.
        const int days = m_terms[1].days;
        for (int i = 0; i < returned; ++i) {
            Loan loan;
            loan.patron = patron;
            loan.copy = bounded(m_size.copies);
            // The returned history is spread over all but the last 60 days of the period. For
            // example, with 100 returns, return 50 is checked out at today - 1095 + 50 * 1035 /
            // 100, which is today - 578.
            loan.checkout = m_today - historyDays + i * (historyDays - 60) / returned;
            loan.due = loan.checkout + days;
            // These loans always come back within the term, so they never carry a fine.
            loan.returned = loan.checkout + bounded(days + 1);
            loan.minute = between(8 * 60, 17 * 60);
            m_loans.push_back(loan);
        }
        for (int i = 0; i < open; ++i) {
            Loan loan;
            loan.patron = patron;
            loan.copy = nextFreeCopy();
            // The patron's open loans need free copies from the same pool as the random history,
            // so a small library can run out and fail here.
            if (loan.copy < 0)
                throw std::runtime_error("not enough copies for the bench's patrons");
            m_copies[size_t(loan.copy)].lent = true;
            // Late ones were lent three to five weeks ago, the others in the last days.
            loan.checkout = i < late ? m_today - between(21, 35) : m_today - between(0, 3);
            loan.due = loan.checkout + days;
            loan.minute = between(8 * 60, 17 * 60);
            m_loans.push_back(loan);
        }
    }

    void writeLoans() {
        fill(QStringLiteral("bib_exemplar"),
             {"CodigoTombo", "CodigoTitulo", "CodigoExemplar", "Volume", "DataRegistro",
              "CodigoLocalizacao", "TipoEmprestimo", "CodigoSituacaoExemplar", "madic"},
             [&](RowBatch& rows) {
                 // Registration dates fall in the year that begins 400 days before the history, so
                 // every copy is registered before its first loan.
                 const int start = m_today - historyDays - 400;
                 for (int i = 0; i < m_size.copies; ++i) {
                     const Copy& copy = m_copies[size_t(i)];
                     rows.add({i + 1, copy.title, copy.number, QStringLiteral("V.1"),
                               m_dates.day(start + bounded(365)), copy.location, copy.loanType,
                               copy.lent ? 2 : 1, 0});
                 }
             });
        fill(QStringLiteral("bib_retirada"),
             {"CodigoRetirada", "CodigoTitulo", "CodigoExemplar", "CodigoTombo", "CodigoUsuario",
              "CodigoTipoUsuario", "CodigoPrazo", "local", "DataRetirada", "DataPrevistaDevolucao",
              "DataDevolucao", "ValorMulta", "ValorPago", "DataPagamento", "UMulta", "meio_pag"},
             [&](RowBatch& rows) {
                 // Loan keys are 1-based positions in m_loans. The audit and reservation writers
                 // walk the same vector in the same order, so their keys point at the same loans.
                 int key = 0;
                 for (const Loan& loan : m_loans) {
                     const Copy& copy = m_copies[size_t(loan.copy)];
                     const double fine = loan.fineCents / 100.0;
                     // The accession number is the copy index plus one, which matches CodigoTombo
                     // in bib_exemplar.
                     rows.add({++key, copy.title, copy.number, loan.copy + 1, loan.patron,
                               loan.kind, m_terms[loan.kind].key, 0, m_dates.day(loan.checkout),
                               m_dates.day(loan.due),
                               loan.returned ? QVariant(m_dates.day(loan.returned)) : nullDate(),
                               fine, loan.paid ? fine : 0.0,
                               loan.paid ? QVariant(m_dates.day(loan.returned)) : nullDate(),
                               loan.paid ? QVariant(operatorLogin) : nullText(),
                               loan.paid ? QVariant(QStringLiteral("DINHEIRO")) : nullText()});
                 }
             });
    }

    void writeAuditRows() {
        fill(QStringLiteral("BIB_Emprestimo"), {"CodigoRetirada", "Data", "Usuario"},
             [&](RowBatch& rows) {
                 int key = 0;
                 for (const Loan& loan : m_loans)
                     rows.add({++key, m_dates.moment(loan.checkout, loan.minute), operatorLogin});
             });
        fill(QStringLiteral("BIB_Devolucao"), {"CodigoRetirada", "Data", "Usuario"},
             [&](RowBatch& rows) {
                 int key = 0;
                 for (const Loan& loan : m_loans) {
                     ++key;
                     if (loan.returned)
                         rows.add({key, m_dates.moment(loan.returned, (loan.minute + 97) % 1440),
                                   operatorLogin});
                 }
             });
        fill(QStringLiteral("bib_renovacao"),
             {"CodigoRetirada", "DataRenovacao", "DataPrevista", "DataPrevistaNova", "Usuario",
              "Local"},
             [&](RowBatch& rows) {
                 int key = 0;
                 for (const Loan& loan : m_loans) {
                     ++key;
                     if (loan.renewed)
                         rows.add({key, m_dates.day(loan.due - 8), m_dates.day(loan.due - 7),
                                   m_dates.day(loan.due), operatorLogin, QStringLiteral("LAN")});
                 }
             });
    }

    // Some copies still out are waited for by another student; the bench's patrons' copies are
    // left alone, so that their loans renew.
    void writeReservations() {
        fill(QStringLiteral("bib_reserva"),
             {"CodigoReserva", "DataReserva", "CodigoTipoUsuario", "CodigoUsuario", "CodigoTombo",
              "CodigoTitulo"},
             [&](RowBatch& rows) {
                 int key = 0;
                 for (const Loan& loan : m_loans) {
                     // Only loans still open are reserved, and only for 2% of them. The loans of
                     // patrons with codes at or above BenchPatrons::withoutLoans are skipped.
                     if (loan.returned || loan.patron >= BenchPatrons::withoutLoans || !chance(2))
                         continue;
                     const Copy& copy = m_copies[size_t(loan.copy)];
                     // A reservation is dated at 10:00 on the day after the checkout, by a random
                     // student. Its keys count only the rows that are written.
                     rows.add({++key, m_dates.moment(loan.checkout + 1, 600), 1,
                               between(1, m_size.students), loan.copy + 1, copy.title});
                 }
             });
    }

    Database& m_db;
    const LibrarySize m_size;
    const int m_today;
    const int m_year;
    std::function<void(const TableFill&)> m_filled;
    QRandomGenerator m_random;
    DateTexts m_dates;
    // Keyed by patron kind and filled by terms(). A kind that is missing would read as a zero-day
    // term.
    QHash<int, Term> m_terms;
    std::vector<Copy> m_copies;
    std::vector<int> m_students;
    std::vector<int> m_free;
    // Position in m_free up to which copies have already been handed out or skipped.
    size_t m_freeCursor = 0;
    std::vector<Loan> m_loans;
};

} // namespace

// Expects the schema's tables and their term rows to exist already, because terms() reads
// BIB_UsuarioPrazo.
void seedLargeLibrary(Database& db, const LibrarySize& size, const QDate& today,
                      const std::function<void(const TableFill&)>& filled) {
    LargeLibrary(db, size, today, filled).run();
}

void seedNewDatabase(const ConnectionSettings& settings, bool replace, const LibrarySize& size,
                     const QDate& today, const std::function<void(const TableFill&)>& filled) {
    // replace is passed on to createDatabase, which decides what happens to an existing database.
    createDatabase(settings, replace);
    ConnectionSettings s = settings;
    // Opens a copy of the settings, with createIfMissing set, on a connection named for seeding.
    s.createIfMissing = true;
    Database db(QStringLiteral("nuvo_bench_seed"));
    QString error;
    // A failed open throws with the driver's error text, in the program's Portuguese messages.
    if (!db.open(s, &error))
        throw std::runtime_error(
            QStringLiteral("Não foi possível abrir o banco de dados: %1").arg(error).toStdString());
    // The schema is brought up to date before seeding, so the tables and default terms are in
    // place.
    updateSchema(db);
    seedLargeLibrary(db, size, today, filled);
}

} // namespace nuvo::bench
