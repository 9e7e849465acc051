/*
 * Looks patrons up in the table of their kind, chosen from the fixed kind numbers, and returns
 * plain structs for the desk, reservations and receipts. Each lookup by kind first maps the stored
 * number through patronKind, so an unknown kind stops before any query. Single-column lookups
 * share patronColumnSql, which splices only names written in this file and binds the code as
 * :Codigo. Loan-desk lookups join `matric` for the school year and tidy the student's class; the
 * any-year lookups read the patron tables alone.
 */
#include "patrons/patron_directory.h"

#include "data/dialect.h"
#include "patrons/school_class.h"

#include <QSqlQuery>

namespace nuvo {

namespace {

// One column of a patron of that kind, read from the kind's own table. Table and column names
// come from this file, never from what was typed.
QString patronColumnSql(PatronKind kind, const char* column) {
    // Student is the default, so the Student case only breaks.
    const char* table = "alu";
    const char* key = "cod_alu";
    switch (kind) {
    case PatronKind::Student:
        break;
    case PatronKind::Teacher:
        table = "prof";
        key = "cod_prof";
        break;
    case PatronKind::Staff:
        table = "func";
        key = "cod_func";
        break;
    }
    return QStringLiteral("select %1 from %2 where %3=:Codigo")
        .arg(QLatin1String(column), QLatin1String(table), QLatin1String(key));
}

} // namespace

QString DeskPatron::label() const {
    // Decided by the kind number alone; turma is used only for students.
    return isStudent(kind) ? nome + QStringLiteral(" - ") + turma : nome;
}

// Every kind the table lists, including kinds that no patron table holds.
QList<PatronKindRow> PatronDirectory::kinds() {
    QList<PatronKindRow> kinds;
    QSqlQuery q = m_db.exec(QStringLiteral(
        "select CodigoTipoUsuario, Descricao from BIB_TipoUsuario order by CodigoTipoUsuario"));
    while (q.next())
        kinds.append({q.value(0).toInt(), q.value(1).toString()});
    return kinds;
}

std::optional<DeskPatron> PatronDirectory::enrolledPatron(int kind, int code,
                                                          const QString& schoolYear) {
    // Kind numbers that `BIB_TipoUsuario` lists but no table holds stop here.
    const std::optional<PatronKind> known = patronKind(kind);
    if (!known)
        return std::nullopt;
    // A student is found through the enrolment of the school year, with its class.
    const QString sql =
        *known == PatronKind::Student
            ? QStringLiteral("select nome, cod_turma as turma from alu, matric "
                             "where matric.cod_alu=alu.cod_alu and matric.ano=:ano and "
                             "matric.especial=0 and alu.cod_alu=:Codigo")
            : patronColumnSql(*known, "nome");
    // Both names are bound for every kind; the teacher and staff queries use only :Codigo.
    QSqlQuery q =
        m_db.exec(sql, {{QStringLiteral("Codigo"), code}, {QStringLiteral("ano"), schoolYear}});
    if (!q.next())
        return std::nullopt;
    // The class starts empty and is read from the second column only for students, whose query is
    // the only one that returns it.
    DeskPatron patron{kind, code, q.value(0).toString(), {}};
    if (*known == PatronKind::Student)
        patron.turma = school_class::tidy(q.value(1).toString());
    return patron;
}

std::optional<DeskPatron> PatronDirectory::studentByCard(const QString& card,
                                                         const QString& schoolYear) {
    try {
        // Unlike enrolledPatron, the card lookup also requires an active enrolment (status 1) and
        // an active card (ativo 1).
        QSqlQuery q =
            m_db.exec(QStringLiteral("select a.nome, m.cod_turma as turma, m.cod_alu from alu a, "
                                     "alu_carteira ac, matric m where\n"
                                     "m.ano=:ano and m.status=1 and m.especial=0 and "
                                     "m.cod_alu=a.cod_alu and ac.cod_alu=a.cod_alu and "
                                     "ac.carteira=:carteira and ac.ativo=1"),
                      {{QStringLiteral("ano"), schoolYear}, {QStringLiteral("carteira"), card}});
        if (!q.next())
            return std::nullopt;
        // The code comes from the enrolment row and the kind is fixed to Student.
        return DeskPatron{kindCode(PatronKind::Student), q.value(2).toInt(), q.value(0).toString(),
                          school_class::tidy(q.value(1).toString())};
    } catch (const DatabaseError&) {
        // Any database failure, such as a card text the column cannot compare, reads as no student
        // found.
        return std::nullopt;
    }
}

std::optional<QList<PatronEntry>> PatronDirectory::enrolledSearchList(int kind,
                                                                      const QString& schoolYear) {
    const std::optional<PatronKind> known = patronKind(kind);
    if (!known)
        return std::nullopt;
    // Teachers' and staff's names keep their accents; students are listed by their search key.
    const QString byName = m_db.dialect().caseless(QStringLiteral("nome"));
    QString sql;
    switch (*known) {
    case PatronKind::Student:
        // The year's enrolments lead and each student is found by key; walking every student
        // by name instead (SQLite's own choice) reads four times as long.
        sql =
            QStringLiteral(
                "select a.cod_alu as codigo, nome_sem_acento as nome, email, a.status, m.cod_turma "
                "from matric m cross join alu a where m.cod_alu=a.cod_alu and m.ano=:ano and "
                "m.especial=0 order by %1")
                .arg(m_db.dialect().columnSortKey(QStringLiteral("nome_sem_acento")));
        break;
    case PatronKind::Teacher:
        sql = QStringLiteral("select cod_prof as codigo, nome, email, situacao as status, "
                             "funcao as cod_turma from prof order by %1")
                  .arg(byName);
        break;
    case PatronKind::Staff:
        sql = QStringLiteral("select cod_func as codigo, nome, email, situacao as status, "
                             "funcao as cod_turma from func order by %1")
                  .arg(byName);
        break;
    }
    // Each kind's query names its columns codigo, nome, email, status and cod_turma in that order,
    // so one loop reads them all. Only a student's class is tidied; a function is kept as stored.
    QList<PatronEntry> patrons;
    QSqlQuery q = m_db.exec(sql, {{QStringLiteral("ano"), schoolYear}});
    while (q.next()) {
        const QString classOrFunction = q.value(4).toString();
        patrons.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                        q.value(3),
                        *known == PatronKind::Student ? school_class::tidy(classOrFunction)
                                                      : classOrFunction});
    }
    return patrons;
}

QByteArray PatronDirectory::studentPhoto(int codAlu) {
    // The school's `esc` row must have fotos_db set to 1; otherwise the photo column is not read
    // at all.
    if (!m_db.exec(QStringLiteral("select fotos_db from esc where fotos_db=1")).next())
        return {};
    // No row or a null photo gives an invalid value, whose byte array is empty.
    return m_db
        .scalar(QStringLiteral("select foto from alu where cod_alu=:cod_alu and foto is not null"),
                {{QStringLiteral("cod_alu"), codAlu}})
        .toByteArray();
}

std::optional<QString> PatronDirectory::patronName(int kind, int code) {
    const std::optional<PatronKind> known = patronKind(kind);
    if (!known)
        return std::nullopt;
    // No enrolment join, so students of any year are found.
    QSqlQuery q = m_db.exec(patronColumnSql(*known, "nome"), {{QStringLiteral("Codigo"), code}});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

std::optional<QList<PatronChoice>> PatronDirectory::everyPatronByName(int kind) {
    const std::optional<PatronKind> known = patronKind(kind);
    if (!known)
        return std::nullopt;
    // Teachers' and staff's names keep their accents; students are listed by their search key.
    const QString byName = m_db.dialect().caseless(QStringLiteral("nome"));
    QString sql;
    switch (*known) {
    case PatronKind::Student:
        sql = QStringLiteral(
            "select cod_alu as codigo, nome_sem_acento as nome from alu order by nome");
        break;
    case PatronKind::Teacher:
        sql = QStringLiteral("select cod_prof as codigo, nome from prof order by %1").arg(byName);
        break;
    case PatronKind::Staff:
        sql = QStringLiteral("select cod_func as codigo, nome from func order by %1").arg(byName);
        break;
    }
    QList<PatronChoice> patrons;
    // Run without parameters, since none of the three queries has a placeholder.
    QSqlQuery q = m_db.exec(sql);
    while (q.next())
        patrons.append({q.value(0).toInt(), q.value(1).toString()});
    return patrons;
}

QString PatronDirectory::patronEmail(int kind, int code) {
    const std::optional<PatronKind> known = patronKind(kind);
    if (!known)
        return {};
    // A null e-mail or no row gives an empty string.
    return m_db.scalar(patronColumnSql(*known, "email"), {{QStringLiteral("Codigo"), code}})
        .toString();
}

} // namespace nuvo
