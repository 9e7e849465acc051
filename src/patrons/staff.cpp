/*
 * Serves the staff window from the `func` table. The list and both searches go through rows(),
 * which adds an optional condition and orders by name and then by code, so members with the same
 * name keep a stable order. Reading and saving hand the table, the key and the fixed column list
 * to patron_rows. A new member gets a code from the database, and an edited one is written only
 * over the row as it was read. Deletion runs in one transaction in which the delete itself carries
 * the no-debts condition.
 */
#include "patrons/staff.h"

#include "core/session.h"
#include "patrons/patron_debts.h"

namespace nuvo {

namespace {

const QString table = QStringLiteral("func");
const QString key = QStringLiteral("cod_func");

} // namespace

// This fixed list is what read() fetches and what save() writes and compares. A column added here
// is read, stored and checked at once.
const QStringList& Staff::columns() {
    static const QStringList list{
        QStringLiteral("nome"),        QStringLiteral("endereco"), QStringLiteral("bairro"),
        QStringLiteral("complemento"), QStringLiteral("cidade"),   QStringLiteral("estado"),
        QStringLiteral("cep"),         QStringLiteral("fone1"),    QStringLiteral("fone2"),
        QStringLiteral("email"),       QStringLiteral("funcao"),
    };
    return list;
}

// `condition` is SQL text placed after "where", and its values must come only through `params`. An
// empty condition lists every row. The select's column order matches StaffRow's field order, which
// the reads by index depend on.
QList<StaffRow> Staff::rows(const QString& condition, const Params& params) {
    QString sql = QStringLiteral("select cod_func, nome, fone1, fone2, funcao from func");
    if (!condition.isEmpty())
        sql += QStringLiteral(" where ") + condition;
    sql += QStringLiteral(" order by nome, cod_func");
    QList<StaffRow> found;
    QSqlQuery q = m_session.BASE.exec(sql, params);
    while (q.next())
        found << StaffRow{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                          q.value(3).toString(), q.value(4).toString()};
    return found;
}

QList<StaffRow> Staff::list() {
    return rows({}, {});
}

// Name mode puts "%" on both sides of the text, so "ana" also finds "Mariana". Code mode hands the
// text to searchCode, which shows its own message for text that is not a usable code.
std::optional<QList<StaffRow>> Staff::search(StaffSearch mode, const QString& text) {
    if (text.isEmpty()) {
        m_session.prompter().show(QStringLiteral("Campo para Pesquisa em branco!"));
        return std::nullopt;
    }
    if (mode == StaffSearch::Name)
        return rows(QStringLiteral("nome like :param"),
                    {{QStringLiteral("param"), QLatin1Char('%') + text + QLatin1Char('%')}});
    const std::optional<int> code = patron_rows::searchCode(m_session.prompter(), text);
    if (!code)
        return std::nullopt;
    return rows(QStringLiteral("cod_func = :param"), {{QStringLiteral("param"), *code}});
}

std::optional<PatronValues> Staff::read(int cod_func) {
    return patron_rows::read(m_session.BASE, table, key, cod_func, columns());
}

std::optional<int> Staff::save(const PatronValues& member,
                               const std::optional<PatronValues>& stored) {
    // Only the name is required. A name of blanks alone counts as empty, but a name that passes is
    // stored as typed, without trimming.
    if (member.value(QStringLiteral("nome")).toString().trimmed().isEmpty()) {
        m_session.prompter().show(QStringLiteral("O Nome não pode ser em branco!"));
        return std::nullopt;
    }
    Database& db = m_session.BASE;
    if (!stored)
        return patron_rows::insertNumbered(db, table, key, columns(), member);
    // The code comes from the row as read, not from the edited values, so an edit always targets
    // the row the dialog opened.
    const int code = stored->value(key).toInt();
    if (patron_rows::updateAsRead(db, table, key, code, columns(), member, *stored))
        return code;
    m_session.prompter().show(
        QStringLiteral("Este funcionário foi alterado ou excluído em outra estação.\rFeche a "
                       "janela e abra-o de novo para ver o que está gravado."),
        QStringLiteral("Alerta"), MessageIcon::Warning);
    return std::nullopt;
}

bool Staff::remove(int cod_func) {
    Database& db = m_session.BASE;
    const Params params{{QStringLiteral("cod_func"), cod_func},
                        {QStringLiteral("kind"), kindCode(PatronKind::Staff)}};
    // The guarded delete and, when it removes nothing, the debt lookup that explains the refusal
    // share this one transaction.
    Transaction transaction(db);
    // A borrower with a copy still out or a fine unpaid stays: the desk must be able to take the
    // copy back and the fines window to settle the fine.
    const int deleted = db.execute(
        QStringLiteral("delete from func where cod_func=:cod_func and ") +
            PatronDebts::owesNothing(QStringLiteral(":kind"), QStringLiteral(":cod_func")),
        params);
    if (deleted > 0) {
        transaction.commit();
        return true;
    }
    // Nothing was deleted either because the member owes something or because no row has that
    // code. Only the first case gets a message, so removing a member who is already gone returns
    // false silently.
    const PatronDebts debts = PatronDebts::of(db, PatronKind::Staff, cod_func);
    transaction.commit();
    if (debts.any())
        m_session.prompter().show(QStringLiteral("Funcionário não pode ser excluído\rHá ") +
                                      debts.text() + QStringLiteral(" em seu nome."),
                                  QStringLiteral("Alerta"), MessageIcon::Warning);
    return false;
}

} // namespace nuvo
