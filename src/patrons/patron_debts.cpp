/*
 * Counts what a patron still owes from `bib_retirada`: loans without a return date, and fines
 * where payment plus discount falls short of the fine. One condition template serves both the
 * counting query and the not-exists clause that other deletes embed.
 */
#include "patrons/patron_debts.h"

namespace nuvo {

namespace {

// The loans of the patron that still owe something.
const QString owing = QStringLiteral(
    "from bib_retirada r where r.CodigoTipoUsuario = %1 and r.CodigoUsuario = %2 and "
    "(r.DataDevolucao is null or round((r.ValorPago + r.ValorDesconto) * 100) < "
    "round(r.ValorMulta * 100))");

} // namespace

QString PatronDebts::text() const {
    QStringList parts;
    if (openLoans > 0)
        parts << QStringLiteral("%1 empréstimo(s) não devolvido(s)").arg(openLoans);
    if (unpaidFines > 0)
        parts << QStringLiteral("%1 multa(s) não paga(s)").arg(unpaidFines);
    // Empty when nothing is owed.
    return parts.join(QStringLiteral(" e "));
}

PatronDebts PatronDebts::of(Database& db, PatronKind kind, int code) {
    // Money is compared in whole cents after rounding: 2.00 paid plus 0.50 discount against a 2.50
    // fine gives 250 < 250, so the fine is settled. coalesce turns the sums over no rows into 0.
    QSqlQuery q = db.exec(
        QStringLiteral("select coalesce(sum(case when r.DataDevolucao is null then 1 else 0 end), "
                       "0), coalesce(sum(case when round((r.ValorPago + r.ValorDesconto) * 100) < "
                       "round(r.ValorMulta * 100) then 1 else 0 end), 0) ") +
            owing.arg(QStringLiteral(":kind"), QStringLiteral(":code")),
        {{QStringLiteral("kind"), kindCode(kind)}, {QStringLiteral("code"), code}});
    PatronDebts debts;
    if (q.next()) {
        debts.openLoans = q.value(0).toInt();
        debts.unpaidFines = q.value(1).toInt();
    }
    return debts;
}

QString PatronDebts::owesNothing(const QString& kindPlaceholder, const QString& codePlaceholder) {
    return QStringLiteral("not exists (select 1 ") + owing.arg(kindPlaceholder, codePlaceholder) +
           QLatin1Char(')');
}

} // namespace nuvo
