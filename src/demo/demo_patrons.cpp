/*
 * Writes the school's side of the demo database and lists the people who may borrow.
 * PatronBuilder::run writes the single school row, the grades, the classes that refer to them and
 * the region's towns, then students, teachers, staff and medical certificates, in that order.
 * Students go through prepared BatchStatements, teachers and staff through addPerson, and all of
 * them draw their names against one shared set, so no two people get the same upper-case name.
 * Each borrower is appended to context.patrons, which certificates later indexes by position, and
 * certificates with EF 0 are also kept in context.certificates.
 */
#include "demo/demo_patrons.h"

#include "common/text_routines.h"
#include "data/database.h"
#include "data/batch_statement.h"
#include "demo/demo_context.h"
#include "demo/demo_names.h"

#include <QSet>
#include <algorithm>
#include <iterator>

namespace nuvo::demo {

namespace {

// One school year: code is written as cod_serie, and fines as AplicaMulta and into each student's
// enrolments.
struct Grade {
    int code;
    const char* description;
    bool fines;
};

// Grades of the school; only the older students are fined for late returns.
const Grade grades[] = {{1, "6º ANO", false},
                        {2, "7º ANO", false},
                        {3, "8º ANO", true},
                        {4, "9º ANO", true},
                        {5, "1ª SÉRIE - ENSINO MÉDIO", true},
                        {6, "2ª SÉRIE - ENSINO MÉDIO", true},
                        {7, "3ª SÉRIE - ENSINO MÉDIO", true}};

// previous links each class to the one its students came from last year, so 7A came from 6A and
// 1EMA from 9A.
struct SchoolClass {
    const char* code;
    int grade;
    const char* previous; // the class these students were in last year; nullptr: new students
};

const SchoolClass classes[] = {{"6A", 1, nullptr},  {"6B", 1, nullptr}, {"7A", 2, "6A"},
                               {"7B", 2, "6B"},     {"8A", 3, "7A"},    {"8B", 3, "7B"},
                               {"9A", 4, "8A"},     {"9B", 4, "8B"},    {"1EMA", 5, "9A"},
                               {"2EMA", 6, "1EMA"}, {"3EMA", 7, "2EMA"}};

// One entry per teacher, so a subject listed twice gives two teachers; teachers() makes the sixth
// one inactive.
const char* const teacherSubjects[] = {
    "LÍNGUA PORTUGUESA", "LÍNGUA PORTUGUESA", "MATEMÁTICA", "MATEMÁTICA", "HISTÓRIA", "GEOGRAFIA",
    "CIÊNCIAS",          "BIOLOGIA",          "FÍSICA",     "QUÍMICA",    "INGLÊS",   "ARTE",
    "EDUCAÇÃO FÍSICA",   "FILOSOFIA",         "SOCIOLOGIA"};

const char* const staffRoles[] = {"DIRETOR(A)",
                                  "VICE-DIRETOR(A)",
                                  "COORDENADOR(A) PEDAGÓGICO(A)",
                                  "SECRETÁRIO(A) ESCOLAR",
                                  "AUXILIAR DE BIBLIOTECA",
                                  "INSPETOR(A) DE ALUNOS",
                                  "AUXILIAR ADMINISTRATIVO",
                                  "ZELADOR(A)"};

// A grade code not in the table, including the 0 that gradeOfClass returns for an unknown class,
// counts as fining.
bool gradeFines(int grade) {
    for (const Grade& g : grades)
        if (g.code == grade)
            return g.fines;
    return true;
}

// Returns 0 when no class has this code.
int gradeOfClass(const QString& code) {
    for (const SchoolClass& c : classes)
        if (QLatin1String(c.code) == code)
            return c.grade;
    return 0;
}

// Holds the name set and the current year for one fill; fillPatrons builds it, runs it once and
// drops it.
class PatronBuilder {
public:
    explicit PatronBuilder(DemoContext& context) : m_c(context), m_year(context.today.year()) {}

    void run() {
        // Grades go in before classes because each class names its grade by cod_serie.
        m_c.db.exec(QStringLiteral("insert into esc (cod_esc, fotos_db) values (1, 0)"));
        for (const Grade& grade : grades)
            m_c.db.exec(QStringLiteral("insert into serie (cod_serie, descricao, AplicaMulta) "
                                       "values (:cod, :descricao, :multa)"),
                        {{QStringLiteral("cod"), grade.code},
                         {QStringLiteral("descricao"), QString::fromUtf8(grade.description)},
                         {QStringLiteral("multa"), grade.fines ? 1 : 0}});
        for (const SchoolClass& c : classes)
            m_c.db.exec(
                QStringLiteral("insert into turma (cod_turma, cod_serie) values (:turma, :serie)"),
                {{QStringLiteral("turma"), QString::fromLatin1(c.code)},
                 {QStringLiteral("serie"), c.grade}});
        for (const QString& town : regionTowns())
            m_c.db.exec(QStringLiteral("insert into gcidades (nome) values (:nome)"),
                        {{QStringLiteral("nome"), town}});
        // students must come first: certificates picks students by position in context.patrons,
        // and teachers and staff are appended after them.
        students();
        teachers();
        staff();
        certificates();
    }

private:
    // Draws whole new people until the upper-cased natural name is not in m_names, then reserves
    // it.
    QString uniqueName() {
        for (;;) {
            const QString name = inventPerson(m_c).natural().toUpper();
            if (!m_names.contains(name)) {
                m_names.insert(name);
                return name;
            }
        }
    }

    // The year followed by the student code padded to seven digits: student 1001 gets the year
    // then 0001001.
    QString enrolmentCode(int year, int student) const {
        return QString::number(year) + QStringLiteral("%1").arg(student, 7, 10, QLatin1Char('0'));
    }

    void students() {
        BatchStatement insertStudent(
            m_c.db,
            QStringLiteral(
                "insert into alu (cod_alu, nome, nome_sem_acento, fone1, email, passivo, status) "
                "values (:cod_alu, :nome, :nome_sem_acento, :fone1, :email, :passivo, 1)"));
        BatchStatement insertEnrolment(
            m_c.db,
            QStringLiteral("insert into matric (cod_matric, cod_alu, ano, cod_turma, status, "
                           "especial, data_matric) "
                           "values (:cod_matric, :cod_alu, :ano, :cod_turma, 1, 0, :data_matric)"));
        BatchStatement insertCard(m_c.db,
                                  QStringLiteral("insert into alu_carteira (cod_alu, carteira, "
                                                 "ativo) values (:cod_alu, :carteira, :ativo)"));

        const auto enrol = [&](int student, int year, const QString& schoolClass) {
            // Enrolled on a January day from the 10th to the 31st, pulled back to today when that
            // day is still ahead, at an hour from 8 to 16.
            const QDate day = std::min(QDate(year, 1, m_c.between(10, 31)), m_c.today);
            const QDateTime when(day, QTime(m_c.between(8, 16), m_c.between(0, 59)));
            insertEnrolment.run({{QStringLiteral("cod_matric"), enrolmentCode(year, student)},
                                 {QStringLiteral("cod_alu"), student},
                                 {QStringLiteral("ano"), QString::number(year)},
                                 {QStringLiteral("cod_turma"), schoolClass},
                                 {QStringLiteral("data_matric"), when}});
        };
        // The card number is the year's last two digits and the code in six digits, so student
        // 1001 in a year ending in 07 gets 07001001.
        const auto card = [&](int student, int year, bool active) {
            insertCard.run(
                {{QStringLiteral("cod_alu"), student},
                 {QStringLiteral("carteira"), QStringLiteral("%1%2")
                                                  .arg(year % 100, 2, 10, QLatin1Char('0'))
                                                  .arg(student, 6, 10, QLatin1Char('0'))},
                 {QStringLiteral("ativo"), active ? 1 : 0}});
        };
        const auto addStudent = [&](int code, bool passive) {
            const PersonName person = inventPerson(m_c);
            // The drawn name is kept unless already used, in which case uniqueName supplies
            // another.
            QString name = person.natural().toUpper();
            while (m_names.contains(name))
                name = uniqueName();
            m_names.insert(name);
            insertStudent.run({{QStringLiteral("cod_alu"), code},
                               {QStringLiteral("nome"), name},
                               {QStringLiteral("nome_sem_acento"), NormalizeText(name)},
                               {QStringLiteral("fone1"),
                                textOrNull(m_c.chance(70) ? inventPhone(m_c) : QString())},
                               {QStringLiteral("email"),
                                textOrNull(m_c.chance(40) ? person.email(code) : QString())},
                               {QStringLiteral("passivo"), passive ? 1 : 0}});
            DemoPatron patron;
            patron.kind = 1;
            patron.code = code;
            patron.name = name;
            return patron;
        };

        // 150 students this year, in eleven classes; codes run from the oldest classes down.
        const int classCount = int(std::size(classes));
        // Classes run from index 10 down to 0, so 3EMA gets codes 1001 to 1013. Indices 0 to 6 (6A
        // to 9A) take 14 each and 7 to 10 (9B to 3EMA) 13 each: 98 + 52 = 150 students, the last
        // with code 1150.
        int code = 1001;
        for (int c = classCount - 1; c >= 0; --c) {
            const SchoolClass& schoolClass = classes[c];
            const int size = c < 7 ? 14 : 13;
            for (int i = 0; i < size; ++i, ++code) {
                DemoPatron patron = addStudent(code, false);
                enrol(code, m_year, QString::fromLatin1(schoolClass.code));
                patron.enrolments.insert(m_year, gradeFines(schoolClass.grade));
                // Every class but 6A and 6B continues from last year, and 1EMA (grade 5) only on a
                // 70% draw, so some of its students are new. Continuing students get last year's
                // enrolment and, half the time, an inactive card of that year.
                const bool continuing =
                    schoolClass.previous && (schoolClass.grade != 5 || m_c.chance(70));
                if (continuing) {
                    const QString previous = QString::fromLatin1(schoolClass.previous);
                    enrol(code, m_year - 1, previous);
                    patron.enrolments.insert(m_year - 1, gradeFines(gradeOfClass(previous)));
                    if (m_c.chance(50))
                        card(code, m_year - 1, false);
                }
                // Nine in ten students hold an active card for the current year.
                if (m_c.chance(90))
                    card(code, m_year, true);
                m_c.patrons.push_back(patron);
            }
        }
        // Last year's leavers: archived, enrolled only in last year's final class.
        for (int i = 0; i < 12; ++i, ++code) {
            DemoPatron patron = addStudent(code, true);
            enrol(code, m_year - 1, QStringLiteral("3EMA"));
            patron.enrolments.insert(m_year - 1, true);
            m_c.patrons.push_back(patron);
        }
    }

    // Writes one teacher or staff row; column and roleText add one extra column, such as area for
    // a teacher, and are left out when column is empty.
    void addPerson(const QString& table, const QString& role, const QString& column,
                   const QString& roleText, bool active) {
        const PersonName person = inventPerson(m_c);
        QString name = person.natural().toUpper();
        while (m_names.contains(name))
            name = uniqueName();
        m_names.insert(name);
        const PostalAddress address = inventAddress(m_c);
        const QStringList& towns = regionTowns();
        // Three in four live in the school's town; the rest draw from the whole list, which
        // includes it again.
        const QString town =
            m_c.chance(75) ? towns.first() : towns.at(m_c.bounded(int(towns.size())));
        Params values{
            {QStringLiteral("nome"), name},
            {QStringLiteral("endereco"), address.street},
            {QStringLiteral("bairro"), address.district},
            {QStringLiteral("complemento"),
             textOrNull(m_c.chance(20) ? QStringLiteral("Apto %1").arg(m_c.between(11, 84))
                                       : QString())},
            {QStringLiteral("cidade"), town},
            {QStringLiteral("estado"), QStringLiteral("SP")},
            {QStringLiteral("cep"), address.postcode},
            {QStringLiteral("fone1"), inventPhone(m_c)},
            {QStringLiteral("fone2"), textOrNull(m_c.chance(30) ? inventPhone(m_c) : QString())},
            {QStringLiteral("email"),
             textOrNull(m_c.chance(80) ? person.email(m_c.between(1, 99)) : QString())},
            {QStringLiteral("situacao"), active ? 1 : 0},
            {QStringLiteral("funcao"), role}};
        if (!column.isEmpty())
            values.insert(column, roleText);
        // The column list and the placeholders come from the same keys in the same order, so they
        // stay aligned whatever order Params gives and whether or not the extra column is present.
        const QStringList columns = values.keys();
        QStringList placeholders;
        for (const QString& c : columns)
            placeholders << QLatin1Char(':') + c;
        m_c.db.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                        .arg(table, columns.join(QStringLiteral(", ")),
                             placeholders.join(QStringLiteral(", "))),
                    values);
    }

    // Column 0 is read as the code and column 1 as the name, appending one patron of the given
    // kind per row in query order.
    void readBack(const QString& sql, int kind) {
        QSqlQuery q = m_c.db.exec(sql);
        while (q.next()) {
            DemoPatron patron;
            patron.kind = kind;
            patron.code = q.value(0).toInt();
            patron.name = q.value(1).toString();
            m_c.patrons.push_back(patron);
        }
    }

    void teachers() {
        int i = 0;
        // i++ != 5 makes the sixth teacher (GEOGRAFIA) inactive; the readBack below selects only
        // situacao = 1, so 14 of the 15 teachers become patrons of kind 2.
        for (const char* subject : teacherSubjects)
            addPerson(QStringLiteral("prof"), QStringLiteral("PROFESSOR(A)"),
                      QStringLiteral("area"), QString::fromUtf8(subject), i++ != 5);
        readBack(
            QStringLiteral("select cod_prof, nome from prof where situacao = 1 order by cod_prof"),
            2);
    }

    void staff() {
        // All eight staff are active and become patrons of kind 3, with no extra column.
        for (const char* role : staffRoles)
            addPerson(QStringLiteral("func"), QString::fromUtf8(role), {}, {}, true);
        readBack(
            QStringLiteral("select cod_func, nome from func where situacao = 1 order by cod_func"),
            3);
    }

    // Two certificates that the library counts and one that it does not (EF = 1).
    void certificates() {
        const QDate today = m_c.today;
        // Days relative to today: one span ended over a month ago, one runs from six days ago to
        // tomorrow and so covers today, and the EF 1 span is written but kept out of
        // context.certificates.
        const struct {
            int fromDays;
            int toDays;
            int ef;
        } spans[] = {{-40, -33, 0}, {-6, 1, 0}, {-20, -18, 1}};
        // Offsets accumulate down the list: bounded(20) draws of 5, 0 and 12 give positions 12, 19
        // and 38, which are students 1013, 1020 and 1039.
        int student = 0;
        for (const auto& span : spans) {
            student += 7 + m_c.bounded(20);
            const DemoPatron& patron = m_c.patrons.at(size_t(student));
            const QDate first = today.addDays(span.fromDays);
            const QDate last = today.addDays(span.toDays);
            m_c.db.exec(
                QStringLiteral("insert into Atestado (cod_alu, data_inicial, data_final, EF) "
                               "values (:cod_alu, :inicio, :fim, :ef)"),
                {{QStringLiteral("cod_alu"), patron.code},
                 {QStringLiteral("inicio"), first},
                 {QStringLiteral("fim"), last},
                 {QStringLiteral("ef"), span.ef}});
            if (span.ef == 0)
                m_c.certificates.push_back({patron.code, first, last});
        }
    }

    DemoContext& m_c;
    // The current year, from context.today.
    const int m_year;
    // Every upper-case name given to a student, teacher or staff member.
    QSet<QString> m_names;
};

} // namespace

void fillPatrons(DemoContext& context) {
    PatronBuilder(context).run();
}

} // namespace nuvo::demo
