#pragma once

#include "circulation/loan_rows.h"
#include "loan_desk_fixture.h"

#include <QByteArray>
#include <QString>

namespace nuvo::test {

// The bytes of a file under tests/fixtures.
QByteArray fixtureBytes(const QString& name);

// The loan desk's library with the receipts switched on: e-mail and app notices enabled, the
// workstation printing raw receipts into a file, and a visit of ANA LÚCIA (student 501, class 6A)
// to confirm: two new loans (IRACEMA due next week, O CORTIÇO for reading in the library today),
// one renewal (MEMÓRIAS PÓSTUMAS), two returns (DOM CASMURRO 3 days late from the shelf that
// fines, SENHORA 2 days late from the shelf that does not) and one loan left untouched.
class ReceiptsFixture : public LoanDeskFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The copy of SENHORA kept on the shelf without fines.
    static constexpr int unfinedCopy = 1042;

    QString port() const { return tempPath("recibo.txt"); }
    QByteArray printed() const;
    ConfirmedTransactions visit() const;
    // The job rows as "cod_alu/funcao", in account order.
    QStringList queuedNotices();
};

} // namespace nuvo::test
