/*
 * Builds on the receipts fixture by adding returned loans with fines for the ledger tests. It then
 * marks one of them as paid earlier by another operator. `anaLucia` opens a `FineLedger` on a
 * session and loads patron 501 of kind 1. `fineColumns` reads one loan's fine columns back as a
 * single comparable string.
 */
#include "fine_ledger_fixture.h"

#include "data/dialect.h"

#include <QSqlQuery>
#include <cmath>

namespace nuvo::test {

void FineLedgerFixture::SetUp() {
    ReceiptsFixture::SetUp();
    // A skipped or already failed base setup leaves the data alone rather than stacking further
    // errors.
    if (IsSkipped() || HasFatalFailure())
        return;
    m_db->execute("update bib_titulo set Titulo = 'O CORTIÇO' where CodigoTitulo = 102");
    m_domCasmurro = lendReturned(1001, 1, studentFined, {2024, 3, 1}, today(), 0, 1.5);
    // Written as `3 * 0.1` so the stored double is the binary sum 0.30000000000000004 rather than
    // 0.3.
    m_iracema = lendReturned(1011, 1, studentFined, {2024, 3, 4}, today(), 0, 3 * 0.1);
    m_cortico = lendReturned(1021, 1, studentFined, {2024, 3, 4}, today(), 0, 2.0);
    m_paidLoan = lendReturned(1031, 1, studentFined, {2024, 2, 1}, {2024, 2, 20}, 0, 1.0);
    // Marks this loan as paid (1, on 20/02, by "ANTIGA") so it no longer counts as an open fine.
    m_db->execute("update bib_retirada set ValorPago = 1, DataPagamento = :d, UMulta = 'ANTIGA' "
                  "where CodigoRetirada = :k",
                  {{"d", QDate(2024, 2, 20)}, {"k", m_paidLoan}});
    m_othersFine = lendReturned(1041, 1, studentUnfined, {2024, 3, 1}, today(), 0, 0.5);
    m_staffFine = lendReturned(1002, 3, staff, {2024, 3, 1}, today(), 0, 1.0);
}

std::unique_ptr<FineLedger> FineLedgerFixture::anaLucia(Session& on) {
    auto ledger = std::make_unique<FineLedger>(on);
    // `EXPECT` rather than `ASSERT`, because `ASSERT_*` only works in functions returning void;
    // the ledger is returned even if the search fails.
    EXPECT_EQ(ledger->search(1, "501"), FineSearch::Found);
    return ledger;
}

QString FineLedgerFixture::fineColumns(int codigoRetirada) {
    QSqlQuery q = m_db->exec("select ValorPago, ValorDesconto, DataPagamento, UMulta, meio_pag, "
                             "Observacao from bib_retirada where CodigoRetirada = :k",
                             {{"k", codigoRetirada}});
    // A missing loan yields "no row", which then fails any comparison with expected columns.
    if (!q.next())
        return "no row";
    const auto text = [&q](int column) {
        return q.value(column).isNull() ? QString("NULL") : q.value(column).toString();
    };
    // Money is rounded to cents, so 0.30000000000000004 * 100 gives 30 and 1.5 gives 150.
    return QStringList{QString::number(std::llround(q.value(0).toDouble() * 100)),
                       QString::number(std::llround(q.value(1).toDouble() * 100)),
                       q.value(2).isNull() ? QString("NULL")
                                           : asDate(q.value(2)).toString("dd/MM/yyyy"),
                       text(3),
                       text(4),
                       text(5)}
        .join("|");
}

} // namespace nuvo::test
