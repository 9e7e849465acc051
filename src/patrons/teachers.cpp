/*
 * Serves the teachers window from `prof`, in the same shape as staff and students, but list and
 * search can be narrowed to active teachers (situacao=1). Saving and deleting return nothing while
 * the session's patron_editing flag is off. An edit is written only over the row as read and is
 * logged with logSchoolEvent in the same transaction. A new teacher gets a code from the database
 * and no log entry. Deletion is refused for any teacher who has a row in `bib_retirada`. Database
 * errors during deletion are shown as a refusal instead of being thrown.
 */
#include "patrons/teachers.h"

#include "core/session.h"
#include "patrons/patron_kind.h"
#include "shell/activity_log.h"

namespace nuvo {

namespace {

const QString table = QStringLiteral("prof");
const QString key = QStringLiteral("cod_prof");
// Start of both refusal messages; the line break comes before the reason.
const QString refused = QStringLiteral("Professor não pode ser excluído\r");

} // namespace

// situacao is edited here, and it is the column the activeOnly filter tests.
const QStringList& Teachers::columns() {
    static const QStringList list{
        QStringLiteral("nome"),        QStringLiteral("endereco"), QStringLiteral("bairro"),
        QStringLiteral("complemento"), QStringLiteral("cidade"),   QStringLiteral("estado"),
        QStringLiteral("cep"),         QStringLiteral("fone1"),    QStringLiteral("fone2"),
        QStringLiteral("fone3"),       QStringLiteral("fone4"),    QStringLiteral("email"),
        QStringLiteral("situacao"),
    };
    return list;
}

// Conditions are joined with "and". For example, a name search with activeOnly gives "where nome
// like :param and situacao=1". The list reads `area`, which is not among the edited columns.
QList<TeacherRow> Teachers::rows(const QString& condition, const Params& params, bool activeOnly) {
    QStringList where;
    if (!condition.isEmpty())
        where << condition;
    if (activeOnly)
        where << QStringLiteral("situacao=1");
    QString sql = QStringLiteral("select cod_prof, nome, fone1, fone2, area from prof");
    if (!where.isEmpty())
        sql += QStringLiteral("\nwhere ") + where.join(QStringLiteral("\nand "));
    sql += QStringLiteral("\norder by nome, cod_prof");
    QList<TeacherRow> found;
    QSqlQuery q = m_session.BASE.exec(sql, params);
    while (q.next())
        found << TeacherRow{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString(), q.value(4).toString()};
    return found;
}

QList<TeacherRow> Teachers::list(bool activeOnly) {
    return rows({}, {}, activeOnly);
}

// Unlike staff and students, empty text is not refused here. In Name mode "" becomes like "%%" and
// lists every teacher; in Code mode it goes to searchCode, which refuses it with a message.
std::optional<QList<TeacherRow>> Teachers::search(TeacherSearch mode, const QString& text,
                                                  bool activeOnly) {
    if (mode == TeacherSearch::Name)
        return rows(QStringLiteral("nome like :param"),
                    {{QStringLiteral("param"), QLatin1Char('%') + text + QLatin1Char('%')}},
                    activeOnly);
    const std::optional<int> code = patron_rows::searchCode(m_session.prompter(), text);
    if (!code)
        return std::nullopt;
    return rows(QStringLiteral("cod_prof = :param"), {{QStringLiteral("param"), *code}},
                activeOnly);
}

std::optional<PatronValues> Teachers::read(int cod_prof) {
    return patron_rows::read(m_session.BASE, table, key, cod_prof, columns());
}

std::optional<int> Teachers::save(const PatronValues& teacher,
                                  const std::optional<PatronValues>& stored) {
    if (!m_session.patron_editing)
        return std::nullopt;
    // The name is kept untrimmed, both for storing and for the log entry.
    const QString nome = teacher.value(QStringLiteral("nome")).toString();
    if (nome.trimmed().isEmpty()) {
        m_session.prompter().show(QStringLiteral("O Nome não pode ser em branco!"));
        return std::nullopt;
    }
    Database& db = m_session.BASE;
    if (!stored)
        return patron_rows::insertNumbered(db, table, key, columns(), teacher);
    const int code = stored->value(key).toInt();
    // The update and the log entry share this transaction, and commit is reached only after both
    // have run.
    Transaction transaction(db);
    if (!patron_rows::updateAsRead(db, table, key, code, columns(), teacher, *stored)) {
        // The update wrote nothing, so this commit only ends the transaction before the message.
        transaction.commit();
        m_session.prompter().show(
            QStringLiteral("Este professor foi alterado ou excluído em outra estação.\rFeche a "
                           "janela e abra-o de novo para ver o que está gravado."),
            QStringLiteral("Alerta"), MessageIcon::Warning);
        return std::nullopt;
    }
    logSchoolEvent(m_session, 3, nome);
    transaction.commit();
    return code;
}

// Refused without a message while patron_editing is off.
bool Teachers::remove(int cod_prof) {
    if (!m_session.patron_editing)
        return false;
    Database& db = m_session.BASE;
    const Params params{{QStringLiteral("cod_prof"), cod_prof},
                        {QStringLiteral("kind"), kindCode(PatronKind::Teacher)}};
    // Any DatabaseError from the delete, the count or a commit is shown after the refusal text and
    // gives false. The staff and students removals let such errors through instead.
    try {
        Transaction transaction(db);
        // Loans keep the borrower's code: a teacher they name stays, so that the history, the
        // fines and the copies still out keep their borrower.
        const int deleted = db.execute(
            QStringLiteral("delete from prof where cod_prof=:cod_prof and not exists (select 1 "
                           "from bib_retirada r where r.CodigoTipoUsuario = :kind and "
                           "r.CodigoUsuario = :cod_prof)"),
            params);
        if (deleted > 0) {
            transaction.commit();
            return true;
        }
        // Counts every loan row for this teacher, returned or not. A count of 0 after nothing was
        // deleted means there is no such teacher, which returns false without a message. For
        // example, 2 loans give "Há 2 empréstimo(s) registrado(s) em seu nome."
        const int loans = db.scalar(QStringLiteral("select count(*) from bib_retirada where "
                                                   "CodigoTipoUsuario = :kind and CodigoUsuario = "
                                                   ":cod_prof"),
                                    params)
                              .toInt();
        transaction.commit();
        if (loans > 0)
            m_session.prompter().show(
                refused +
                    QStringLiteral("Há %1 empréstimo(s) registrado(s) em seu nome.").arg(loans),
                QStringLiteral("Alerta"), MessageIcon::Warning);
        return false;
    } catch (const DatabaseError& e) {
        m_session.prompter().show(refused + e.text(), QStringLiteral("Alerta"),
                                  MessageIcon::Warning);
        return false;
    }
}

} // namespace nuvo
