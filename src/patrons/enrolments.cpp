/*
 * Reads and changes the `matric` rows of the session's school year, and reports refusals to the
 * operator through the session's prompter. Listing and every search go through rows, which adds
 * the caller's condition to a query fixed to the session year and sorts by student name. Adding,
 * editing and deleting first check the session's patron_editing flag and return a refusal, with no
 * message, when it is off. add and update also pass the class through acceptsClass before writing.
 * Both guard against other desks inside the statement itself: add works out and shows why nothing
 * was written, and update shows a fixed warning.
 */
#include "patrons/enrolments.h"

#include "common/text_routines.h"
#include "core/session.h"
#include "patrons/school_class.h"

namespace nuvo {

QString Enrolments::enrolmentCode(const QString& schoolYear, int cod_alu) {
    // The field width of 7 pads with zeros on the left, and a longer code is appended whole:
    // "2024" and 12345678 give "202412345678".
    return schoolYear + QStringLiteral("%1").arg(cod_alu, 7, 10, QLatin1Char('0'));
}

QList<EnrolmentRow> Enrolments::rows(const QString& condition, const Params& params) {
    QString sql = QStringLiteral("select m.cod_matric, a.cod_alu, a.nome, m.cod_turma, m.status "
                                 "from matric m, alu a where a.cod_alu=m.cod_alu and m.ano=:ano");
    // Conditions come only from this class's own fragments; typed text reaches the query only as
    // bound parameters.
    if (!condition.isEmpty())
        sql += QStringLiteral("\nand ") + condition;
    sql += QStringLiteral("\norder by a.nome, m.cod_matric");
    Params bound = params;
    // The year is bound last, so it replaces any `ano` a caller might pass.
    bound.insert(QStringLiteral("ano"), m_session.school_year);
    QList<EnrolmentRow> found;
    QSqlQuery q = m_session.BASE.exec(sql, bound);
    while (q.next())
        found << EnrolmentRow{q.value(0).toString(), q.value(1).toInt(), q.value(2).toString(),
                              q.value(3).toString(), q.value(4).toInt()};
    return found;
}

QList<EnrolmentRow> Enrolments::list() {
    return rows({}, {});
}

std::optional<QList<EnrolmentRow>> Enrolments::search(EnrolmentSearch mode, const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    const QString param = QStringLiteral("param");
    switch (mode) {
    case EnrolmentSearch::Code: {
        const std::optional<int> code = patron_rows::searchCode(m_session.prompter(), text);
        if (!code)
            return std::nullopt;
        // Matches the student code, so it lists every enrolment of that student in the year.
        return rows(QStringLiteral("a.cod_alu=:param"), {{param, *code}});
    }
    case EnrolmentSearch::Name:
        // A prefix match on the accent-free name column: the normalized text followed by '%'.
        return rows(QStringLiteral("a.nome_sem_acento like :param"),
                    {{param, NormalizeText(text) + QLatin1Char('%')}});
    case EnrolmentSearch::NameOrSurname:
        // Open on both sides, so the text can match anywhere in the name, a surname included.
        return rows(QStringLiteral("a.nome_sem_acento like :param"),
                    {{param, QLatin1Char('%') + NormalizeText(text) + QLatin1Char('%')}});
    case EnrolmentSearch::Class:
        return rows(school_class::same(QStringLiteral("m.cod_turma"), QStringLiteral(":param")),
                    {{param, text}});
    }
    // Reached only for a value outside the enum's four modes.
    return std::nullopt;
}

std::optional<Enrolment> Enrolments::read(const QString& cod_matric) {
    QSqlQuery q = m_session.BASE.exec(
        QStringLiteral(
            "select cod_alu, cod_turma, status from matric where cod_matric=:cod_matric"),
        {{QStringLiteral("cod_matric"), cod_matric}});
    if (!q.next())
        return std::nullopt;
    return Enrolment{q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt() != 0};
}

bool Enrolments::acceptsClass(const QString& cod_turma) {
    const QString problem = school_class::problem(school_class::tidy(cod_turma));
    if (problem.isEmpty())
        return true;
    m_session.prompter().show(problem + QStringLiteral("\rNada foi gravado."),
                              QStringLiteral("Alerta"), MessageIcon::Warning);
    return false;
}

std::optional<QString> Enrolments::add(const Enrolment& enrolment) {
    if (!m_session.patron_editing)
        return std::nullopt;
    const QString cod_turma = school_class::tidy(enrolment.cod_turma);
    if (!acceptsClass(cod_turma))
        return std::nullopt;
    Database& db = m_session.BASE;
    const QString code = enrolmentCode(m_session.school_year, enrolment.cod_alu);
    // Bindings for the follow-up queries that explain a refusal.
    const Params student{{QStringLiteral("cod_alu"), enrolment.cod_alu},
                         {QStringLiteral("ano"), m_session.school_year}};
    // Stays 0 when the conditions filter the row out or a unique key rejects it; both cases lead
    // to the diagnosis below.
    int added = 0;
    // Inside the statement, student, enrolled, year and existing repeat the values of cod_alu, ano
    // and cod_matric, one placeholder name for each use.
    try {
        // Conditional: one enrolment per student and year, whoever stored it (the roll import,
        // another desk, the school's own program), and a code stored first is never
        // overwritten. Two desks enrolling the student at once draw the same code: the key
        // stops the second.
        added = db.execute(
            QStringLiteral("insert into matric (cod_matric, cod_alu, ano, cod_turma, status, "
                           "especial, data_matric) select :cod_matric, :cod_alu, :ano, "
                           ":cod_turma, :status, 0, :data_matric where exists (select 1 from "
                           "alu where cod_alu = :student) and not exists (select 1 from matric "
                           "where cod_alu = :enrolled and ano = :year) and not exists (select 1 "
                           "from matric where cod_matric = :existing)"),
            {{QStringLiteral("cod_matric"), code},
             {QStringLiteral("cod_alu"), enrolment.cod_alu},
             {QStringLiteral("ano"), m_session.school_year},
             {QStringLiteral("cod_turma"), patron_rows::stored(cod_turma)},
             {QStringLiteral("status"), enrolment.status ? 1 : 0},
             {QStringLiteral("data_matric"), m_session.clock.today()},
             {QStringLiteral("student"), enrolment.cod_alu},
             {QStringLiteral("enrolled"), enrolment.cod_alu},
             {QStringLiteral("year"), m_session.school_year},
             {QStringLiteral("existing"), code}});
    } catch (const DatabaseError& e) {
        // Any other database failure reaches the caller as DatabaseError.
        if (!e.isUniqueViolation())
            throw;
    }
    if (added > 0)
        return code;
    // Reasons are checked in order: an enrolment already in the year comes before an unregistered
    // student, and a taken code is what remains. A code held by another student or year falls in
    // that last case.
    QString refusal;
    QSqlQuery enrolled = db.exec(QStringLiteral("select cod_matric from matric where "
                                                "cod_alu = :cod_alu and ano = :ano "
                                                "order by cod_matric"),
                                 student);
    if (enrolled.next())
        refusal = QStringLiteral("O aluno %1 já está matriculado em %2 (matrícula %3).\rNada foi "
                                 "gravado.")
                      .arg(QString::number(enrolment.cod_alu), m_session.school_year,
                           enrolled.value(0).toString());
    else if (db.scalar(QStringLiteral("select count(*) from alu where cod_alu = :cod_alu"), student)
                 .toInt() == 0)
        refusal = QStringLiteral("Aluno não cadastrado: código %1.").arg(enrolment.cod_alu);
    else
        refusal = QStringLiteral("A matrícula %1 já existe.\rNada foi gravado.").arg(code);
    m_session.prompter().show(refusal, QStringLiteral("Alerta"), MessageIcon::Warning);
    return std::nullopt;
}

bool Enrolments::update(const QString& cod_matric, const Enrolment& enrolment,
                        const Enrolment& stored) {
    // Returns false without a message; the windows explain a disabled flag before calling.
    if (!m_session.patron_editing)
        return false;
    const QStringList columns{QStringLiteral("cod_turma"), QStringLiteral("status")};
    // Builds the new values and the values as read in the same shape, so updateAsRead pairs each
    // column with its old value.
    const auto values = [](const QString& cod_turma, bool status) {
        return PatronValues{{QStringLiteral("cod_turma"), cod_turma},
                            {QStringLiteral("status"), status ? 1 : 0}};
    };
    const QString cod_turma = school_class::tidy(enrolment.cod_turma);
    if (!acceptsClass(cod_turma))
        return false;
    // Matches only while the row still holds the stored class and status. Zero rows changed means
    // another station changed or deleted it first.
    if (patron_rows::updateAsRead(
            m_session.BASE, QStringLiteral("matric"), QStringLiteral("cod_matric"), cod_matric,
            columns, values(cod_turma, enrolment.status), values(stored.cod_turma, stored.status)))
        return true;
    m_session.prompter().show(
        QStringLiteral("Esta matrícula foi alterada ou excluída em outra estação.\rA lista mostra "
                       "agora o que está gravado."),
        QStringLiteral("Alerta"), MessageIcon::Warning);
    return false;
}

bool Enrolments::remove(const QString& cod_matric) {
    if (!m_session.patron_editing)
        return false;
    // True only when a row was deleted; an unknown code gives false with no message.
    return m_session.BASE.execute(QStringLiteral("delete from matric where cod_matric=:cod_matric"),
                                  {{QStringLiteral("cod_matric"), cod_matric}}) > 0;
}

} // namespace nuvo
