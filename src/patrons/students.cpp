/*
 * Serves the students window from `alu`, and takes each student's class from the enrolments in
 * `matric`. The list and the searches share rows(), which builds one of two queries, depending on
 * whether only the session's school year counts. Saving and deleting return false without a
 * message while the session's patron_editing flag is off. A new student keeps the code typed and
 * is inserted only while that code is free. An edited one is written only over the row as read,
 * and both cases store the name's search key. Deletion refuses debtors and removes the student's
 * enrolments in the same transaction.
 */
#include "patrons/students.h"

#include "common/text_routines.h"
#include "core/session.h"
#include "patrons/patron_debts.h"

namespace nuvo {

namespace {

const QString table = QStringLiteral("alu");
const QString key = QStringLiteral("cod_alu");

} // namespace

// When a new student is inserted, empty text or empty bytes in any of these columns, the photo
// included, go in as null.
const QStringList& Students::columns() {
    static const QStringList list{
        QStringLiteral("nome"),  QStringLiteral("fone1"), QStringLiteral("fone2"),
        QStringLiteral("fone3"), QStringLiteral("email"), QStringLiteral("foto"),
    };
    return list;
}

// This is the key the roll import also computes, from the trimmed name through NormalizeText. A
// student added by either path is found by the same name searches.
QString Students::searchKey(const QString& nome) {
    return NormalizeText(nome.trimmed());
}

QList<StudentRow> Students::rows(const QString& condition, const Params& params,
                                 bool currentYearOnly) {
    QString sql;
    Params bound = params;
    // The condition is added with "and" here but with "where" in the other branch, so callers pass
    // a bare condition. Because both joined tables have cod_alu, callers must write it as
    // alu.cod_alu.
    if (currentYearOnly) {
        sql = QStringLiteral("select alu.cod_alu, nome, fone1, fone2, fone3, fone4, passivo, "
                             "m.cod_turma turma\nfrom alu, matric m\nwhere alu.cod_alu=m.cod_alu "
                             "and m.ano=:ano and m.especial=0\n");
        if (!condition.isEmpty())
            sql += QStringLiteral("and ") + condition + QLatin1Char('\n');
        bound.insert(QStringLiteral("ano"), m_session.school_year);
    } else {
        // One class per student, the same every time: the latest year's regular enrolment.
        sql = QStringLiteral("select cod_alu, nome, fone1, fone2, fone3, fone4, passivo,\n"
                             "(select cod_turma from matric m where m.especial=0 and "
                             "m.cod_alu=alu.cod_alu order by m.ano desc, m.data_matric desc, "
                             "m.cod_matric desc limit 1) turma\nfrom alu\n");
        // Without the year filter every student is listed. A student with no regular enrolment
        // gets a null class, which reads as an empty string.
        if (!condition.isEmpty())
            sql += QStringLiteral("where ") + condition + QLatin1Char('\n');
    }
    // Code is qualified with "alu." because the year query joins matric, which also has cod_alu.
    sql += QStringLiteral("order by nome, alu.cod_alu");
    QList<StudentRow> found;
    QSqlQuery q = m_session.BASE.exec(sql, bound);
    while (q.next())
        found << StudentRow{q.value(0).toInt(),    q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                            q.value(7).toString()};
    return found;
}

QList<StudentRow> Students::list(bool currentYearOnly) {
    return rows({}, {}, currentYearOnly);
}

// The typed text goes through the same NormalizeText as the stored key. Name matches it at the
// start of the key, and NameOrSurname matches it anywhere. Code mode leaves the message for bad
// text to searchCode.
std::optional<QList<StudentRow>> Students::search(StudentSearch mode, const QString& text,
                                                  bool currentYearOnly) {
    if (text.isEmpty()) {
        m_session.prompter().show(QStringLiteral("Campo para Pesquisa em Branco!"),
                                  QStringLiteral("Alerta!"), MessageIcon::Warning);
        return std::nullopt;
    }
    switch (mode) {
    case StudentSearch::Code: {
        const std::optional<int> code = patron_rows::searchCode(m_session.prompter(), text);
        if (!code)
            return std::nullopt;
        return rows(QStringLiteral("alu.cod_alu = :param"), {{QStringLiteral("param"), *code}},
                    currentYearOnly);
    }
    case StudentSearch::Name:
        return rows(QStringLiteral("nome_sem_acento like :param"),
                    {{QStringLiteral("param"), NormalizeText(text) + QLatin1Char('%')}},
                    currentYearOnly);
    case StudentSearch::NameOrSurname:
        return rows(
            QStringLiteral("nome_sem_acento like :param"),
            {{QStringLiteral("param"), QLatin1Char('%') + NormalizeText(text) + QLatin1Char('%')}},
            currentYearOnly);
    }
    // Reached only for a mode value outside StudentSearch.
    return std::nullopt;
}

std::optional<PatronValues> Students::read(int cod_alu) {
    return patron_rows::read(m_session.BASE, table, key, cod_alu, columns());
}

bool Students::save(const PatronValues& student, const std::optional<PatronValues>& stored) {
    if (!m_session.patron_editing)
        return false;
    Database& db = m_session.BASE;
    // For both a new student and an edit, the code is taken from the edited values rather than
    // from `stored`.
    const int code = student.value(key).toInt();
    PatronValues values = student;
    // The name is trimmed before it is stored and before its key is built, so "  Ana " is stored
    // as "Ana".
    values.insert(QStringLiteral("nome"),
                  student.value(QStringLiteral("nome")).toString().trimmed());
    const QString nameKey = searchKey(values.value(QStringLiteral("nome")).toString());

    if (stored) {
        // The search key is passed as a derived column: it is written along with the edit but not
        // compared, since it follows from the name.
        if (!patron_rows::updateAsRead(db, table, key, code, columns(), values, *stored,
                                       {{QStringLiteral("nome_sem_acento"), nameKey}})) {
            m_session.prompter().show(
                QStringLiteral("Este aluno foi alterado ou excluído em outra estação.\rFeche a "
                               "janela e abra-o de novo para ver o que está gravado."),
                QStringLiteral("Alerta"), MessageIcon::Warning);
            return false;
        }
        return true;
    }

    // Shown both when the conditional insert adds nothing and when the database reports a
    // unique-key violation.
    const QString taken =
        QStringLiteral("Já existe um aluno com o código %1.\rNada foi gravado.").arg(code);
    Params params{{QStringLiteral("cod_alu"), code}, {QStringLiteral("existing"), code}};
    QStringList written = columns();
    written << QStringLiteral("nome_sem_acento");
    values.insert(QStringLiteral("nome_sem_acento"), nameKey);
    QStringList holders;
    // Columns and their ":column" placeholders are built in the same order, for example "nome, …,
    // nome_sem_acento" with ":nome, …, :nome_sem_acento". Each value goes through
    // patron_rows::stored, so empty text becomes null.
    for (const QString& column : written) {
        holders << QLatin1Char(':') + column;
        params.insert(column, patron_rows::stored(values.value(column)));
    }
    int added = 0;
    // A row found by the not-exists check and a unique-key violation both leave `added` at 0 and
    // lead to the same message. Any other database error is rethrown to the caller.
    try {
        // Conditional: a code another desk stored first is never overwritten.
        added = db.execute(
            QStringLiteral("insert into alu (cod_alu, %1) select :cod_alu, %2 "
                           "where not exists (select 1 from alu where cod_alu = "
                           ":existing)")
                .arg(written.join(QStringLiteral(", ")), holders.join(QStringLiteral(", "))),
            params);
    } catch (const DatabaseError& e) {
        if (!e.isUniqueViolation())
            throw;
    }
    if (added == 0) {
        m_session.prompter().show(taken, QStringLiteral("Alerta"), MessageIcon::Warning);
        return false;
    }
    return true;
}

bool Students::remove(int cod_alu) {
    if (!m_session.patron_editing)
        return false;
    Database& db = m_session.BASE;
    const Params params{{QStringLiteral("cod_alu"), cod_alu},
                        {QStringLiteral("kind"), kindCode(PatronKind::Student)}};
    // The guarded delete, the debt lookup and the enrolment delete all run in this one
    // transaction, so the student and their enrolments go together or not at all.
    Transaction transaction(db);
    // A borrower with a copy still out or a fine unpaid stays: the desk must be able to take the
    // copy back and the fines window to settle the fine.
    const int deleted = db.execute(
        QStringLiteral("delete from alu where cod_alu=:cod_alu and ") +
            PatronDebts::owesNothing(QStringLiteral(":kind"), QStringLiteral(":cod_alu")),
        params);
    // Nothing was deleted either because of a debt or because there is no such student. Only a
    // debt brings a message.
    if (deleted == 0) {
        const PatronDebts debts = PatronDebts::of(db, PatronKind::Student, cod_alu);
        transaction.commit();
        if (debts.any())
            m_session.prompter().show(QStringLiteral("Este aluno não pode ser excluído: tem ") +
                                          debts.text() + QLatin1Char('.'),
                                      QStringLiteral("Alerta"), MessageIcon::Warning);
        return false;
    }
    // Enrolments are deleted only after the student's own delete succeeded, so a refused student
    // keeps them.
    db.execute(QStringLiteral("delete from matric where cod_alu=:cod_alu"), params);
    transaction.commit();
    return true;
}

} // namespace nuvo
