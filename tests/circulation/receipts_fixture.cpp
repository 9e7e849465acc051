/*
 * Sets up shared data for the receipt tests. It loads fixture files from the fixtures directory
 * and extends the loan desk fixture's database and session with institution, guardian and app
 * settings. It also stores receipt ini values and offers a canned set of transactions plus readers
 * for what a test produced. SetUp runs after the base SetUp and stops if that one skipped or
 * failed. TearDown drops an index before handing over to the base. printed() returns whatever the
 * receipt port file holds, or empty when nothing was written.
 */
#include "receipts_fixture.h"

#include <QFile>
#include <QSqlQuery>

namespace nuvo::test {

QByteArray fixtureBytes(const QString& name) {
    // The directory comes from a compile-time macro that is joined to "/" as a string literal.
    QFile file(QStringLiteral(NUVO_FIXTURES_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ReceiptsFixture::SetUp() {
    LoanDeskFixture::SetUp();
    // Stops here so nothing is inserted into a database the base fixture did not finish building.
    if (IsSkipped() || HasFatalFailure())
        return;
    // Adds unfinedCopy first, since visit() returns a loan row for that copy.
    addCopy(unfinedCopy, senhora, 2, freeShelf);
    m_db->execute("update bib set EmpresaNome = 'ESCOLA SÃO JOSÉ', biblioteca = 'BIBLIOTECA "
                  "CENTRAL', google = 1, notifica_app = 1 where cod_bib = 1");
    m_db->execute("update param set unidade_app = 'U1', dominio_app = 'escola.app'");
    m_db->execute("insert into resp (cod_resp, nome) values (77, 'MARIA LÚCIA'), "
                  "(78, 'JOÃO'), (79, 'PEDRO')");
    m_db->execute("insert into alu_resp (cod_alu, cod_resp, vinculo, agenda) values "
                  "(501, 77, 'MÃE', 1), (501, 78, 'PAI', 0), (502, 79, 'PAI', 1)");

    Session& s = session();
    s.institution_name = "ESCOLA SÃO JOSÉ";
    s.library_name = "BIBLIOTECA CENTRAL";
    s.receipt_footer = "Até breve!";
    s.library_profile = libraryProfileRow();
    // Printing goes to port(), which printed() reads back; "sem_recibo" set to "0" lets the desk
    // print.
    s.setIniValue("config", "recibo_porta", port());
    s.setIniValue("config", "sem_recibo", "0");
    s.setIniValue("config", "recibo_corte", "#29#86#1");
}

void ReceiptsFixture::TearDown() {
    // The shared server keeps its indexes from one test to the next.
    if (m_db)
        m_db->tryExecute("drop index if exists ux_job_conta");
    // The base TearDown runs last, after the index has been dropped.
    LoanDeskFixture::TearDown();
}

QByteArray ReceiptsFixture::printed() const {
    QFile file(port());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns one visit by patron 501: two receipt copies, fines applying, two new loans, and four
// current loans that are renewed, returned with a fine, kept, and returned late without a fine.
ConfirmedTransactions ReceiptsFixture::visit() const {
    ConfirmedTransactions done;
    done.CodigoTipoUsuario = 1;
    done.patronCode = "501";
    done.patronLabel = "ANA LÚCIA - 6A";
    done.receiptCopies = 2;
    done.finesApply = true;
    done.newLoans = {
        {1011, "IRACEMA", "V.1", QDate(2024, 3, 20), "BC", 7, false},
        {1021, "O CORTIÇO", "V.1", today(), "BC", 8, true},
    };

    CurrentLoanRow renewed;
    renewed.renov = true;
    renewed.CodigoTombo = 1031;
    renewed.Titulo = "MEMÓRIAS PÓSTUMAS";
    renewed.DataPrevista = QDate(2024, 3, 20);
    renewed.DataRenovacao = today();
    renewed.DiasDeAtraso = 0;

    CurrentLoanRow fined;
    fined.devol = true;
    fined.CodigoTombo = 1001;
    fined.Titulo = "DOM CASMURRO";
    fined.DataPrevista = QDate(2024, 3, 8);
    fined.DataDevolucao = today();
    fined.DiasDeAtraso = 3;
    fined.ValorMulta = 1.5;

    // Starts as a copy of the fined row so it keeps the same return flag and dates, then differs
    // in copy, title, two days late and a zero fine.
    CurrentLoanRow unfined = fined;
    unfined.CodigoTombo = unfinedCopy;
    unfined.Titulo = "SENHORA";
    unfined.DiasDeAtraso = 2;
    unfined.ValorMulta = 0;

    CurrentLoanRow kept;
    kept.CodigoTombo = 1002;
    kept.Titulo = "DOM CASMURRO";
    kept.DataPrevista = QDate(2024, 3, 25);

    done.currentLoans = {renewed, fined, kept, unfined};
    return done;
}

// Each row reads "cod_alu/funcao", sorted by cod_alu; rows that share a cod_alu have no set order.
QStringList ReceiptsFixture::queuedNotices() {
    QStringList rows;
    QSqlQuery q = m_db->exec("select cod_alu, funcao from job order by cod_alu");
    while (q.next())
        rows << q.value(0).toString() + "/" + q.value(1).toString();
    return rows;
}

} // namespace nuvo::test
