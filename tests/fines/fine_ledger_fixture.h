#pragma once

#include "circulation/receipts_fixture.h"
#include "fines/fine_ledger.h"

namespace nuvo::test {

// The receipts' library with fines to settle. ANA LÚCIA (student 501) owes three fines, in loan
// order: DOM CASMURRO 1001 (R$ 1,50, due 08/03), IRACEMA 1011 (three days at R$ 0,10, stored as
// the binary sum 0.30000000000000004 where the database keeps money so) and O CORTIÇO 1021
// (R$ 2,00, due 11/03), all returned today; a fine she already paid and BRUNO's (502) fine are
// not hers to settle now. JOSE DA PORTARIA (staff 30) owes R$ 1,00.
class FineLedgerFixture : public ReceiptsFixture {
protected:
    void SetUp() override;

    // Loan numbers of ANA LÚCIA's open fines.
    int m_domCasmurro = 0;
    int m_iracema = 0;
    int m_cortico = 0;
    int m_paidLoan = 0;
    int m_othersFine = 0;
    int m_staffFine = 0;

    // A ledger with ANA LÚCIA's fines loaded.
    std::unique_ptr<FineLedger> anaLucia(Session& on);
    std::unique_ptr<FineLedger> anaLucia() { return anaLucia(session()); }

    // The fine columns of a loan as "ValorPago|ValorDesconto|DataPagamento|UMulta|meio_pag|
    // Observacao", money in cents and NULL for nulls.
    QString fineColumns(int codigoRetirada);
};

} // namespace nuvo::test
