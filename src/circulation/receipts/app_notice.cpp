/*
 * Builds the library movement notice for a student and queues one copy per app account in the job
 * table. queue first checks three things: the patron is a student, some bib row has
 * notifica_app=1, and the patron code is numeric. text then renders the notice once. accounts
 * turns each login returned by accessQuery into a code and a funcao, and each account gets its own
 * insert.
 */
#include "circulation/receipts/app_notice.h"

#include "core/session.h"
#include "patrons/patron_kind.h"

#include <QStringList>

namespace nuvo {

namespace {

// For example, n=1 with copy 1234 gives "1) 1234 - " followed by the title.
QString numbered(int n, const ReceiptRow& row) {
    return QString::number(n) + QStringLiteral(") ") + QString::number(row.CodigoTombo) +
           QStringLiteral(" - ") + row.Titulo;
}

// The student and every guardian who follows the student's diary, with their app logins: "a"
// or "r", the number, "@" and the school's app domain.
const QString accessQuery = QStringLiteral(
    "with aluno (cod_alu) as (select cast(:cod_alu as integer))\n"
    "select\n"
    "a.cod_alu codigo,\n"
    "p.unidade_app unidade,\n"
    "a.nome,\n"
    "'Estudante' vinculo,\n"
    "'a' || cast(a.cod_alu as varchar(10)) || '@' || coalesce(p.dominio_app, '') email_acesso,\n"
    "a.senha_app senha_inicial\n"
    "from param p, alu a, aluno\n"
    "where\n"
    "a.cod_alu=aluno.cod_alu\n"
    "\n"
    "union all\n"
    "\n"
    "select\n"
    "r.cod_resp codigo,\n"
    "p.unidade_app unidade,\n"
    "r.nome,\n"
    "ar.vinculo,\n"
    "'r' || cast(r.cod_resp as varchar(10)) || '@' || coalesce(p.dominio_app, '') email_acesso,\n"
    "r.senha_app senha_inicial\n"
    "from resp r, param p, alu_resp ar, aluno where\n"
    "r.cod_resp=ar.cod_resp and\n"
    "ar.cod_alu=aluno.cod_alu and\n"
    "ar.agenda=1");

} // namespace

// at < 2 rejects a login with no '@' (-1), and one with fewer than one character between the
// prefix and '@'. For "a501@x", at is 4 and mid(1, 3) is "501". The prefix letter is checked after
// the number, so "x5@x" parses but still gives none.
std::optional<AppNotice::Account> AppNotice::accountOf(const QString& login) {
    const qsizetype at = login.indexOf(QLatin1Char('@'));
    if (at < 2)
        return std::nullopt;
    bool isNumber = false;
    const int codigo = login.mid(1, at - 1).toInt(&isNumber);
    if (!isNumber)
        return std::nullopt;
    if (login.front() == QLatin1Char('a'))
        return Account{codigo, studentAccount};
    if (login.front() == QLatin1Char('r'))
        return Account{codigo, guardianAccount};
    return std::nullopt;
}

QList<AppNotice::Account> AppNotice::accounts(int codAlu) {
    QList<Account> found;
    // Column 4 is email_acesso. A login that accountOf cannot read is skipped without notice.
    QSqlQuery q = m_session.BASE.exec(accessQuery, {{QStringLiteral("cod_alu"), codAlu}});
    while (q.next())
        if (const std::optional<Account> account = accountOf(q.value(4).toString()))
            found.append(*account);
    return found;
}

QString AppNotice::text(const ReceiptContent& content) {
    QStringList lines;
    // The patron label is the first line. Each section below appears only when it has rows.
    lines << content.patronLabel + QLatin1Char('#');
    if (!content.loans.isEmpty()) {
        lines << QStringLiteral("EMPRÉSTIMO(S):#");
        QString rows;
        for (int i = 0; i < content.loans.size(); ++i) {
            const ReceiptRow& row = content.loans[i];
            // Loan entries carry the volume and renewals do not. Each section's rows are
            // concatenated into one element of lines, with "#" between them.
            rows += numbered(i + 1, row) + QLatin1Char(' ') + row.Volume + QLatin1Char('#') +
                    QStringLiteral("* DEVOLVER ATÉ: ") + row.dueDate + QLatin1Char('#');
        }
        lines << rows + QLatin1Char('#');
    }
    if (!content.renewals.isEmpty()) {
        lines << QStringLiteral("RENOVAÇÕES:#");
        QString rows;
        for (int i = 0; i < content.renewals.size(); ++i) {
            const ReceiptRow& row = content.renewals[i];
            rows += numbered(i + 1, row) + QLatin1Char('#') + QStringLiteral("* DEVOLVER ATÉ: ") +
                    row.dueDate + QLatin1Char('#');
        }
        lines << rows + QLatin1Char('#');
    }
    if (!content.returns.isEmpty()) {
        lines << QStringLiteral("DEVOLUÇÕES:#");
        for (int i = 0; i < content.returns.size(); ++i) {
            const ReceiptRow& row = content.returns[i];
            // Returns are added one element per row, and a fine line follows only when the row has
            // one. These lines are therefore separated by receiptLineBreak as well as "#".
            lines << numbered(i + 1, row) + QLatin1Char('#');
            if (row.fine)
                lines << fineText(*row.fine) + QStringLiteral(" #");
        }
    }
    return lines.join(receiptLineBreak());
}

int AppNotice::queue(const ReceiptContent& content) {
    if (!isStudent(content.CodigoTipoUsuario))
        return 0;
    Database& db = m_session.BASE;
    // Any row with notifica_app=1 enables the notices. Without one, nothing is queued and 0 is
    // returned.
    if (!db.exec(QStringLiteral("select * from bib where notifica_app=1")).next())
        return 0;
    bool isNumber = false;
    // A non-numeric patron code queues nothing.
    const int codAlu = content.patronCode.toInt(&isNumber);
    if (!isNumber)
        return 0;
    // The text is built once and the same notice goes to every account.
    const QString notice = text(content);
    int queued = 0;
    for (const Account& account : accounts(codAlu)) {
        try {
            db.execute(QStringLiteral("insert into job (cod_alu, funcao, titulo, texto, tipo) "
                                      "values (:codigo, :funcao, :titulo, :texto, 'BIBLIOTECA')"),
                       {{QStringLiteral("codigo"), account.codigo},
                        {QStringLiteral("funcao"), account.funcao},
                        {QStringLiteral("titulo"), QStringLiteral("MOVIMENTAÇÃO BIBLIOTECA")},
                        {QStringLiteral("texto"), notice}});
            ++queued;
        } catch (const DatabaseError& e) {
            m_session.prompter().show(QStringLiteral("ERRO: ") + e.text());
        }
    }
    return queued;
}

} // namespace nuvo
