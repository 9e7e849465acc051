/*
 * Defines each benchmarked operation as a Probe. Its run() goes through the program's own classes,
 * and its floor() issues the fewest statements with the same database effect, mostly
 * BatchStatements prepared in the constructor so that preparing stays untimed. Constructors look
 * up their rows on the seeded library and throw through expect when none fit. restore() undoes
 * what either side wrote, so the next iteration finds the same rows. benchOperations lists every
 * operation, and each probe is built only when runOperations reaches it.
 */
#include "operations.h"

#include "app/window_wiring.h"
#include "catalogue/authority_lists.h"
#include "catalogue/copies.h"
#include "catalogue/quick_add.h"
#include "catalogue/title_lists.h"
#include "catalogue/title_replication.h"
#include "catalogue/title_search.h"
#include "circulation/loan_desk.h"
#include "circulation/loan_statements.h"
#include "circulation/receipts/desk_receipts.h"
#include "circulation/windows/patron_search_panel.h"
#include "common/text_routines.h"
#include "core/session.h"
#include "data/batch_statement.h"
#include "data/dialect.h"
#include "data/procedures.h"
#include "data/schema_tables.h"
#include "maintenance/duplicate_merge.h"
#include "patrons/enrolments.h"
#include "patrons/student_import.h"
#include "patrons/students.h"
#include "reports/engine/output.h"
#include "reports/generator/example_reports.h"
#include "reports/generator/read_only_data.h"
#include "reports/generator/report_parameters.h"
#include "reports/generator/report_run.h"
#include "reports/generator/report_store.h"
#include "reports/labels/built_in_label_models.h"
#include "reports/labels/label_sheet.h"
#include "reports/listing/collection_listing.h"
#include "reports/statistics/library_statistics.h"
#include "reports/statistics/novelties.h"
#include "seed/large_library.h"
#include "shell/startup.h"
#include "shell/windows/main_window.h"
#include "stocktaking/found_copies.h"
#include "stocktaking/gap_report.h"
#include "stocktaking/stocktaking_import.h"
#include "stocktaking/stocktakings.h"
#include "ui/record_model.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace nuvo::bench {

namespace {

// Bound as :tipo wherever a floor reads or writes the bench patrons' rows; openLoanInTime writes
// the same value 1 into its SQL directly.
constexpr int student = 1;

// Reads every value of every row, as a window filling its grid would.
int drain(QSqlQuery& q) {
    // Fetching each value, not just stepping through rows, makes the floor pay the same per-column
    // cost as the program's grids. The returned row count is what callers check, such as exactly
    // one patron or at least one title.
    int rows = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            q.value(c);
        ++rows;
    }
    return rows;
}

// The ProbeError passes through measure, so runOperations stores the text among that operation's
// errors and moves on to the next operation.
void expect(bool condition, const char* what) {
    if (!condition)
        throw ProbeError(QString::fromUtf8(what));
}

// A desk of the bench's session, opened as the window opens it.
std::unique_ptr<LoanDesk> openedDesk(Session& session) {
    // Probe constructors call this untimed, so every probe except OpenDeskProbe times its step on
    // a desk that is already open.
    auto desk = std::make_unique<LoanDesk>(session);
    desk->open();
    return desk;
}

// The patron is typed as its decimal code; any PatronLoad other than Loaded ends the operation
// with an error.
void loadPatron(LoanDesk& desk, int code) {
    expect(desk.loadPatron(QString::number(code)) == PatronLoad::Loaded,
           "leitor da bancada não encontrado");
}

// Copies the bench may lend: on the shelf, lent normally and waited for by nobody.
QList<int> lendableCopies(Database& db, int count) {
    // Copies come in ascending accession order, so a given seeded library yields the same copies
    // on each run. Reading stops once count copies are collected, and finding fewer throws instead
    // of returning a short list.
    QList<int> copies;
    QSqlQuery q = db.exec(
        QStringLiteral("select e.CodigoTombo from bib_exemplar e where "
                       "e.CodigoSituacaoExemplar = 1 and e.TipoEmprestimo = 1 and not exists "
                       "(select 1 from bib_reserva r where r.CodigoTombo = e.CodigoTombo) "
                       "order by e.CodigoTombo"));
    while (copies.size() < count && q.next())
        copies << q.value(0).toInt();
    expect(copies.size() == count, "exemplares disponíveis insuficientes");
    return copies;
}

// An open loan of a bench patron that is not late and that nobody waits for, skipping `skip`
// such loans.
struct OpenLoan {
    int CodigoRetirada = 0;
    int CodigoTombo = 0;
    QDate due;
};
// Loans are ordered by key, and skip counts matching loans: skip 0 returns the first match, skip 1
// the second. ReturnByScanProbe takes 0 and RenewalProbe takes 1 of the same patron, so the two
// never touch the same loan. A due date on or after the session clock's today is what makes a loan
// in time.
OpenLoan openLoanInTime(Session& session, int patron, int skip) {
    QSqlQuery q = session.BASE.exec(
        QStringLiteral("select r.CodigoRetirada, r.CodigoTombo, r.DataPrevistaDevolucao from "
                       "bib_retirada r where r.CodigoTipoUsuario = 1 and r.CodigoUsuario = :u and "
                       "r.DataDevolucao is null and r.DataPrevistaDevolucao >= :hoje and not "
                       "exists (select 1 from bib_reserva s where s.CodigoTombo = r.CodigoTombo) "
                       "order by r.CodigoRetirada"),
        {{QStringLiteral("u"), patron}, {QStringLiteral("hoje"), session.clock.today()}});
    // Each pass needs a row, so a patron with fewer than skip + 1 matching loans stops the
    // operation.
    for (int i = 0; i <= skip; ++i)
        expect(q.next(), "empréstimo em dia da bancada não encontrado");
    return {q.value(0).toInt(), q.value(1).toInt(), asDate(q.value(2))};
}

// A loan the bench wrote goes away with its audit row, and its copy is back on the shelf.
void removeLoan(Database& db, int codigoRetirada, int codigoTombo) {
    // The audit row is deleted before the loan row it names. The copy goes back to status 1, the
    // status lendableCopies looks for, so the same copy can be lent again in a later iteration.
    const Params key{{QStringLiteral("k"), codigoRetirada}, {QStringLiteral("t"), codigoTombo}};
    db.execute(QStringLiteral("delete from BIB_Emprestimo where CodigoRetirada = :k"), key);
    db.execute(QStringLiteral("delete from bib_retirada where CodigoRetirada = :k"), key);
    db.execute(QStringLiteral("update bib_exemplar set CodigoSituacaoExemplar = 1 where "
                              "CodigoTombo = :t"),
               key);
}

// Returns the index that renewRow expects: a linear search of the loaded patron's current loans,
// throwing when the loan is not listed.
int rowOfLoan(const LoanDesk& desk, int codigoRetirada) {
    const QList<CurrentLoanRow>& loans = desk.currentLoans();
    for (int row = 0; row < loans.size(); ++row)
        if (loans[row].CodigoRetirada == codigoRetirada)
            return row;
    throw ProbeError(QStringLiteral("empréstimo %1 fora da lista do leitor").arg(codigoRetirada));
}

// What the desk shows of a student it loads: name, class and whether the grade fines, the
// reservations, the open loans with their shelves, and the certificates that excuse days late.
class PatronFloor {
public:
    // The four statements are prepared once per owner, and read() only binds and runs them. The
    // patron statement needs a non-special enrolment of the given year, while class and grade are
    // left joins, so a student without a class still gives a row.
    explicit PatronFloor(Database& db)
        : m_patron(db, QStringLiteral(
                           "select a.nome, m.cod_turma, s.AplicaMulta from alu a join matric m "
                           "on m.cod_alu = a.cod_alu left join turma t on t.cod_turma = "
                           "m.cod_turma left join serie s on s.cod_serie = t.cod_serie where "
                           "a.cod_alu = :codigo and m.ano = :ano and m.especial = 0")),
          m_reservations(
              db, QStringLiteral(
                      "select r.CodigoTombo, s.Descricao, r.DataReserva, r.DataLimiteReserva, "
                      "t.Titulo, e.Volume, t.NumeroTitulo from bib_reserva r join bib_exemplar e "
                      "on e.CodigoTombo = r.CodigoTombo join bib_titulo t on t.CodigoTitulo = "
                      "e.CodigoTitulo join bib_situacaoexemplar s on s.CodigoSituacaoExemplar = "
                      "e.CodigoSituacaoExemplar where r.CodigoTipoUsuario = :tipo and "
                      "r.CodigoUsuario = :codigo order by r.DataReserva, r.CodigoReserva")),
          m_loans(db, QStringLiteral(
                          "select t.Titulo, r.DataRetirada, r.DataPrevistaDevolucao, "
                          "r.CodigoTombo, r.CodigoRetirada, r.local, l.Sigla from bib_retirada r "
                          "join bib_titulo t on t.CodigoTitulo = r.CodigoTitulo join bib_exemplar "
                          "e on e.CodigoTombo = r.CodigoTombo left join bib_localizacao l on "
                          "l.CodigoLocalizacao = e.CodigoLocalizacao where r.CodigoTipoUsuario = "
                          ":tipo and r.CodigoUsuario = :codigo and r.DataDevolucao is null order "
                          "by r.CodigoRetirada")),
          m_certificates(db, QStringLiteral("select data_inicial, data_final from Atestado "
                                            "where cod_alu = :codigo")) {}

    // Values follow the placeholders: code and year for the patron, then kind and code. Exactly
    // one patron row is required; the reservations, loans and certificates may be empty and are
    // only drained.
    void read(int code, const QString& year) {
        expect(drain(m_patron.runInOrder({code, year})) == 1, "leitor não encontrado no piso");
        drain(m_reservations.runInOrder({student, code}));
        drain(m_loans.runInOrder({student, code}));
        drain(m_certificates.runInOrder({code}));
    }

private:
    BatchStatement m_patron;
    BatchStatement m_reservations;
    BatchStatement m_loans;
    BatchStatement m_certificates;
};

// Loading a patron at the desk ("Código:" and Enter).
class LoadPatronProbe : public Probe {
public:
    // The desk is opened once, untimed, and each code side loads the patron into it. The floor
    // only reads, so restore has nothing of its to undo.
    LoadPatronProbe(BenchContext& c, int patron)
        : m_session(c.session), m_patron(patron), m_desk(openedDesk(c.session)),
          m_floor(c.session.BASE) {}

    void run() override { loadPatron(*m_desk, m_patron); }
    void floor() override { m_floor.read(m_patron, m_session.school_year); }
    // Cancelling after each code side means every timed load starts from an empty desk.
    void restore(Side side) override {
        if (side == Side::Code)
            m_desk->cancel();
    }

private:
    Session& m_session;
    int m_patron;
    std::unique_ptr<LoanDesk> m_desk;
    PatronFloor m_floor;
};

// Lending one copy to a loaded patron ("Registro:" and Enter); each iteration lends another
// copy, and "Cancelar Transações" (untimed) gives it back.
class CheckoutProbe : public Probe {
public:
    // The 64 lendable copies are fixed at construction and used in rotation. m_term is read from
    // the opened desk's term, so the floor writes the same CodigoPrazo the desk would.
    explicit CheckoutProbe(BenchContext& c)
        : m_session(c.session), m_db(c.session.BASE), m_desk(openedDesk(c.session)),
          m_copies(lendableCopies(m_db, 64)),
          m_copy(m_db, QStringLiteral("select e.CodigoTitulo, e.CodigoExemplar, "
                                      "e.TipoEmprestimo, e.CodigoSituacaoExemplar, e.madic, "
                                      "e.Volume, t.Titulo, t.CodigoArea, l.Sigla from "
                                      "bib_exemplar e join bib_titulo t on t.CodigoTitulo = "
                                      "e.CodigoTitulo left join bib_localizacao l on "
                                      "l.CodigoLocalizacao = e.CodigoLocalizacao where "
                                      "e.CodigoTombo = :tombo")),
          m_limits(m_db,
                   QStringLiteral("select r.CodigoPrazo, r.DataPrevistaDevolucao, "
                                  "r.DataDevolucao, t.CodigoArea from bib_retirada r join "
                                  "bib_titulo t on t.CodigoTitulo = r.CodigoTitulo where "
                                  "r.CodigoTipoUsuario = :tipo and r.CodigoUsuario = :codigo "
                                  "and (r.DataDevolucao is null or (round(r.ValorMulta * 100) > "
                                  "0 and round((r.ValorPago + r.ValorDesconto) * 100) = 0))")),
          m_queue(m_db, QStringLiteral("select CodigoTipoUsuario, CodigoUsuario from bib_reserva "
                                       "where CodigoTombo = :tombo order by DataReserva, "
                                       "CodigoReserva")),
          m_take(m_db, QStringLiteral("update bib_exemplar set CodigoSituacaoExemplar = 2 where "
                                      "CodigoTombo = :tombo and CodigoSituacaoExemplar = 1")),
          m_insert(
              m_db,
              QStringLiteral(
                  "insert into bib_retirada (CodigoRetirada, CodigoTitulo, CodigoExemplar, "
                  "CodigoTombo, DataRetirada, DataPrevistaDevolucao, CodigoUsuario, "
                  "CodigoTipoUsuario, CodigoPrazo, local) select coalesce(max(CodigoRetirada), "
                  "0) + 1, :titulo, :exemplar, :tombo, :hoje, :prevista, :codigo, :tipo, "
                  ":prazo, 0 from bib_retirada returning CodigoRetirada")),
          m_audit(m_db, QStringLiteral("insert into BIB_Emprestimo (CodigoRetirada, Data, Usuario) "
                                       "values (:k, getdate(), :usuario)")) {
        m_term = m_desk->term().CodigoPrazo;
    }

    void prepare(Side side) override {
        // m_next advances on both sides, so the code and floor sides of one iteration lend
        // different copies. Iteration 0 uses copies 0 and 1, iteration 1 uses copies 2 and 3, and
        // iteration 32 wraps back to copy 0, which restore has put back by then.
        m_tombo = m_copies[m_next++ % m_copies.size()];
        if (side == Side::Code)
            loadPatron(*m_desk, BenchPatrons::withoutLoans);
    }
    void run() override {
        expect(m_desk->addCopy(QString::number(m_tombo)).result == CopyEntry::Result::Lent,
               "empréstimo recusado");
    }
    // Reads what the desk checks before lending: the copy, the patron's open or unpaid loans and
    // the copy's reservation queue. Then, in one transaction, it takes the copy, inserts the loan
    // under max(CodigoRetirada) + 1 due in 7 days, and writes the audit row.
    void floor() override {
        const QDate today = m_session.clock.today();
        QSqlQuery& copy = m_copy.runInOrder({m_tombo});
        expect(copy.next(), "exemplar não encontrado no piso");
        const QVariant title = copy.value(0);
        const QVariant number = copy.value(1);
        // finish() releases the copy statement's result before the transaction's statements run;
        // title and number were copied out first.
        copy.finish();
        drain(m_limits.runInOrder({student, BenchPatrons::withoutLoans}));
        drain(m_queue.runInOrder({m_tombo}));
        Transaction transaction(m_db);
        // The update matches only a copy still at status 1, so a copy already taken changes no row
        // and the floor throws instead of writing a second loan.
        expect(m_take.runInOrder({m_tombo}).numRowsAffected() == 1, "exemplar já emprestado");
        QSqlQuery& inserted = m_insert.runInOrder({title, number, m_tombo, today, today.addDays(7),
                                                   BenchPatrons::withoutLoans, student, m_term});
        expect(inserted.next(), "empréstimo não gravado no piso");
        // The key from the returning clause is kept so restore deletes exactly this loan.
        m_floorLoan = inserted.value(0).toInt();
        inserted.finish();
        m_audit.runInOrder({m_floorLoan, m_session.operator_login});
        transaction.commit();
    }
    // The code side is undone through the desk's cancel. The floor committed its loan directly, so
    // removeLoan deletes it with its audit row and shelves the copy.
    void restore(Side side) override {
        if (side == Side::Code) {
            m_desk->cancel();
            return;
        }
        removeLoan(m_db, m_floorLoan, m_tombo);
    }

private:
    Session& m_session;
    Database& m_db;
    std::unique_ptr<LoanDesk> m_desk;
    QList<int> m_copies;
    qsizetype m_next = 0;
    int m_tombo = 0;
    int m_term = 0;
    int m_floorLoan = 0;
    BatchStatement m_copy;
    BatchStatement m_limits;
    BatchStatement m_queue;
    BatchStatement m_take;
    BatchStatement m_insert;
    BatchStatement m_audit;
};

// A returned copy scanned with no patron loaded: its holder is loaded and the copy returned.
// "Cancelar Transações" (untimed) lends it again.
class ReturnByScanProbe : public Probe {
public:
    // The loan is chosen once, and both sides return that same loan in every iteration. This works
    // only because restore reopens the loan after each side.
    explicit ReturnByScanProbe(BenchContext& c)
        : m_session(c.session), m_db(c.session.BASE), m_desk(openedDesk(c.session)),
          m_loan(openLoanInTime(c.session, BenchPatrons::tenLoans, 0)), m_patron(m_db),
          m_holder(m_db, QStringLiteral("select CodigoRetirada, CodigoTipoUsuario, "
                                        "CodigoUsuario, DataPrevistaDevolucao from bib_retirada "
                                        "where CodigoTombo = :tombo and DataDevolucao is null")),
          m_close(m_db, QStringLiteral("update bib_retirada set DataDevolucao = :hoje, "
                                       "ValorMulta = 0 where CodigoRetirada = :k and "
                                       "DataDevolucao is null")),
          m_audit(m_db, QStringLiteral("insert into BIB_Devolucao (CodigoRetirada, Data, Usuario) "
                                       "values (:k, getdate(), :usuario)")),
          m_shelve(m_db, QStringLiteral("update bib_exemplar set CodigoSituacaoExemplar = 1 "
                                        "where CodigoTombo = :tombo")) {}

    void run() override {
        expect(m_desk->addCopy(QString::number(m_loan.CodigoTombo)).result ==
                   CopyEntry::Result::Returned,
               "devolução recusada");
    }
    void floor() override {
        // As a scan with no patron loaded must, the floor finds the holder from the copy alone. It
        // then reads what the desk shows of that patron (column 2 is CodigoUsuario) before
        // writing.
        QSqlQuery& holder = m_holder.runInOrder({m_loan.CodigoTombo});
        expect(holder.next(), "empréstimo aberto não encontrado no piso");
        const int code = holder.value(2).toInt();
        holder.finish();
        m_patron.read(code, m_session.school_year);
        Transaction transaction(m_db);
        // The close matches only an open loan, so a loan left closed by an earlier failure throws
        // instead of passing. The fine is written as 0, since the loan was chosen in time.
        expect(m_close.runInOrder({m_session.clock.today(), m_loan.CodigoRetirada})
                       .numRowsAffected() == 1,
               "empréstimo já devolvido no piso");
        m_audit.runInOrder({m_loan.CodigoRetirada, m_session.operator_login});
        m_shelve.runInOrder({m_loan.CodigoTombo});
        transaction.commit();
    }
    void restore(Side side) override {
        // The return's audit row goes too: the next return of the same loan may come within the
        // same millisecond, the audit row's key.
        m_db.execute(QStringLiteral("delete from BIB_Devolucao where CodigoRetirada = :k"),
                     {{QStringLiteral("k"), m_loan.CodigoRetirada}});
        if (side == Side::Code) {
            m_desk->cancel();
            return;
        }
        // Reopening sets the return date back to null and the copy back to status 2, undoing the
        // floor's close and shelve.
        m_db.execute(QStringLiteral("update bib_retirada set DataDevolucao = null, ValorMulta = 0 "
                                    "where CodigoRetirada = :k"),
                     {{QStringLiteral("k"), m_loan.CodigoRetirada}});
        m_db.execute(QStringLiteral("update bib_exemplar set CodigoSituacaoExemplar = 2 where "
                                    "CodigoTombo = :t"),
                     {{QStringLiteral("t"), m_loan.CodigoTombo}});
    }

private:
    Session& m_session;
    Database& m_db;
    std::unique_ptr<LoanDesk> m_desk;
    OpenLoan m_loan;
    PatronFloor m_patron;
    BatchStatement m_holder;
    BatchStatement m_close;
    BatchStatement m_audit;
    BatchStatement m_shelve;
};

// Ticking "Renov." on a loan of the loaded patron; "Cancelar Transações" (untimed) undoes it.
class RenewalProbe : public Probe {
public:
    // Takes the patron's second in-time, unreserved loan. m_loan.due is that loan's due date at
    // construction, and restore writes it back after each floor.
    explicit RenewalProbe(BenchContext& c)
        : m_session(c.session), m_db(c.session.BASE), m_desk(openedDesk(c.session)),
          m_loan(openLoanInTime(c.session, BenchPatrons::tenLoans, 1)),
          m_reserved(m_db, QStringLiteral("select CodigoReserva from bib_reserva where "
                                          "CodigoTombo = :tombo")),
          m_renewal(m_db, QStringLiteral("insert into bib_renovacao (CodigoRetirada, "
                                         "DataRenovacao, DataPrevista, DataPrevistaNova, "
                                         "Usuario, Local) values (:k, :hoje, :prevista, :nova, "
                                         ":usuario, 'LAN')")),
          m_due(m_db, QStringLiteral("update bib_retirada set DataPrevistaDevolucao = :nova "
                                     "where CodigoRetirada = :k")) {}

    void prepare(Side side) override {
        // The row index is looked up again in each code prepare, after the patron is loaded,
        // instead of being kept from construction.
        if (side == Side::Code) {
            loadPatron(*m_desk, BenchPatrons::tenLoans);
            m_row = rowOfLoan(*m_desk, m_loan.CodigoRetirada);
        }
    }
    void run() override {
        // The check reads the row back after ticking it, so a row the desk leaves unmarked throws.
        m_desk->renewRow(m_row, true);
        expect(m_desk->currentLoans().at(m_row).renewed(), "renovação recusada");
    }
    void floor() override {
        const QDate today = m_session.clock.today();
        Transaction transaction(m_db);
        // A reserved copy returns a row and ends the floor before anything is written. The renewal
        // row keeps the old due date beside the new one, today plus 7 days, which the update then
        // sets on the loan.
        expect(drain(m_reserved.runInOrder({m_loan.CodigoTombo})) == 0, "exemplar reservado");
        m_renewal.runInOrder(
            {m_loan.CodigoRetirada, today, m_loan.due, today.addDays(7), m_session.operator_login});
        m_due.runInOrder({today.addDays(7), m_loan.CodigoRetirada});
        transaction.commit();
    }
    void restore(Side side) override {
        if (side == Side::Code) {
            m_desk->cancel();
            return;
        }
        // Deletes the loan's renewal rows and writes back the due date captured at construction.
        m_db.execute(QStringLiteral("delete from bib_renovacao where CodigoRetirada = :k"),
                     {{QStringLiteral("k"), m_loan.CodigoRetirada}});
        m_db.execute(
            QStringLiteral("update bib_retirada set DataPrevistaDevolucao = :d where "
                           "CodigoRetirada = :k"),
            {{QStringLiteral("d"), m_loan.due}, {QStringLiteral("k"), m_loan.CodigoRetirada}});
    }

private:
    Session& m_session;
    Database& m_db;
    std::unique_ptr<LoanDesk> m_desk;
    OpenLoan m_loan;
    int m_row = 0;
    BatchStatement m_reserved;
    BatchStatement m_renewal;
    BatchStatement m_due;
};

// "Confirmar Transações - F9" after one checkout, on a workstation that prints no receipts: the
// desk's receipt hook runs as the window installs it. The confirmed loan is deleted afterwards
// (untimed).
class ConfirmProbe : public Probe {
public:
    // The hook lives in m_desk, which the probe owns, and captures this; confirm() therefore runs
    // issueDeskReceipts on the transactions it confirms, as the window does.
    explicit ConfirmProbe(BenchContext& c)
        : m_session(c.session), m_db(c.session.BASE), m_desk(openedDesk(c.session)),
          m_copies(lendableCopies(m_db, 64)),
          m_useUp(m_db, QStringLiteral("delete from bib_reserva where CodigoUsuario = :codigo and "
                                       "CodigoTipoUsuario = :tipo and CodigoTombo = :tombo")) {
        m_desk->hooks.issueReceipts = [this](const ConfirmedTransactions& done) {
            issueDeskReceipts(m_session, done);
        };
    }

    void prepare(Side side) override {
        // The rotation advances on both sides and the floor uses m_tombo too. Only the code side
        // lends here, untimed: patron loaded and copy scanned, so run times confirm() alone. The
        // new loan's key is kept for restore.
        m_tombo = m_copies[m_next++ % m_copies.size()];
        if (side == Side::Floor)
            return;
        loadPatron(*m_desk, BenchPatrons::withoutLoans);
        expect(m_desk->addCopy(QString::number(m_tombo)).result == CopyEntry::Result::Lent,
               "empréstimo recusado");
        m_loan = m_desk->newLoans().first().CodigoRetirada;
    }
    void run() override { expect(m_desk->confirm(), "confirmação sem transações"); }
    // The floor's only statement deletes the patron's reservation on that copy, inside a
    // transaction; the copies lendableCopies chose had no reservation when chosen.
    void floor() override {
        Transaction transaction(m_db);
        m_useUp.runInOrder({BenchPatrons::withoutLoans, student, m_tombo});
        transaction.commit();
    }
    void restore(Side side) override {
        if (side == Side::Floor)
            return;
        // Only the confirmed loan from the code side is removed with its audit row, and its copy
        // is shelved.
        removeLoan(m_db, m_loan, m_tombo);
    }

private:
    Session& m_session;
    Database& m_db;
    std::unique_ptr<LoanDesk> m_desk;
    QList<int> m_copies;
    qsizetype m_next = 0;
    int m_tombo = 0;
    int m_loan = 0;
    BatchStatement m_useUp;
};

// Opening the loan desk window's rules: holidays, kinds, the student kind's terms and its
// search list.
class OpenDeskProbe : public Probe {
public:
    // The three statements are the rules the desk reads when it opens, the terms bound to the
    // student kind.
    explicit OpenDeskProbe(BenchContext& c)
        : m_session(c.session),
          m_holidays(c.session.BASE, QStringLiteral("select dia, mes from BIB_Feriados")),
          m_kinds(c.session.BASE, QStringLiteral("select CodigoTipoUsuario, Descricao from "
                                                 "BIB_TipoUsuario order by CodigoTipoUsuario")),
          m_terms(c.session.BASE,
                  QStringLiteral("select CodigoPrazo, CodigoTipoUsuario, Descricao, prazo, "
                                 "LimiteEmp, LimiteArea, LimiteRenova, MultaDia, NovoEmprestimo, "
                                 "LimiteRenovaMultiplas, ViasRecibo from BIB_UsuarioPrazo where "
                                 "CodigoTipoUsuario = :tipo order by ordem, CodigoPrazo")) {}

    // Each run builds and opens a new desk; restore drops it on both sides, so the next run pays
    // for the whole opening again.
    void run() override { m_desk = openedDesk(m_session); }
    void floor() override {
        drain(m_holidays.runInOrder({}));
        drain(m_kinds.runInOrder({}));
        drain(m_terms.runInOrder({student}));
    }
    void restore(Side) override { m_desk.reset(); }

private:
    Session& m_session;
    std::unique_ptr<LoanDesk> m_desk;
    BatchStatement m_holidays;
    BatchStatement m_kinds;
    BatchStatement m_terms;
};

// "Pesquisar - F3" on the student kind: every student enrolled this year, by name, into the
// search panel's list.
class StudentSearchListProbe : public Probe {
public:
    // The desk is opened once, untimed, and run copies its search list into a default panel. The
    // floor orders by the dialect's sort key for the name column, so its order follows the backend
    // in use.
    explicit StudentSearchListProbe(BenchContext& c)
        : m_session(c.session), m_desk(openedDesk(c.session)),
          m_students(
              c.session.BASE,
              QStringLiteral("select a.cod_alu, a.nome_sem_acento, a.email, a.status, "
                             "m.cod_turma from matric m cross join alu a where a.cod_alu "
                             "= m.cod_alu and m.ano = :ano and m.especial = 0 order by ") +
                  c.session.BASE.dialect().columnSortKey(QStringLiteral("a.nome_sem_acento"))) {}

    void run() override {
        m_panel.setPatrons(m_desk->searchList());
        expect(m_panel.patronCount() > 0, "nenhum aluno na lista de pesquisa");
    }
    void floor() override { drain(m_students.runInOrder({m_session.school_year})); }

private:
    Session& m_session;
    std::unique_ptr<LoanDesk> m_desk;
    PatronSearchPanel m_panel;
    BatchStatement m_students;
};

// "Cadastro de Autor": the name search by part of a name, over the whole list of authors, every
// row found read into the grid's rows.
class AuthorSearchProbe : public Probe {
public:
    explicit AuthorSearchProbe(BenchContext& c)
        : m_part(commonNamePart(c.session.BASE)),
          m_model(c.session, authorityList(Authority::Authors).records),
          m_authors(c.session.BASE, QStringLiteral("select CodigoAutor, Nome from bib_autor where "
                                                   "NomeAutorFiltrado like :param order by ") +
                                        c.session.BASE.dialect().caseless(QStringLiteral("Nome"))) {
    }

    // The floor wraps the same part in % on both sides for a substring match, and orders by the
    // dialect's caseless form of Nome.
    void run() override { expect(m_model.search(1, m_part) > 0, "nenhum autor"); }
    void floor() override {
        drain(m_authors.runInOrder({QLatin1Char('%') + m_part + QLatin1Char('%')}));
    }

private:
    // The family name of the library's first author, as a librarian would type part of a name.
    static QString commonNamePart(Database& db) {
        // Takes the filtered name of the lowest author code and keeps the text before its first
        // space: "AB CD" gives "AB", and a name without a space is kept whole. An empty name
        // throws.
        const QString name =
            db.scalar(QStringLiteral("select NomeAutorFiltrado from bib_autor where CodigoAutor = "
                                     "(select min(CodigoAutor) from bib_autor)"))
                .toString();
        expect(!name.isEmpty(), "nenhum autor");
        return name.section(QLatin1Char(' '), 0, 0);
    }

    QString m_part;
    RecordModel m_model;
    BatchStatement m_authors;
};

// "OK" of "Organização Cadastral" on "Autor": every author, by name, for the drop-down. Its
// floor reads the same rows with one statement.
class MergeNamesProbe : public Probe {
public:
    // The DuplicateMerge is built from the first mergeable list while the probe is made, untimed,
    // and run times entries() on it. The floor runs a fresh, unprepared query each iteration.
    explicit MergeNamesProbe(BenchContext& c)
        : m_db(c.session.BASE), m_merge(c.session.BASE, mergeableLists().first()) {}

    void run() override { expect(!m_merge.entries().empty(), "nenhum autor"); }
    void floor() override {
        QSqlQuery q =
            m_db.exec(QStringLiteral("select CodigoAutor, Nome from bib_autor order by Nome"));
        drain(q);
    }

private:
    Database& m_db;
    DuplicateMerge m_merge;
};

// "Replicar Título" on a title with its lists, in one transaction; the replica is removed again.
// Its floor copies the same rows with one statement per table, under a key given in advance.
class ReplicateTitleProbe : public Probe {
public:
    explicit ReplicateTitleProbe(BenchContext& c)
        : m_session(c.session), m_db(c.session.BASE),
          m_source(m_db.scalar(QStringLiteral("select min(CodigoTitulo) from bib_autortitulo"))
                       .toInt()) {
        // A title code from a null result reads as 0 through toInt, so this also catches an empty
        // bib_autortitulo.
        expect(m_source > 0, "nenhum título com autores");
    }

    // replicate returns the new title's key, or nothing when it refuses; the key is kept for
    // restore.
    void run() override {
        const auto created = TitleReplication(m_session).replicate(m_source);
        expect(created.has_value(), "réplica recusada");
        m_created = *created;
    }
    void floor() override {
        // The key is read before the transaction and used for the title and all five list tables,
        // so no insert has to read a key back.
        m_created =
            m_db.scalar(QStringLiteral("select max(CodigoTitulo) + 1 from bib_titulo")).toInt();
        const Params keys{{QStringLiteral("t"), m_created}, {QStringLiteral("s"), m_source}};
        Transaction transaction(m_db);
        // NumeroTitulo gets one past the current maximum, computed inside the insert.
        m_db.execute(QStringLiteral("insert into bib_titulo (CodigoTitulo, NumeroTitulo, Titulo, "
                                    "TituloFiltrado, CodigoTipoTitulo, CodigoArea) select :t, "
                                    "(select max(NumeroTitulo) + 1 from bib_titulo), Titulo, "
                                    "TituloFiltrado, CodigoTipoTitulo, CodigoArea from bib_titulo "
                                    "where CodigoTitulo = :s"),
                     keys);
        // Each list is copied with its own insert. The column list appears twice, as target and as
        // selection; for bib_autortitulo it is CodigoAutor, CodigoTipoAutor and etal.
        for (const auto& [table, columns] : copiedLists())
            m_db.execute(QStringLiteral("insert into %1 (CodigoTitulo, %2) select :t, %2 from %1 "
                                        "where CodigoTitulo = :s")
                             .arg(table, columns),
                         keys);
        transaction.commit();
    }
    // Runs on both sides with the key that side set; the lists are deleted before the title row
    // they refer to.
    void restore(Side) override {
        for (const auto& [table, columns] : copiedLists())
            m_db.execute(QStringLiteral("delete from %1 where CodigoTitulo = :t").arg(table),
                         {{QStringLiteral("t"), m_created}});
        m_db.execute(QStringLiteral("delete from bib_titulo where CodigoTitulo = :t"),
                     {{QStringLiteral("t"), m_created}});
    }

private:
    static const QList<std::pair<QString, QString>>& copiedLists() {
        static const QList<std::pair<QString, QString>> lists = {
            {QStringLiteral("bib_assuntotitulo"), QStringLiteral("CodigoAssunto")},
            {QStringLiteral("bib_autortitulo"),
             QStringLiteral("CodigoAutor, CodigoTipoAutor, etal")},
            {QStringLiteral("bib_localedicaotitulo"), QStringLiteral("CodigoLocalEdicao")},
            {QStringLiteral("bib_editoratitulo"), QStringLiteral("CodigoEditora")},
            {QStringLiteral("bib_resptitulo"), QStringLiteral("CodigoResp, CodigoTipoResp, etal")},
        };
        return lists;
    }

    Session& m_session;
    Database& m_db;
    int m_source = 0;
    int m_created = 0;
};

// The quick-add of an author already registered, typed in another letter case: found, not
// created. Its floor is the look-up by search key.
class QuickAddExistingAuthorProbe : public Probe {
public:
    // The name is the highest author code's Nome in lower case, so the quick-add has to match it
    // whatever its case; an empty name throws.
    explicit QuickAddExistingAuthorProbe(BenchContext& c)
        : m_quickAdd(c.session),
          m_name(c.session.BASE
                     .scalar(QStringLiteral("select Nome from bib_autor where CodigoAutor = "
                                            "(select max(CodigoAutor) from bib_autor)"))
                     .toString()
                     .toLower()),
          m_lookUp(c.session.BASE, QStringLiteral("select CodigoAutor, Nome from bib_autor where "
                                                  "NomeAutorFiltrado = :f order by CodigoAutor")) {
        expect(!m_name.isEmpty(), "nenhum autor");
    }

    void run() override {
        expect(m_quickAdd.findOrCreate(QuickAddKind::Author, m_name).has_value(),
               "autor não encontrado");
    }
    // The floor looks up NomeAutorFiltrado by what NormalizeText makes of the typed name.
    void floor() override { drain(m_lookUp.runInOrder({NormalizeText(m_name)})); }

private:
    QuickAdd m_quickAdd;
    QString m_name;
    BatchStatement m_lookUp;
};

// The name cell of a title's author list: the first matches of part of a name, offered as the
// cataloguer types. Its floor reads the same few rows by the search key alone.
class AuthorNameOffersProbe : public Probe {
public:
    // m_part is the first word of the highest author code's filtered name. The floor's limit 20
    // matches the 20 given to entriesMatching.
    explicit AuthorNameOffersProbe(BenchContext& c)
        : m_lists(c.session),
          m_part(c.session.BASE
                     .scalar(QStringLiteral("select NomeAutorFiltrado from bib_autor where "
                                            "CodigoAutor = (select max(CodigoAutor) from "
                                            "bib_autor)"))
                     .toString()
                     .section(QLatin1Char(' '), 0, 0)),
          m_offers(c.session.BASE, QStringLiteral("select CodigoAutor, Nome from bib_autor where "
                                                  "NomeAutorFiltrado like :p order by "
                                                  "NomeAutorFiltrado limit 20")) {
        expect(!m_part.isEmpty(), "nenhum autor");
    }

    void run() override {
        expect(!m_lists.entriesMatching(TitleList::Authors, m_part, 20).isEmpty(),
               "nenhum autor oferecido");
    }
    void floor() override {
        drain(m_offers.runInOrder({QLatin1Char('%') + m_part + QLatin1Char('%')}));
    }

private:
    TitleLists m_lists;
    QString m_part;
    BatchStatement m_offers;
};

// The one statement that lists the titles a title search finds, with the grid's columns; the
// searches by part of a name go through the same substring indexes as the program.
QString titleSearchFloor(Database& db, TitleSearchField field, const QString& text,
                         Params& params) {
    // Each substring condition goes through containsCondition over the column from
    // schemaSubstringColumn and gets params, the same Params the floor statement later runs with.
    const auto contains = [&](const char* table, const char* alias, const QString& placeholder,
                              const QString& term) {
        return containsCondition(db, schemaSubstringColumn(QString::fromLatin1(table)),
                                 QString::fromLatin1(alias), placeholder, term, params);
    };
    QString where;
    bool ordered = true;
    switch (field) {
    case TitleSearchField::Title:
        where = contains("bib_titulo", "t", QStringLiteral("p"), NormalizeText(text));
        break;
    case TitleSearchField::Author:
        where = QStringLiteral("t.CodigoTitulo in (select ta.CodigoTitulo from bib_autortitulo ta "
                               "join bib_autor a on a.CodigoAutor = ta.CodigoAutor where %1)")
                    .arg(contains("bib_autor", "a", QStringLiteral("p"), NormalizeText(text)));
        break;
    case TitleSearchField::Subject: {
        QStringList titlesOfTerm;
        // Terms are split on '+' after NormalizeText, and each trimmed term gets its own
        // placeholder. Two terms give p0 and p1 and two subselects joined with intersect, so a
        // title is kept only when each term matches one of its subjects.
        const QStringList terms = NormalizeText(text).split(QLatin1Char('+'));
        for (int i = 0; i < terms.size(); ++i)
            titlesOfTerm << QStringLiteral("select ta.CodigoTitulo from bib_assuntotitulo ta join "
                                           "bib_assunto a on a.CodigoAssunto = ta.CodigoAssunto "
                                           "where %1")
                                .arg(contains("bib_assunto", "a", QStringLiteral("p%1").arg(i),
                                              terms[i].trimmed()));
        where = QStringLiteral("t.CodigoTitulo in (%1)")
                    .arg(titlesOfTerm.join(QStringLiteral(" intersect ")));
        break;
    }
    case TitleSearchField::AccessionNumber:
        // The accession number is bound as an integer; text that is not a number becomes 0 through
        // toInt.
        params.insert(QStringLiteral("p"), text.toInt());
        where = QStringLiteral("t.CodigoTitulo = (select e.CodigoTitulo from bib_exemplar e where "
                               "e.CodigoTombo = :p)");
        break;
    case TitleSearchField::ClassificationArea:
        params.insert(QStringLiteral("p"), text);
        where = QStringLiteral("t.CodigoArea in (select a.CodigoArea from bib_area a where "
                               "a.CodigoHierarquico = :p)");
        // Only the classification search leaves out the order by.
        ordered = false;
        break;
    default:
        // A field with no floor throws while the probe is made, so that operation reports an error
        // and runs nothing.
        throw ProbeError(QStringLiteral("pesquisa de títulos sem piso"));
    }
    // Every field shares these columns and joins; only the where clause and the ordering change.
    return QStringLiteral("select t.CodigoTitulo, t.Titulo, t.NumeroTitulo, tp.Descricao, "
                          "ar.CodigoHierarquico, t.Cutter from bib_titulo t left join "
                          "bib_tipotitulo tp on tp.CodigoTipoTitulo = t.CodigoTipoTitulo left join "
                          "bib_area ar on ar.CodigoArea = t.CodigoArea where ") +
           where + (ordered ? QStringLiteral(" order by t.Titulo, t.Cutter") : QString());
}

// What is typed for a search on one field, taken from a title in the middle of the catalogue so
// that a library of any size finds a few titles: part of its title or of an author's name, the
// first words of two of its subjects joined with "+", an accession number, its classification.
QString sampleSearchText(Database& db, TitleSearchField field) {
    // The middle title is the one at offset count / 2 in key order. With 1,001 titles the offset
    // is 500, so the 501st key is used. An empty catalogue gives no row, and the null value then
    // fails the check below.
    const int titles = db.scalar(QStringLiteral("select count(*) from bib_titulo")).toInt();
    const QVariant middle =
        db.scalar(QStringLiteral("select CodigoTitulo from bib_titulo order by CodigoTitulo "
                                 "limit 1 offset :half"),
                  {{QStringLiteral("half"), titles / 2}});
    expect(!middle.isNull(), "catálogo vazio");
    const Params title{{QStringLiteral("t"), middle}};
    QString text;
    switch (field) {
    case TitleSearchField::Title:
        // "O CAMINHO ABERTO 100933" gives "CAMINHO ABERTO 1009".
        text = db.scalar(QStringLiteral("select TituloFiltrado from bib_titulo where "
                                        "CodigoTitulo = :t"),
                         title)
                   .toString()
                   .section(QLatin1Char(' '), 1);
        text.chop(2);
        break;
    case TitleSearchField::Author:
        // The title's smallest filtered author name, its last two characters dropped so that only
        // part of the name is searched.
        text = db.scalar(QStringLiteral("select min(a.NomeAutorFiltrado) from bib_autortitulo ta "
                                        "join bib_autor a on a.CodigoAutor = ta.CodigoAutor "
                                        "where ta.CodigoTitulo = :t"),
                         title)
                   .toString();
        text.chop(2);
        break;
    case TitleSearchField::Subject: {
        // Looks from the middle title onward for the first title with more than one distinct
        // subject. Each of its subjects adds its first word, in subject code order, joined with "
        // + ". With no such title the value is null, no word is added, and the check below throws.
        const QVariant twoSubjects = db.scalar(
            QStringLiteral("select min(CodigoTitulo) from (select CodigoTitulo from "
                           "bib_assuntotitulo where CodigoTitulo >= :t group by CodigoTitulo "
                           "having count(distinct CodigoAssunto) > 1) x"),
            title);
        QStringList words;
        db.forEach(QStringLiteral("select a.DescricaoFiltrada from bib_assuntotitulo ta join "
                                  "bib_assunto a on a.CodigoAssunto = ta.CodigoAssunto where "
                                  "ta.CodigoTitulo = :t order by a.CodigoAssunto"),
                   {{QStringLiteral("t"), twoSubjects}}, [&](const QSqlRecord& subject) {
                       words << subject.value(0).toString().section(QLatin1Char(' '), 0, 0);
                   });
        text = words.join(QStringLiteral(" + "));
        break;
    }
    case TitleSearchField::AccessionNumber:
        // The smallest accession number among copies of titles at or after the middle one.
        text = db.scalar(QStringLiteral("select min(CodigoTombo) from bib_exemplar where "
                                        "CodigoTitulo >= :t"),
                         title)
                   .toString();
        break;
    case TitleSearchField::ClassificationArea:
        text = db.scalar(QStringLiteral("select ar.CodigoHierarquico from bib_titulo t join "
                                        "bib_area ar on ar.CodigoArea = t.CodigoArea where "
                                        "t.CodigoTitulo = :t"),
                         title)
                   .toString();
        break;
    default:
        break;
    }
    // Text that is empty or only spaces ends the operation.
    expect(!text.trimmed().isEmpty(), "texto de pesquisa de títulos não encontrado");
    return text;
}

// "Pesquisar" of the title window on one field, every title found read into the grid's rows.
class TitleSearchProbe : public Probe {
public:
    // m_text and m_params are declared before m_floor, so both exist when titleSearchFloor builds
    // the statement and fills the parameters. Moving m_floor above them in the member list would
    // hand it an empty text.
    TitleSearchProbe(BenchContext& c, TitleSearchField field)
        : m_search(c.session), m_field(field), m_text(sampleSearchText(c.session.BASE, field)),
          m_floor(c.session.BASE, titleSearchFloor(c.session.BASE, field, m_text, m_params)) {}

    void run() override {
        const std::optional<QList<TitleRow>> rows = m_search.run(m_field, m_text);
        expect(rows && !rows->isEmpty(), "nenhum título encontrado");
    }
    // The floor runs with the named params filled at construction instead of runInOrder.
    void floor() override { expect(drain(m_floor.run(m_params)) > 0, "nenhum título no piso"); }

private:
    TitleSearch m_search;
    TitleSearchField m_field;
    QString m_text;
    Params m_params;
    BatchStatement m_floor;
};

// The common tail of the patron and copy statement floors' select lists, inserted at %1.
const QString loanColumns = QStringLiteral(
    "r.DataRetirada, r.DataPrevistaDevolucao, r.DataDevolucao, r.DataPagamento, r.Observacao, "
    "r.ValorMulta, r.ValorDesconto, r.ValorPago, r.UMulta, r.meio_pag");

// "Extrato do Usuário" of the patron with a hundred open loans and a long history.
class PatronStatementProbe : public Probe {
public:
    // The floor lists every loan of the patron with a hundred open loans, newest key first, bound
    // as the student kind.
    explicit PatronStatementProbe(BenchContext& c)
        : m_db(c.session.BASE),
          m_loans(m_db, QStringLiteral("select r.CodigoRetirada, r.CodigoTombo, t.Titulo, %1 "
                                       "from bib_retirada r join bib_titulo t on t.CodigoTitulo "
                                       "= r.CodigoTitulo where r.CodigoTipoUsuario = :tipo and "
                                       "r.CodigoUsuario = :codigo order by r.CodigoRetirada desc")
                            .arg(loanColumns)) {}

    void run() override {
        QSqlQuery q = LoanStatements::patronLoans(m_db, student, BenchPatrons::hundredLoans);
        expect(drain(q) > 0, "extrato vazio");
    }
    void floor() override { drain(m_loans.runInOrder({student, BenchPatrons::hundredLoans})); }

private:
    Database& m_db;
    BatchStatement m_loans;
};

// "Extrato do Exemplar" of the copy lent most often: its heading and every loan.
class CopyStatementProbe : public Probe {
public:
    // The copy with the most loans, ties going to the lowest accession number. With no loans at
    // all the result reads as 0 and the check below throws.
    explicit CopyStatementProbe(BenchContext& c)
        : m_db(c.session.BASE),
          m_tombo(m_db.scalar(QStringLiteral("select CodigoTombo from bib_retirada group by "
                                             "CodigoTombo order by count(*) desc, CodigoTombo"))
                      .toInt()),
          m_heading(m_db, QStringLiteral("select t.Titulo, l.Sigla, s.Descricao from "
                                         "bib_exemplar e join bib_titulo t on t.CodigoTitulo = "
                                         "e.CodigoTitulo left join bib_localizacao l on "
                                         "l.CodigoLocalizacao = e.CodigoLocalizacao join "
                                         "bib_situacaoexemplar s on s.CodigoSituacaoExemplar = "
                                         "e.CodigoSituacaoExemplar where e.CodigoTombo = :tombo")),
          m_loans(m_db,
                  QStringLiteral(
                      "select r.CodigoRetirada, r.CodigoUsuario, case r.CodigoTipoUsuario when 1 "
                      "then a.nome when 2 then p.nome else f.nome end, case when "
                      "r.CodigoTipoUsuario = 1 then (select max(m.cod_turma) from matric m where "
                      "m.cod_alu = r.CodigoUsuario and m.especial = 0 and m.ano = "
                      "substr(cast(r.DataRetirada as varchar(30)), 1, 4)) end, t.Titulo, "
                      "e.Volume, %1 from bib_retirada r join bib_exemplar e on e.CodigoTombo = "
                      "r.CodigoTombo join bib_titulo t on t.CodigoTitulo = r.CodigoTitulo left "
                      "join alu a on a.cod_alu = r.CodigoUsuario left join prof p on p.cod_prof "
                      "= r.CodigoUsuario left join func f on f.cod_func = r.CodigoUsuario where "
                      "r.CodigoTombo = :tombo order by r.CodigoRetirada desc")
                      .arg(loanColumns)) {
        expect(m_tombo > 0, "nenhum exemplar emprestado");
    }

    void run() override {
        LoanStatements::copyHeading(m_db, m_tombo);
        QSqlQuery q = LoanStatements::copyLoans(m_db, m_tombo);
        expect(drain(q) > 0, "extrato vazio");
    }
    // The loan rows take the patron name from alu, prof or func by CodigoTipoUsuario. For students
    // they also take the class of the enrolment whose year is the first four characters of the
    // loan date cast to text.
    void floor() override {
        drain(m_heading.runInOrder({m_tombo}));
        drain(m_loans.runInOrder({m_tombo}));
    }

private:
    Database& m_db;
    int m_tombo;
    BatchStatement m_heading;
    BatchStatement m_loans;
};

// The banded receipt of a visit with three new loans, written to a PDF file. Its floor reads
// what the receipt prints (the library's profile and the copies); laying out and writing the
// PDF has no statements to compare with.
class ReceiptPdfProbe : public Probe {
public:
    explicit ReceiptPdfProbe(BenchContext& c)
        : m_session(c.session), m_db(c.session.BASE),
          m_path(QDir(c.folder).filePath(QStringLiteral("recibo.pdf"))),
          m_profile(m_db, QStringLiteral("select * from bib where cod_bib = 1")),
          m_copies(m_db, QStringLiteral("select e.CodigoTombo, t.Titulo, e.Volume from "
                                        "bib_exemplar e join bib_titulo t on t.CodigoTitulo = "
                                        "e.CodigoTitulo where e.CodigoTombo in (:a, :b, :c)")) {
        // A real confirmation gives the receipt its content; its loans are deleted again.
        const QList<int> copies = lendableCopies(m_db, 3);
        // A local desk confirms three real loans. The hook only copies the confirmed transactions
        // into m_done, so run lays out exactly what a confirmation produced.
        LoanDesk desk(m_session);
        desk.open();
        desk.hooks.issueReceipts = [this](const ConfirmedTransactions& done) { m_done = done; };
        loadPatron(desk, BenchPatrons::withoutLoans);
        for (int tombo : copies)
            expect(desk.addCopy(QString::number(tombo)).result == CopyEntry::Result::Lent,
                   "empréstimo recusado");
        expect(desk.confirm(), "confirmação sem transações");
        // The loans are deleted straight away while m_done keeps their rows, so the library is
        // left as it was found.
        for (const NewLoanRow& loan : m_done.newLoans)
            removeLoan(m_db, loan.CodigoRetirada, loan.CodigoTombo);
        // lendableCopies returned exactly three numbers or threw; they become the QVariantList
        // bound in order to :a, :b and :c.
        for (int tombo : copies)
            m_tombos << tombo;
    }

    void run() override { saveDeskReceiptPdf(m_session, m_done, m_path); }
    void floor() override {
        drain(m_profile.runInOrder({}));
        drain(m_copies.runInOrder(m_tombos));
    }
    // Runs on both sides; on the floor side there is no file and QFile::remove just returns false.
    void restore(Side) override { QFile::remove(m_path); }

private:
    Session& m_session;
    Database& m_db;
    QString m_path;
    ConfirmedTransactions m_done;
    QVariantList m_tombos;
    BatchStatement m_profile;
    BatchStatement m_copies;
};

// From the program's start to the sign-in box, as main() does it: a session, the main window,
// start-up (connection settings, connection, schema update, reservations purged, library
// profile, version), the windows wired to the menus and the main window shown with its login
// box. The process and QApplication are already there. Its floor opens a connection and runs
// the three statements start-up cannot do without.
class StartupProbe : public Probe {
public:
    // A separate settings file and ini path in the bench folder keep start-up apart from the bench
    // session's own settings. The connection is written under another workstation name and read
    // back, so the floor opens with what start-up will read.
    explicit StartupProbe(BenchContext& c)
        : m_context(c),
          m_settings(std::make_shared<QSettings>(
              QDir(c.folder).filePath(QStringLiteral("startup.ini")), QSettings::IniFormat)),
          m_iniPath(QDir(c.folder).filePath(QStringLiteral("startup/config.ini"))) {
        // Another desk of the library starting, under a name of its own.
        ConnectionSettings stored = c.session.connectionSettings();
        stored.workstation = QStringLiteral("BANCADA2");
        ConnectionStore(m_settings).write(stored);
        m_connection = ConnectionStore(m_settings).read();
    }

    void run() override {
        // Each run gets a new Session on the bench prompter, so requireNothingShown sees anything
        // start-up shows. The terminate hook and the dialog callback only set flags, which restore
        // checks.
        m_session = std::make_unique<Session>(m_context.prompter, m_settings, m_iniPath);
        m_session->terminate = [this](int) { m_terminated = true; };
        m_window = std::make_unique<MainWindow>(*m_session);
        Startup startup(*m_session, [this] { m_dialogShown = true; });
        expect(startup.run() == Startup::Result::Ready, "início interrompido");
        m_window->refreshStatusBar();
        m_window->startKeepAlive();
        wireWindows(*m_window, *m_session);
        m_window->show();
    }
    void floor() override {
        // The floor opens its own Database under a fixed connection name, and restore destroys it
        // again.
        m_floorDb = std::make_unique<Database>(QStringLiteral("nuvo_bench_startup_floor"));
        QString error;
        expect(m_floorDb->open(m_connection, &error), "conexão recusada no piso");
        // Reservations whose limit date is yesterday or earlier by the system date are deleted;
        // then the profile and version rows are read.
        m_floorDb->execute(QStringLiteral("delete from bib_reserva where DataLimiteReserva <= :d"),
                           {{QStringLiteral("d"), QDate::currentDate().addDays(-1)}});
        QSqlQuery profile = m_floorDb->exec(QStringLiteral("select * from bib where cod_bib = 1"));
        drain(profile);
        QSqlQuery version =
            m_floorDb->exec(QStringLiteral("select versao from bib where versao is not null"));
        drain(version);
    }
    void restore(Side) override {
        // The window is destroyed before the session it was built on, and the flags are checked
        // only after everything has been destroyed.
        m_window.reset();
        m_session.reset();
        m_floorDb.reset();
        expect(!m_dialogShown && !m_terminated, "o início pediu a conexão ou terminou");
    }

private:
    BenchContext& m_context;
    std::shared_ptr<QSettings> m_settings;
    QString m_iniPath;
    ConnectionSettings m_connection;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<Database> m_floorDb;
    bool m_dialogShown = false;
    bool m_terminated = false;
};

// The copy grid of the title with the most copies, each with its reservation mark.
class CopyGridProbe : public Probe {
public:
    // The title with the most copies is chosen once; the SQL has no tie-break for equal counts.
    // The floor puts 3 in the ST column of a reserved copy in place of its status.
    explicit CopyGridProbe(BenchContext& c)
        : m_copies(c.session),
          m_titulo(c.session.BASE
                       .scalar(QStringLiteral("select CodigoTitulo from bib_exemplar group by "
                                              "CodigoTitulo order by count(*) desc"))
                       .toInt()),
          m_rows(c.session.BASE,
                 QStringLiteral("select e.*, (case when e.CodigoTombo in (select CodigoTombo from "
                                "bib_reserva) then 3 else e.CodigoSituacaoExemplar end) as ST, "
                                "l.Descricao, o.Descricao from bib_exemplar e left join "
                                "bib_localizacao l on l.CodigoLocalizacao = e.CodigoLocalizacao "
                                "left join bib_origem o on o.CodigoOrigem = e.CodigoOrigem where "
                                "e.CodigoTitulo = :t order by e.CodigoExemplar")) {
        expect(m_titulo > 0, "nenhum título com exemplares");
    }

    void run() override { expect(!m_copies.copiesOf(m_titulo).isEmpty(), "nenhum exemplar"); }
    void floor() override { drain(m_rows.runInOrder({m_titulo})); }

private:
    Copies m_copies;
    int m_titulo;
    BatchStatement m_rows;
};

// A new copy of a title with many copies saved from the copy page: its accession number in the
// title's range, its copy number and the row. Its floor reads the two numbers and inserts.
class NewCopyProbe : public Probe {
public:
    // The next accession number is one past the largest among titles whose type is not flagged
    // periodico = 1, and the copy number is one past the title's largest. Origin and loan kind are
    // written as 1, the same values run() sets.
    explicit NewCopyProbe(BenchContext& c)
        : m_session(c.session), m_db(c.session.BASE),
          m_titulo(m_db.scalar(QStringLiteral("select CodigoTitulo from bib_exemplar group by "
                                              "CodigoTitulo order by count(*) desc"))
                       .toInt()),
          m_tombo(m_db, QStringLiteral("select coalesce(max(CodigoTombo), 0) + 1 from "
                                       "bib_exemplar where CodigoTitulo not in (select "
                                       "t.CodigoTitulo from bib_titulo t, BIB_TipoTitulo tt "
                                       "where t.CodigoTipoTitulo = tt.CodigoTipoTitulo and "
                                       "tt.periodico = 1)")),
          m_number(m_db, QStringLiteral("select coalesce(max(CodigoExemplar), 0) + 1 from "
                                        "bib_exemplar where CodigoTitulo = :t")),
          m_insert(m_db, QStringLiteral("insert into bib_exemplar (CodigoTombo, CodigoTitulo, "
                                        "CodigoExemplar, DataRegistro, CodigoLocalizacao, "
                                        "CodigoOrigem, TipoEmprestimo) values (:k, :t, :e, :d, "
                                        "1, 1, 1)")) {
        expect(m_titulo > 0, "nenhum título com exemplares");
    }

    // A fresh Copies object each run numbers the copy. The accession number the record carries
    // after save is the one restore deletes.
    void run() override {
        Copies copies(m_session);
        CopyRecord copy = copies.newCopy(m_titulo);
        copy.CodigoOrigem = 1;
        copy.TipoEmprestimo = 1;
        expect(copies.save(copy).saved, "exemplar recusado");
        m_added = copy.CodigoTombo;
    }
    void floor() override {
        QSqlQuery& tombo = m_tombo.runInOrder({});
        tombo.next();
        m_added = tombo.value(0).toInt();
        QSqlQuery& number = m_number.runInOrder({m_titulo});
        number.next();
        m_insert.runInOrder({m_added, m_titulo, number.value(0), QDate::currentDate()});
    }
    // Both sides' copies are deleted by accession number, so the floor's next iteration computes
    // the same number again.
    void restore(Side) override {
        m_db.execute(QStringLiteral("delete from bib_exemplar where CodigoTombo = :k"),
                     {{QStringLiteral("k"), m_added}});
    }

private:
    Session& m_session;
    Database& m_db;
    int m_titulo;
    int m_added = 0;
    BatchStatement m_tombo;
    BatchStatement m_number;
    BatchStatement m_insert;
};

// The students window's search of the school year by part of a name ("Nome ou Sobrenome") and by
// the beginning of one ("Nome"). The floor is the same rows read by one bound statement.
class StudentWindowSearchProbe : public Probe {
public:
    // Name mode searches MARIA as the start of a name, and the other mode SILVA anywhere in it.
    // The floor's positional placeholders take the year first, then the like pattern.
    StudentWindowSearchProbe(BenchContext& c, StudentSearch mode)
        : m_students(c.session), m_mode(mode),
          m_text(mode == StudentSearch::Name ? QStringLiteral("MARIA") : QStringLiteral("SILVA")),
          m_floor(c.session.BASE,
                  QStringLiteral("select alu.cod_alu, nome, fone1, fone2, fone3, fone4, passivo, "
                                 "m.cod_turma from alu, matric m where alu.cod_alu=m.cod_alu and "
                                 "m.ano=? and m.especial=0 and nome_sem_acento like ? "
                                 "order by nome, alu.cod_alu")),
          m_year(c.session.school_year) {}

    void run() override {
        expect(m_students.search(m_mode, m_text, true).has_value(), "pesquisa recusada");
    }
    void floor() override {
        // Name gives "MARIA%", and any other mode gives "%SILVA%".
        const QString pattern = m_mode == StudentSearch::Name
                                    ? m_text + QLatin1Char('%')
                                    : QLatin1Char('%') + m_text + QLatin1Char('%');
        drain(m_floor.runInOrder({m_year, pattern}));
    }

private:
    Students m_students;
    StudentSearch m_mode;
    QString m_text;
    BatchStatement m_floor;
    QString m_year;
};

// A school's roll of 3,000 new students imported into the year: each gets its student row and
// its enrolment. The floor stores the same rows with two prepared inserts a line in one
// transaction.
class RollImportProbe : public Probe {
public:
    static constexpr int students = 3000;

    explicit RollImportProbe(BenchContext& c)
        : m_session(c.session), m_db(c.session.BASE),
          m_first(m_db.scalar(QStringLiteral("select coalesce(max(cod_alu), 0) + 1000 from alu"))
                      .toInt()),
          m_student(m_db, QStringLiteral("insert into alu (cod_alu, nome, nome_sem_acento) "
                                         "values (?, ?, ?)")),
          m_enrolment(m_db, QStringLiteral("insert into matric (cod_alu, cod_matric, ano, "
                                           "data_matric, cod_turma) values (?, ?, ?, ?, ?)")) {
        for (int i = 0; i < students; ++i)
            m_lines
                << QStringLiteral("%1;ALUNO NOVO %2;%3A").arg(m_first + i).arg(i).arg(1 + i % 9);
    }

    void run() override {
        const RollImportResult result = StudentImport(m_session).run(m_lines);
        expect(!result.error && result.enrolled == students, "importação incompleta");
    }
    void floor() override {
        // All 6,000 inserts go through two prepared statements in one transaction, the name
        // written as both nome and nome_sem_acento. Each enrolment code comes from
        // Enrolments::enrolmentCode for the year and student.
        Transaction transaction(m_db);
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < students; ++i) {
            const QString name = QStringLiteral("ALUNO NOVO %1").arg(i);
            m_student.runInOrder({m_first + i, name, name});
            m_enrolment.runInOrder({m_first + i,
                                    Enrolments::enrolmentCode(m_session.school_year, m_first + i),
                                    m_session.school_year, now, QStringLiteral("1A")});
        }
        transaction.commit();
    }
    // Removes the half-open code range [m_first, m_first + 3000) on both sides, enrolments before
    // students.
    void restore(Side) override {
        const Params range{{QStringLiteral("a"), m_first},
                           {QStringLiteral("b"), m_first + students}};
        m_db.execute(QStringLiteral("delete from matric where cod_alu >= :a and cod_alu < :b"),
                     range);
        m_db.execute(QStringLiteral("delete from alu where cod_alu >= :a and cod_alu < :b"), range);
    }

private:
    Session& m_session;
    Database& m_db;
    int m_first;
    QStringList m_lines;
    BatchStatement m_student;
    BatchStatement m_enrolment;
};

// A run of 300 spine labels on the 64-label sheet (five sheets), from the label rows to a PDF
// file. Its floor reads the same rows; laying out, the barcodes and the PDF have no statements to
// compare with.
class LabelSheetProbe : public Probe {
public:
    static constexpr int labels = 300;

    explicit LabelSheetProbe(BenchContext& c)
        : m_db(c.session.BASE), m_sheet(c.session),
          m_path(QDir(c.folder).filePath(QStringLiteral("etiquetas.pdf"))),
          m_model(builtInLabelModels().at(1).report),
          m_rows(m_db, QStringLiteral(
                           "select t.titulo, e.CodigoTombo, a.CodigoHierarquico, t.cutter, "
                           "e.volume, e.CodigoExemplar, tipo.descricao, tipo.reduzido, "
                           "substr(t.notas, 1, 8), t.AnoEdicao, t.NumeroEdicao, t.cor1, t.cor2 "
                           "from bib_titulo t, bib_exemplar e, bib_area a, bib_tipotitulo tipo "
                           "where t.CodigoTitulo=e.CodigoTitulo and a.CodigoArea=t.CodigoArea "
                           "and tipo.CodigoTipoTitulo=t.CodigoTipoTitulo and e.CodigoTombo >= "
                           ":Inicial and e.CodigoTombo <= :Final order by e.CodigoTombo")) {
        // Takes up to 300 accession numbers, in order, of copies with a title and an area, and
        // spans them from first to last, so a smaller library gives fewer labels. The sheet is
        // prepared here, untimed.
        QSqlQuery q = m_db.exec(
            QStringLiteral("select e.CodigoTombo from bib_exemplar e, bib_titulo t, bib_area a "
                           "where t.CodigoTitulo = e.CodigoTitulo and a.CodigoArea = t.CodigoArea "
                           "order by e.CodigoTombo"));
        QList<int> numbers;
        while (numbers.size() < labels && q.next())
            numbers << q.value(0).toInt();
        // The smoke check's tiny library may have fewer copies: it runs over what there is.
        expect(!numbers.isEmpty(), "acervo sem exemplares");
        m_range = {numbers.first(), numbers.last()};
        m_sheet.prepare();
    }

    void run() override {
        // The selection is that single interval with 0 as its second field; a layout without pages
        // throws before any file is written.
        const report::LaidOutReport laidOut = m_sheet.layOut(m_model, LabelSelection{{m_range}, 0});
        expect(!laidOut.pages.isEmpty(), "nenhuma folha de etiquetas");
        report::writePdf(laidOut, m_path);
    }
    // The same first and last numbers are bound to :Inicial and :Final.
    void floor() override { drain(m_rows.runInOrder({m_range.first, m_range.last})); }
    void restore(Side) override { QFile::remove(m_path); }

private:
    Database& m_db;
    LabelSheet m_sheet;
    QString m_path;
    report::Report m_model;
    AccessionInterval m_range;
    BatchStatement m_rows;
};
// The collection listing from "Visualizar" to a PDF file: books of the classes whose second
// digit is 2 with a copy in the children's section (about 11,000 titles on the full-size
// library), by author. Its floor reads the titles and their four lists as the listing does,
// without the references, the layout and the file.
class CollectionListingPdfProbe : public Probe {
public:
    explicit CollectionListingPdfProbe(BenchContext& c)
        : m_session(c.session), m_path(QDir(c.folder).filePath(QStringLiteral("listagem.pdf"))) {
        // "_2%" is a like pattern: any first character, then 2, then anything. Location 3 and
        // author order complete the filter both sides use.
        m_filter.areaPattern = QStringLiteral("_2%");
        m_filter.location = 3;
        m_filter.order = report::ListingOrder::Author;
    }

    // Reading, layout and PDF are all timed, with clock and locale from the session; an empty
    // reading throws before the layout.
    void run() override {
        report::LayoutOptions options;
        options.now = m_session.clock.now();
        options.locale = m_session.locale;
        const QList<report::ListedTitle> titles =
            report::CollectionListing::readTitles(m_session.BASE, m_filter);
        expect(!titles.isEmpty(), "nenhum título na listagem");
        report::writePdf(
            report::CollectionListing::layout(
                titles, {QStringLiteral("ACERVO"), QStringLiteral("BANCADA")}, options),
            m_path);
    }
    void floor() override {
        // One subselect limits all five statements to the same titles: CodigoTipoTitulo 1, the
        // area pattern, and a copy at location 3. It is bound through the single :area parameter.
        const QString selected = QStringLiteral(
            " in (select t.CodigoTitulo from bib_titulo t, bib_area ar where t.CodigoArea = "
            "ar.CodigoArea and ar.CodigoHierarquico like :area and t.CodigoTipoTitulo = 1 and "
            "t.CodigoTitulo in (select el.CodigoTitulo from bib_exemplar el where "
            "el.CodigoLocalizacao = 3))");
        const Params params{{QStringLiteral("area"), m_filter.areaPattern}};
        for (const QString& sql :
             {QStringLiteral("select t.CodigoTitulo, t.Titulo, t.NumeroEdicao, t.AnoEdicao from "
                             "bib_titulo t where t.CodigoTitulo") +
                  selected,
              QStringLiteral("select aut.CodigoTitulo, au.Nome from bib_autortitulo aut, bib_autor "
                             "au where au.CodigoAutor = aut.CodigoAutor and aut.CodigoTitulo") +
                  selected,
              QStringLiteral("select rt.CodigoTitulo, r.Nome from bib_resptitulo rt, bib_resp r "
                             "where r.CodigoResp = rt.CodigoResp and rt.CodigoTitulo") +
                  selected,
              QStringLiteral("select lt.CodigoTitulo, le.Descricao from bib_localedicaotitulo lt, "
                             "bib_localedicao le where le.CodigoLocalEdicao = "
                             "lt.CodigoLocalEdicao and lt.CodigoTitulo") +
                  selected,
              QStringLiteral("select et.CodigoTitulo, e.Nome from bib_editoratitulo et, "
                             "bib_editora e where e.CodigoEditora = et.CodigoEditora and "
                             "et.CodigoTitulo") +
                  selected}) {
            QSqlQuery q = m_session.BASE.exec(sql, params);
            drain(q);
        }
    }
    void restore(Side) override { QFile::remove(m_path); }

private:
    Session& m_session;
    QString m_path;
    report::ListingFilter m_filter;
};

// The general statistics laid out for the preview; the floor counts titles by type, area and
// location and the loans, renewals, fines and new copies of the last two years.
class StatisticsProbe : public Probe {
public:
    explicit StatisticsProbe(BenchContext& c) : m_session(c.session) {}

    // Both the reading and the layout are timed; the laid-out result is discarded.
    void run() override {
        report::LayoutOptions options;
        options.now = m_session.clock.now();
        options.locale = m_session.locale;
        report::LibraryStatistics::layout(
            report::LibraryStatistics::read(m_session.BASE, m_session.clock.now()),
            m_session.library_profile, options);
    }
    void floor() override {
        // The cut-off is 730 days before the session clock's now. The eight statements are run
        // fresh each iteration with that one parameter.
        const Params since{{QStringLiteral("since"), m_session.clock.now().addDays(-730)}};
        for (const QString& sql :
             {QStringLiteral("select t.CodigoTipoTitulo, count(*), sum(t.TotalExemplares) from "
                             "bib_titulo t group by t.CodigoTipoTitulo"),
              QStringLiteral("select t.CodigoTipoTitulo, e.TipoEmprestimo, count(*) from "
                             "bib_exemplar e, bib_titulo t where e.CodigoTitulo = t.CodigoTitulo "
                             "group by t.CodigoTipoTitulo, e.TipoEmprestimo"),
              QStringLiteral("select substr(a.CodigoHierarquico, 1, 1), count(*) from bib_titulo "
                             "t, bib_area a where t.CodigoArea = a.CodigoArea group by "
                             "substr(a.CodigoHierarquico, 1, 1)"),
              QStringLiteral("select CodigoLocalizacao, count(*) from bib_exemplar group by "
                             "CodigoLocalizacao"),
              QStringLiteral("select count(*) from bib_retirada where DataRetirada > :since"),
              QStringLiteral("select count(*), sum(ValorMulta - ValorDesconto) from bib_retirada "
                             "where DataPagamento > :since"),
              QStringLiteral("select count(*) from bib_renovacao where DataRenovacao > :since"),
              QStringLiteral("select count(*) from bib_exemplar where DataRegistro > :since")}) {
            QSqlQuery q = m_session.BASE.exec(sql, since);
            drain(q);
        }
    }

private:
    Session& m_session;
};

// The novelties laid out for the preview; the floor is their select.
class NoveltiesProbe : public Probe {
public:
    explicit NoveltiesProbe(BenchContext& c) : m_session(c.session) {}

    void run() override {
        report::LayoutOptions options;
        options.now = m_session.clock.now();
        options.locale = m_session.locale;
        report::Novelties::layout(report::Novelties::read(m_session.BASE),
                                  m_session.library_profile, options);
    }
    // latestAcquisitions gives the floor its query, run and drained like the others.
    void floor() override {
        QSqlQuery q = latestAcquisitions(m_session.BASE);
        drain(q);
    }

private:
    Session& m_session;
};

// The report generator's list of a folder holding 200 reports, as the explorer fills it. The
// folder and its reports are made for the bench and deleted again when it ends.
class ReportFolderListProbe : public Probe {
public:
    // The folder and its 200 reports, each from the overdue loans by class report, are written
    // once in one transaction, untimed.
    explicit ReportFolderListProbe(BenchContext& c)
        : m_session(c.session), m_db(c.session.BASE),
          m_list(m_db, QStringLiteral("select item_id, folder_id, item_name, item_size, item_type, "
                                      "modified from BIB_rb_item where folder_id = :folder")) {
        Transaction transaction(m_db);
        m_folder =
            generator::insertFolderRow(m_db, generator::rootFolderId, QStringLiteral("Bancada"));
        const report::Report templ = generator::overdueLoansByClassReport();
        for (int n = 1; n <= 200; ++n)
            generator::insertReportRow(m_db, m_folder, QStringLiteral("Relatório %1").arg(n), templ,
                                       m_session.clock.now());
        transaction.commit();
    }
    // Items are deleted before their folder. This runs when measure drops the probe, also after an
    // error.
    ~ReportFolderListProbe() override {
        m_db.execute(QStringLiteral("delete from BIB_rb_item where folder_id = :folder"),
                     {{QStringLiteral("folder"), m_folder}});
        m_db.execute(QStringLiteral("delete from BIB_rb_folder where folder_id = :folder"),
                     {{QStringLiteral("folder"), m_folder}});
    }

    // A new ReportStore each run; any count other than 200 throws.
    void run() override {
        expect(generator::ReportStore(m_session).reports(m_folder).size() == 200,
               "relatórios faltando");
    }
    void floor() override { drain(m_list.run({{QStringLiteral("folder"), m_folder}})); }

private:
    Session& m_session;
    Database& m_db;
    BatchStatement m_list;
    int m_folder = 0;
};

// Always answers the parameter window with the bench students' class.
class BenchClassAsker : public generator::ParameterAsker {
public:
    generator::ParameterAnswer ask(const generator::ParameterRequest&) override {
        return {true, {QStringLiteral("6A"), {}, {}, {}, {}}};
    }
};

// The demo library's "Empréstimos em atraso por turma" for class 6A, laid out: its script asks for
// the class (the parameter table rebuilt), then its data view reads read-only. The floor rebuilds
// the table and reads the same rows.
class OverdueByClassReportProbe : public Probe {
public:
    explicit OverdueByClassReportProbe(BenchContext& c)
        : m_session(c.session), m_db(c.session.BASE),
          m_report(generator::overdueLoansByClassReport()) {}

    // The asker answers the parameter request with class 6A, so no window opens; a laid-out report
    // without pages throws.
    void run() override {
        expect(!generator::runStoredReport(m_session, m_report, m_asker).pages.isEmpty(),
               "relatório sem páginas");
    }
    void floor() override {
        // The floor rebuilds the parameter table with the same answer, then runs the first query's
        // SQL as databaseSql turns it for the database.
        generator::rebuildParameterTable(m_db, {QStringLiteral("6A"), {}, {}, {}, {}});
        QSqlQuery rows = m_db.exec(generator::databaseSql(m_report.queries.first().sql));
        drain(rows);
    }

private:
    Session& m_session;
    Database& m_db;
    report::Report m_report;
    BenchClassAsker m_asker;
};

// A stocktaking of the bench's own, removed with the copies registered in it when the probe ends:
// the library is left as it was found.
class StocktakingProbe : public Probe {
public:
    // m_db is declared before m_row, so it is ready when newRow creates the stocktaking.
    StocktakingProbe(BenchContext& c, const QVariant& location)
        : m_db(c.session.BASE), m_row(newRow(location)) {}
    // Items are deleted before the stocktaking row they belong to.
    ~StocktakingProbe() override {
        const Params key{{QStringLiteral("i"), m_row.CodigoInventario}};
        m_db.tryExecute(
            QStringLiteral("delete from BIB_InventarioItem where CodigoInventario = :i"), key);
        m_db.tryExecute(QStringLiteral("delete from BIB_Inventario where CodigoInventario = :i"),
                        key);
    }

protected:
    // Registers `count` copies of the catalogue, every other one, as a day at the shelves would:
    // on the smallest library some copies are still left to be missing.
    void registerCopies(int count) {
        // Only odd accession numbers are registered, the first count of them in order. On a
        // library numbered 1 to 100, a count of 20,000 registers the 50 odd copies and leaves the
        // 50 even ones out.
        m_db.execute(
            QStringLiteral("insert into BIB_InventarioItem (CodigoInventario, CodigoTombo) "
                           "select :i, CodigoTombo from (select CodigoTombo from "
                           "bib_exemplar where CodigoTombo % 2 = 1 "
                           "order by CodigoTombo limit :n) e"),
            {{QStringLiteral("i"), m_row.CodigoInventario}, {QStringLiteral("n"), count}});
    }

    Database& m_db;
    StocktakingRow m_row;

private:
    // The location is a null QVariant for the import and the grid, and a location code for the gap
    // report; create returns the new key, kept in the row.
    StocktakingRow newRow(const QVariant& location) {
        StocktakingRow row;
        row.Descricao = QStringLiteral("BANCADA");
        row.data = QDate::currentDate();
        row.CodigoLocalizacao = location;
        row.CodigoInventario = Stocktakings(m_db).create(row);
        return row;
    }
};

// A collector's file of 20,000 lines read into an empty stocktaking.
class StocktakingImportProbe : public StocktakingProbe {
public:
    static constexpr int lineCount = 20000;

    // The numbers 1000000 to 1019999 are joined with CRLF and parsed by StocktakingImport::lines
    // once, untimed, so run times only the import.
    explicit StocktakingImportProbe(BenchContext& c)
        : StocktakingProbe(c, QVariant()),
          m_insert(m_db, QStringLiteral("insert into BIB_InventarioItem (CodigoInventario, "
                                        "CodigoTombo) values (?, ?)")) {
        QByteArray file;
        for (int i = 0; i < lineCount; ++i)
            file += QByteArray::number(1000000 + i) + "\r\n";
        m_lines = StocktakingImport::lines(file);
    }

    void run() override {
        const StocktakingImportResult result =
            StocktakingImport(m_db, m_row.CodigoInventario).run(m_lines);
        expect(!result.error && result.inserted == lineCount, "importação incompleta");
    }
    // The same 20,000 numbers go through one prepared insert in one transaction.
    void floor() override {
        Transaction transaction(m_db);
        for (int i = 0; i < lineCount; ++i)
            m_insert.runInOrder({m_row.CodigoInventario, 1000000 + i});
        transaction.commit();
    }
    // Both sides empty the stocktaking again, so each iteration imports into an empty one.
    void restore(Side) override {
        m_db.execute(QStringLiteral("delete from BIB_InventarioItem where CodigoInventario = :i"),
                     {{QStringLiteral("i"), m_row.CodigoInventario}});
    }

private:
    QStringList m_lines;
    BatchStatement m_insert;
};

// The copies page of a stocktaking with 20,000 copies registered.
class FoundCopiesGridProbe : public StocktakingProbe {
public:
    explicit FoundCopiesGridProbe(BenchContext& c)
        : StocktakingProbe(c, QVariant()),
          m_select(m_db, QStringLiteral("select i.CodigoTombo, t.Titulo, a.CodigoHierarquico, "
                                        "l.Descricao, s.Descricao from BIB_InventarioItem i "
                                        "left join bib_exemplar e on e.CodigoTombo = i.CodigoTombo "
                                        "left join bib_titulo t on t.CodigoTitulo = e.CodigoTitulo "
                                        "left join bib_area a on a.CodigoArea = t.CodigoArea "
                                        "left join bib_localizacao l on l.CodigoLocalizacao = "
                                        "e.CodigoLocalizacao left join bib_situacaoexemplar s on "
                                        "s.CodigoSituacaoExemplar = e.CodigoSituacaoExemplar "
                                        "where i.CodigoInventario = ? order by i.CodigoTombo")) {
        // Registered once, untimed; the count the program reports is kept so run can check its
        // list against it.
        registerCopies(20000);
        m_count = FoundCopies(m_db, m_row.CodigoInventario).count();
    }

    void run() override {
        const QList<FoundCopy> copies = FoundCopies(m_db, m_row.CodigoInventario).list();
        expect(copies.size() == m_count, "grade incompleta");
    }
    void floor() override { drain(m_select.runInOrder({m_row.CodigoInventario})); }

private:
    BatchStatement m_select;
    int m_count = 0;
};

// The comparison with the catalogue of a stocktaking limited to the largest location, 20,000
// copies registered from every location.
class GapReportProbe : public StocktakingProbe {
public:
    // The location with the most copies, nulls left out, becomes both the stocktaking's location
    // and the value the floor binds.
    explicit GapReportProbe(BenchContext& c)
        : StocktakingProbe(c, c.session.BASE.scalar(QStringLiteral(
                                  "select CodigoLocalizacao from bib_exemplar "
                                  "where CodigoLocalizacao is not null group by CodigoLocalizacao "
                                  "order by count(*) desc limit 1"))) {
        registerCopies(20000);
        const QString catalogue = QStringLiteral(
            "select e.CodigoTombo, t.Titulo, a.CodigoHierarquico, l.Descricao, s.Descricao "
            "from bib_exemplar e left join bib_titulo t on t.CodigoTitulo = e.CodigoTitulo "
            "left join bib_area a on a.CodigoArea = t.CodigoArea "
            "left join bib_localizacao l on l.CodigoLocalizacao = e.CodigoLocalizacao "
            "left join bib_situacaoexemplar s "
            "on s.CodigoSituacaoExemplar = e.CodigoSituacaoExemplar ");
        const QString item = QStringLiteral("exists (select 1 from BIB_InventarioItem i where "
                                            "i.CodigoInventario = ? and i.CodigoTombo = "
                                            "e.CodigoTombo) ");
        // reserve(2) means neither emplace_back reallocates, so no prepared statement is moved
        // afterwards.
        m_lists.reserve(2);
        // The first list holds unregistered copies of the location whose status is neither 2 nor
        // 6; the second takes status 2 or 6 instead.
        m_lists.emplace_back(m_db, catalogue +
                                       QStringLiteral("where e.CodigoSituacaoExemplar not in (2, "
                                                      "6) and e.CodigoLocalizacao = ? and not ") +
                                       item + QStringLiteral("order by e.CodigoTombo"));
        m_lists.emplace_back(m_db, catalogue +
                                       QStringLiteral("where e.CodigoSituacaoExemplar in (2, 6) "
                                                      "and e.CodigoLocalizacao = ? and not ") +
                                       item + QStringLiteral("order by e.CodigoTombo"));
        // Three more statements: registered numbers with no copy row, registered copies with
        // status 2 or 6 anywhere, and registered copies whose location is null or another one.
        m_unknown = std::make_unique<BatchStatement>(
            m_db, QStringLiteral("select i.CodigoTombo from BIB_InventarioItem i where "
                                 "i.CodigoInventario = ? and not exists (select 1 from "
                                 "bib_exemplar e where e.CodigoTombo = i.CodigoTombo) "
                                 "order by i.CodigoTombo"));
        m_away = std::make_unique<BatchStatement>(
            m_db, catalogue + QStringLiteral("where e.CodigoSituacaoExemplar in (2, 6) and ") +
                      item + QStringLiteral("order by e.CodigoTombo"));
        m_elsewhere = std::make_unique<BatchStatement>(
            m_db, catalogue +
                      QStringLiteral("where (e.CodigoLocalizacao is null or e.CodigoLocalizacao "
                                     "<> ?) and ") +
                      item + QStringLiteral("order by e.CodigoTombo"));
    }

    void run() override {
        const GapReportContent content = GapReport(m_db).gather(m_row);
        // Gathering is timed; an empty Missing list throws.
        expect(!content.list(GapList::Missing).isEmpty(), "nenhum exemplar não localizado");
    }
    void floor() override {
        const int id = m_row.CodigoInventario;
        const int location = m_row.CodigoLocalizacao.toInt();
        // Positional values follow the placeholders: location, then stocktaking, for the two lists
        // and the elsewhere list; the stocktaking alone for the other two.
        for (BatchStatement& list : m_lists)
            drain(list.runInOrder({location, id}));
        drain(m_unknown->runInOrder({id}));
        drain(m_away->runInOrder({id}));
        drain(m_elsewhere->runInOrder({location, id}));
    }

private:
    std::vector<BatchStatement> m_lists;
    std::unique_ptr<BatchStatement> m_unknown;
    std::unique_ptr<BatchStatement> m_away;
    std::unique_ptr<BatchStatement> m_elsewhere;
};

} // namespace

// Operations are measured and reported in this order, and only is matched against these names:
// "title search" selects the five title searches, "load patron" the three patron loads. Each probe
// is built only when its operation is reached.
std::vector<Operation> benchOperations() {
    return {
        operation<LoadPatronProbe>("load patron, 0 open loans", BenchPatrons::withoutLoans),
        operation<LoadPatronProbe>("load patron, 10 open loans", BenchPatrons::tenLoans),
        operation<LoadPatronProbe>("load patron, 100 open loans", BenchPatrons::hundredLoans),
        operation<CheckoutProbe>("checkout"),
        operation<ReturnByScanProbe>("return by scanning"),
        operation<RenewalProbe>("renewal"),
        operation<ConfirmProbe>("F9, receipts off"),
        operation<OpenDeskProbe>("open the desk"),
        operation<StudentSearchListProbe>("student search list (F3)"),
        operation<PatronStatementProbe>("patron statement"),
        operation<CopyStatementProbe>("copy statement"),
        operation<ReceiptPdfProbe>("receipt to PDF"),
        operation<StartupProbe>("start-up to sign-in"),
        operation<AuthorSearchProbe>("author search by part of a name"),
        operation<MergeNamesProbe>("merge drop-down of every author"),
        operation<CopyGridProbe>("copy grid of the title with most copies"),
        operation<NewCopyProbe>("new copy numbered and saved"),
        operation<ReplicateTitleProbe>("replicate a title with its lists"),
        operation<QuickAddExistingAuthorProbe>("quick-add of a registered author"),
        operation<AuthorNameOffersProbe>("author name cell offers by part of a name"),
        operation<TitleSearchProbe>("title search by part of a title", TitleSearchField::Title),
        operation<TitleSearchProbe>("title search by author", TitleSearchField::Author),
        operation<TitleSearchProbe>("title search by subjects joined with +",
                                    TitleSearchField::Subject),
        operation<TitleSearchProbe>("title search by accession number",
                                    TitleSearchField::AccessionNumber),
        operation<TitleSearchProbe>("title search by classification",
                                    TitleSearchField::ClassificationArea),
        operation<RollImportProbe>("import a roll of 3,000 new students"),
        operation<StudentWindowSearchProbe>("students window: name begins with",
                                            StudentSearch::Name),
        operation<StudentWindowSearchProbe>("students window: part of a name",
                                            StudentSearch::NameOrSurname),
        operation<LabelSheetProbe>("300 spine labels to PDF"),
        operation<CollectionListingPdfProbe>("collection listing of 10,000 titles to PDF"),
        operation<StatisticsProbe>("statistics"),
        operation<NoveltiesProbe>("novelties"),
        operation<ReportFolderListProbe>("report generator: list a folder of 200 reports"),
        operation<OverdueByClassReportProbe>("report generator: overdue loans by class report"),
        operation<StocktakingImportProbe>("stocktaking import of a 20,000-line file"),
        operation<FoundCopiesGridProbe>("copies found grid of a 20,000-copy stocktaking"),
        operation<GapReportProbe>("stocktaking gap report of one location"),
    };
}

} // namespace nuvo::bench
