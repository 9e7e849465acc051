/*
 * Simulates a circulation history for the demo library and writes it to the database.
 * LoanHistory::run first puts holidays into the table and into the shared calendar, then adds
 * extra loan terms and reads every term back. It then steps over each open day from 420 days
 * before context.today up to the day before, lending copies to patrons under borrowing rules,
 * renewals, returns and fines. All of this state stays in memory: loans, per-patron loan indexes,
 * fine blocks and the day each copy is free again. reservations() derives queues from those loans,
 * and only write() turns them into rows. Holidays must reach the calendar before any due date is
 * computed, and terms must be loaded before a loan picks one.
 */
#include "demo/demo_circulation.h"

#include "data/batch_statement.h"
#include "data/database.h"
#include "data/key_allocator.h"
#include "demo/demo_context.h"
#include "shell/new_library.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace nuvo::demo {

namespace {

// A loan term as read back from BIB_UsuarioPrazo. `days` 0 makes a loan that is returned the same
// day. `renewDays` is what a renewal adds. A positive `renewCeiling` stops renewals once the due
// date lies that many days past checkout.
struct Term {
    int key = 0;
    int kind = 0;
    int days = 0;
    int loanLimit = 0;
    int renewDays = 0;
    int renewCeiling = 0;
    double finePerDay = 0;
};

// One renewal: the day it happened, the due date before and after it, and the login stamped on it.
struct Renewal {
    QDate day;
    QDate before;
    QDate after;
    QString login;
};

// `copy` and `patron` are indexes into context.copies and context.patrons, not database codes.
// `term` points into m_terms, which terms() fills before any loan exists and which nothing changes
// later. fine, paid and discount are amounts in reais.
struct Loan {
    size_t copy = 0;
    size_t patron = 0;
    const Term* term = nullptr;
    QDateTime checkout;
    QString checkoutLogin;
    QDate due;
    QDateTime returned; // invalid while the loan is open
    QString returnLogin;
    std::vector<Renewal> renewals;
    double fine = 0;
    double paid = 0;
    double discount = 0;
    QDate paidOn;
    QString paidBy;
    QString means;
    QString note;
};

// `patron` and `copy` are indexes into the context vectors, as in Loan.
struct Reservation {
    QDateTime made;
    QDate holdUntil; // invalid while the copy is still lent
    size_t patron = 0;
    size_t copy = 0;
};

// Interval in which a patron may not borrow because of an unsettled fine; `until` is invalid
// for a fine never paid.
struct Block {
    QDate from;
    QDate until;
};

// Rounds to two decimals, e.g. 0.375 becomes 37.5, then 38, then 0.38.
double cents(double value) {
    return std::round(value * 100.0) / 100.0;
}

// Used once per fill: run() both builds the in-memory history and writes it.
class LoanHistory {
public:
    explicit LoanHistory(DemoContext& context) : m_c(context) {}

    // The per-patron and per-copy vectors are sized here, before simulate() indexes them by patron
    // and copy.
    void run() {
        holidays();
        terms();
        // Groups patron indexes by kind so lendOne can draw a patron of a rolled kind.
        for (size_t i = 0; i < m_c.patrons.size(); ++i)
            m_byKind[m_c.patrons[i].kind].push_back(i);
        m_patronLoans.resize(m_c.patrons.size());
        m_blocks.resize(m_c.patrons.size());
        // An invalid date means the copy has never been lent and is free.
        m_copyBusyUntil.assign(m_c.copies.size(), QDate());
        simulate();
        reservations();
        write();
    }

private:
    // Each holiday goes both into BIB_Feriados and into the calendar, so nextOpenDay and dueDate
    // skip it during the simulation.
    void holidays() {
        BatchStatement insert(
            m_c.db, QStringLiteral("insert into BIB_Feriados (dia, mes) values (:dia, :mes)"));
        const auto add = [&](int day, int month) {
            insert.run({{QStringLiteral("dia"), day}, {QStringLiteral("mes"), month}});
            m_c.calendar.addHoliday(day, month);
        };
        for (const FixedHoliday& holiday : nationalHolidays())
            add(holiday.dia, holiday.mes);
        // Mid-year school recess.
        for (int day = 15; day <= 26; ++day)
            add(day, 7);
    }

    // Adds three terms, two for kind 1 and one for kind 2, then loads all terms, the existing ones
    // included. Because the select orders by kind, ordem and key, the positions termOf counts
    // follow the display order.
    void terms() {
        Database& db = m_c.db;
        const struct {
            int kind;
            const char* description;
            int days;
            int order;
            int loanLimit;
            int areaLimit;
            int renewDays;
            double finePerDay;
            int again;
            int renewCeiling;
            int copies;
        } extra[] = {{1, "Aluno - consulta local", 0, 2, 2, 2, 0, 0.50, 0, 0, 1},
                     {1, "Aluno - férias", 30, 3, 2, 1, 15, 0.50, 7, 45, 2},
                     {2, "Professor - material didático", 120, 2, 10, 5, 30, 0.00, 0, 240, 1}};
        // One allocator serves all three inserts, and next() is called for each row.
        KeyAllocator keys(db);
        for (const auto& term : extra)
            db.exec(
                QStringLiteral(
                    "insert into BIB_UsuarioPrazo (CodigoPrazo, CodigoTipoUsuario, Descricao, "
                    "prazo, ordem, LimiteEmp, LimiteArea, LimiteRenova, MultaDia, NovoEmprestimo, "
                    "LimiteRenovaMultiplas, ViasRecibo) values (:key, :kind, :description, :days, "
                    ":ordem, :loans, :area, :renew, :fine, :again, :ceiling, :copies)"),
                {{QStringLiteral("key"),
                  keys.next(QStringLiteral("BIB_UsuarioPrazo"), QStringLiteral("CodigoPrazo"))},
                 {QStringLiteral("kind"), term.kind},
                 {QStringLiteral("description"), QString::fromUtf8(term.description)},
                 {QStringLiteral("days"), term.days},
                 {QStringLiteral("ordem"), term.order},
                 {QStringLiteral("loans"), term.loanLimit},
                 {QStringLiteral("area"), term.areaLimit},
                 {QStringLiteral("renew"), term.renewDays},
                 {QStringLiteral("fine"), term.finePerDay},
                 {QStringLiteral("again"), term.again},
                 {QStringLiteral("ceiling"), term.renewCeiling},
                 {QStringLiteral("copies"), term.copies}});

        // Reads only the columns the simulation uses.
        QSqlQuery q = db.exec(
            QStringLiteral("select CodigoPrazo, CodigoTipoUsuario, prazo, LimiteEmp, LimiteRenova, "
                           "LimiteRenovaMultiplas, MultaDia from BIB_UsuarioPrazo order by "
                           "CodigoTipoUsuario, ordem, CodigoPrazo"));
        while (q.next()) {
            Term term;
            term.key = q.value(0).toInt();
            term.kind = q.value(1).toInt();
            term.days = q.value(2).toInt();
            term.loanLimit = q.value(3).toInt();
            term.renewDays = q.value(4).toInt();
            term.renewCeiling = q.value(5).toInt();
            term.finePerDay = q.value(6).toDouble();
            m_terms.push_back(term);
        }
    }

    // The first term of a kind is the desk's default; the others in their display order.
    const Term* termOf(int kind, int position) const {
        int seen = 0;
        // `seen` counts only terms of this kind. The post-increment compares before counting, so
        // position 0 is the first match.
        for (const Term& term : m_terms)
            if (term.kind == kind && seen++ == position)
                return &term;
        // A position past the kind's count falls back to its first term. Null comes back only when
        // the kind has no terms at all.
        return position > 0 ? termOf(kind, 0) : nullptr;
    }

    // One roll out of 100 decides the term. A student gets position 1 on rolls 0–4. Near a break
    // (December, July before the 15th, or June from the 20th) a student gets position 2 on rolls
    // 5–29. A teacher gets position 1 on rolls 0–19. Everyone else gets the default. E.g. a
    // student on 10 July with roll 17 gets position 2.
    const Term* chooseTerm(int kind, const QDate& day) {
        const bool nearBreak = day.month() == 12 || (day.month() == 7 && day.day() < 15) ||
                               (day.month() == 6 && day.day() >= 20);
        const int roll = m_c.bounded(100);
        if (kind == 1 && roll < 5)
            return termOf(1, 1);
        if (kind == 1 && nearBreak && roll < 30)
            return termOf(1, 2);
        if (kind == 2 && roll < 20)
            return termOf(2, 1);
        return termOf(kind, 0);
    }

    // The operator login three times in four, otherwise the supervisor's.
    QString someOperator() { return m_c.chance(75) ? m_c.operatorLogin : m_c.supervisorLogin; }

    // A random time between 07:00:00 and 17:59:59 on that day.
    QDateTime at(const QDate& day) {
        return QDateTime(day, QTime(m_c.between(7, 17), m_c.between(0, 59), m_c.between(0, 59)));
    }

    // A loan returned on `day` still counts as open on that day.
    bool isOpen(const Loan& loan, const QDate& day) const {
        return !loan.returned.isValid() || loan.returned.date() >= day;
    }

    // Students need an enrolment for the year of `day`. Open loans count against the chosen term's
    // loanLimit. A block covers [from, until), with no end when `until` is invalid.
    bool mayBorrow(size_t patron, const QDate& day, const Term& term) const {
        const DemoPatron& p = m_c.patrons[patron];
        if (p.kind == 1 && !p.enrolments.contains(day.year()))
            return false;
        int open = 0;
        for (size_t index : m_patronLoans[patron]) {
            const Loan& loan = m_loans[index];
            if (!isOpen(loan, day))
                continue;
            if (loan.due < day)
                return false; // overdue loans stop new ones
            ++open;
        }
        if (open >= term.loanLimit)
            return false;
        for (const Block& block : m_blocks[patron])
            if (block.from <= day && (!block.until.isValid() || day < block.until))
                return false;
        return true;
    }

    // loanType 3 is never lent. loanType 2 goes out only on a term of 0 days. A copy registered on
    // or after `day` is skipped.
    bool mayLend(size_t copy, const QDate& day, const Term& term) const {
        const DemoCopy& c = m_c.copies[copy];
        if (c.writtenOff || c.loanType == 3 || (c.loanType == 2 && term.days > 0))
            return false;
        if (c.registered >= day)
            return false;
        // A copy returned on some day can go out again only from the next day on. An open loan's
        // 9999-12-31 mark keeps the copy out for good.
        return !m_copyBusyUntil[copy].isValid() || m_copyBusyUntil[copy] < day;
    }

    // Weekdays of [from, to) covered by the student's certificates.
    int certificateDays(int student, const QDate& from, const QDate& to) const {
        int days = 0;
        for (QDate d = from; d < to; d = d.addDays(1)) {
            if (d.dayOfWeek() > 5)
                continue;
            // The break counts a day once even when several certificates of the student overlap
            // it.
            for (const DemoCertificate& certificate : m_c.certificates)
                if (certificate.student == student && certificate.first <= d &&
                    d <= certificate.last) {
                    ++days;
                    break;
                }
        }
        return days;
    }

    // Starts at the first open day on or after 420 days before today. Each open day before today
    // gets 2 to 8 lending attempts, so nothing happens on today itself.
    void simulate() {
        const QDate today = m_c.today;
        for (QDate day = m_c.calendar.nextOpenDay(today.addDays(-420)); day < today;
             day = m_c.calendar.nextOpenDay(day.addDays(1))) {
            for (int n = m_c.between(2, 8); n > 0; --n)
                lendOne(day);
        }
    }

    // Patron kinds come out 82% kind 1, 13% kind 2 and 5% kind 3. The attempt is dropped silently
    // when 25 patron draws or 40 random copies all fail the rules.
    void lendOne(const QDate& day) {
        const int roll = m_c.bounded(100);
        const int kind = roll < 82 ? 1 : (roll < 95 ? 2 : 3);
        const std::vector<size_t>& candidates = m_byKind[kind];
        if (candidates.empty())
            return;
        const Term* term = chooseTerm(kind, day);
        size_t patron = 0;
        bool found = false;
        for (int tries = 0; tries < 25 && !found; ++tries) {
            patron = m_c.pick(candidates);
            found = mayBorrow(patron, day, *term);
        }
        if (!found)
            return;
        size_t copy = 0;
        found = false;
        for (int tries = 0; tries < 40 && !found; ++tries) {
            copy = size_t(m_c.bounded(int(m_c.copies.size())));
            found = mayLend(copy, day, *term);
        }
        if (!found)
            return;

        Loan loan;
        loan.copy = copy;
        loan.patron = patron;
        loan.term = term;
        loan.checkout = at(day);
        loan.checkoutLogin = someOperator();
        // The calendar turns the term's length into a due date.
        loan.due = m_c.calendar.dueDate(term->days, day);
        QDate returned;
        // Same-day loans come back 20 to 150 minutes after checkout.
        if (term->days == 0) {
            returned = day;
            loan.returned = loan.checkout.addSecs(60 * m_c.between(20, 150));
        } else {
            // Renewals happen first, so a return is drawn after the last renewal's day.
            renew(loan, day);
            const QDate base = loan.renewals.empty() ? day : loan.renewals.back().day;
            // Rolls 0–71 return between 1 day after base and the due date, moved to the next open
            // day. E.g. base 3 March and due 10 March give 4–10 March. Rolls 72–98 return 1 to 25
            // days late. Roll 99 never returns. A return falling on today or later leaves the loan
            // open.
            const int kindOfReturn = m_c.bounded(100);
            if (kindOfReturn < 72)
                returned = m_c.calendar.nextOpenDay(
                    base.addDays(m_c.between(1, std::max<int>(1, int(base.daysTo(loan.due))))));
            else if (kindOfReturn < 99)
                returned = m_c.calendar.nextOpenDay(loan.due.addDays(m_c.between(1, 25)));
            if (returned.isValid() && returned < m_c.today)
                loan.returned = at(returned);
            else
                returned = QDate();
        }
        // Only returned loans are fined and settled.
        if (returned.isValid()) {
            loan.returnLogin = someOperator();
            settle(loan, returned);
        }
        // A returned copy is free from the day after its return. An open loan keeps it busy until
        // 9999-12-31.
        m_copyBusyUntil[copy] = returned.isValid() ? returned : QDate(9999, 12, 31);
        // The index taken before the push_back is the new loan's position in m_loans.
        m_patronLoans[patron].push_back(m_loans.size());
        m_loans.push_back(std::move(loan));
    }

    // Up to two rounds, with chances of 12% and then 20%. A round draws a renewal day in (from,
    // due]. E.g. due 31 March, renewed on 20 March with 15 renewDays, gives due 4 April, and the
    // next round draws from 20 March.
    void renew(Loan& loan, const QDate& day) {
        const Term& term = *loan.term;
        QDate from = day;
        for (int round = 0; round < 2; ++round) {
            if (term.renewDays <= 0 || !m_c.chance(round == 0 ? 12 : 20))
                return;
            // The ceiling is measured from the checkout day `day`, not from the last renewal.
            if (term.renewCeiling > 0 && day.daysTo(loan.due) >= term.renewCeiling)
                return;
            const int span = int(from.daysTo(loan.due));
            if (span < 1)
                return;
            const QDate renewal = from.addDays(m_c.between(1, span));
            // A renewal drawn on a closed day or on today or later ends the renewals, without
            // trying again.
            if (!m_c.calendar.isOpenDay(renewal) || renewal >= m_c.today)
                return;
            const QDate newDue = renewal.addDays(term.renewDays);
            if (newDue <= loan.due)
                return;
            loan.renewals.push_back({renewal, loan.due, newDue, someOperator()});
            loan.due = newDue;
            from = renewal;
        }
    }

    // The fine of a return, and whether and how it was settled.
    void settle(Loan& loan, const QDate& returned) {
        const DemoPatron& patron = m_c.patrons[loan.patron];
        const DemoCopy& copy = m_c.copies[loan.copy];
        int days = m_c.calendar.workingDaysLate(loan.due, returned);
        if (patron.kind == 1)
            days = std::max(0, days - certificateDays(patron.code, loan.due, returned));
        // Non-students are always fined. A student not enrolled in the return year is fined too.
        // Otherwise the enrolment's flag decides.
        const bool gradeFined = patron.kind != 1 || !patron.enrolments.contains(returned.year()) ||
                                patron.enrolments.value(returned.year());
        // No fine when nothing is late, the copy's location does not fine, or the grade is exempt.
        if (days == 0 || !m_c.locationFines.value(copy.location) || !gradeFined)
            return;
        loan.fine = days * termOf(patron.kind, 0)->finePerDay;
        if (loan.fine <= 0)
            return;

        // Payment is drawn on the next open day 0 to 10 days after the return.
        const QDate payDay = m_c.calendar.nextOpenDay(returned.addDays(m_c.between(0, 10)));
        const int roll = m_c.bounded(100);
        // Rolls 68–99, or a payment day on today or later, leave the fine unpaid. That blocks the
        // patron from the return day with no end.
        if (roll >= 68 || payDay >= m_c.today) {
            m_blocks[loan.patron].push_back({returned, QDate()});
            return;
        }
        loan.paidOn = payDay;
        loan.paidBy = someOperator();
        // Rolls 0–44 pay in full in cash and 45–54 by Pix. Rolls 55–62 either waive the whole fine
        // or split it into paid and discount halves, e.g. 3.50 gives 1.75 and 1.75. Rolls 63–67
        // pay fines under 2 in full in cash, and otherwise half the whole reais, e.g. 3.50 gives
        // 1.50 paid.
        if (roll < 55 || (roll >= 63 && loan.fine < 2)) {
            loan.paid = loan.fine;
            loan.means =
                roll < 45 || roll >= 55 ? QStringLiteral("Dinheiro") : QStringLiteral("Pix");
        } else if (roll < 63) {
            if (m_c.chance(50)) {
                loan.discount = loan.fine;
                loan.note =
                    QStringLiteral("Multa abonada: atestado apresentado depois da devolução");
            } else {
                loan.paid = cents(loan.fine / 2);
                loan.discount = cents(loan.fine - loan.paid);
                loan.means = QStringLiteral("Dinheiro");
                loan.note = QStringLiteral("Desconto concedido pela coordenação");
            }
        } else {
            loan.paid = cents(std::floor(loan.fine) / 2);
            loan.means = QStringLiteral("Dinheiro");
            loan.note = QStringLiteral("Pagamento parcial; o restante fica em aberto");
        }
        // Every settled fine, partial or waived included, blocks the patron only from return to
        // payment.
        m_blocks[loan.patron].push_back({returned, payDay});
    }

    // A day the library was open within [first, last], or `first` when there is none.
    QDate openDayBetween(const QDate& first, const QDate& last) {
        const int span = std::max(0, int(first.daysTo(last)));
        for (int tries = 0; tries < 10; ++tries) {
            const QDate day = first.addDays(m_c.bounded(span + 1));
            if (m_c.calendar.isOpenDay(day))
                return day;
        }
        return first;
    }

    // Redraws kind-1 patrons until one is enrolled in today's year.
    size_t currentStudent() {
        for (;;) {
            const size_t patron = m_c.pick(m_byKind[1]);
            if (m_c.patrons[patron].enrolments.contains(m_c.today.year()))
                return patron;
        }
    }

    // Queues on copies still lent, and two holds on copies just returned.
    void reservations() {
        std::vector<size_t> open;
        std::vector<size_t> justReturned;
        for (size_t i = 0; i < m_loans.size(); ++i) {
            const Loan& loan = m_loans[i];
            if (loan.term->days == 0)
                continue;
            if (!loan.returned.isValid()) {
                open.push_back(i);
            } else {
                const QDate returned = loan.returned.date();
                // A just-returned copy must have been returned within the last six days and not
                // lent since. Its one-day hold from the return must also reach today or later.
                if (returned >= m_c.today.addDays(-6) && m_copyBusyUntil[loan.copy] == returned &&
                    m_c.calendar.dueDate(1, returned) >= m_c.today)
                    justReturned.push_back(i);
            }
        }
        QSet<size_t> reservedCopies;
        // Up to eight draws over open loans. A copy drawn twice is skipped, so fewer queues can
        // result.
        for (int n = 0; n < 8 && !open.empty(); ++n) {
            const Loan& loan = m_loans[m_c.pick(open)];
            // Queues are recent: the last three weeks at most.
            const QDate first = std::max(loan.checkout.date().addDays(1), m_c.today.addDays(-21));
            const QDate last = m_c.today.addDays(-1);
            if (first > last || reservedCopies.contains(loan.copy))
                continue;
            reservedCopies.insert(loan.copy);
            std::vector<QDateTime> times;
            for (int i = m_c.chance(30) ? 2 : 1; i > 0; --i)
                times.push_back(at(openDayBetween(first, last)));
            std::sort(times.begin(), times.end());
            // The borrower and students already queued are skipped, so a queue can end up shorter
            // than its times.
            QSet<size_t> queued{loan.patron};
            for (const QDateTime& time : times) {
                const size_t patron = currentStudent();
                if (queued.contains(patron))
                    continue;
                queued.insert(patron);
                m_reservations.push_back({time, QDate(), patron, loan.copy});
            }
        }
        // Up to two holds, made between checkout and the day before the return. Each holds until
        // dueDate(1, return).
        for (int n = 0; n < 2 && !justReturned.empty(); ++n) {
            const Loan& loan = m_loans[m_c.pick(justReturned)];
            if (reservedCopies.contains(loan.copy))
                continue;
            reservedCopies.insert(loan.copy);
            const QDate returned = loan.returned.date();
            const QDate made = openDayBetween(loan.checkout.date(), returned.addDays(-1));
            size_t patron = currentStudent();
            // The hold never goes to the patron who just returned the copy.
            while (patron == loan.patron)
                patron = currentStudent();
            m_reservations.push_back(
                {at(made), m_c.calendar.dueDate(1, returned), patron, loan.copy});
        }
    }

    // Each loan writes its main row, its checkout, any renewals, and then either its return or the
    // copy's status 2. A Pix payment also writes a completed charge.
    void write() {
        Database& db = m_c.db;
        BatchStatement insertLoan(
            db,
            QStringLiteral(
                "insert into bib_retirada (CodigoRetirada, CodigoTitulo, CodigoExemplar, "
                "CodigoTombo, "
                "CodigoUsuario, CodigoTipoUsuario, CodigoPrazo, local, DataRetirada, "
                "DataPrevistaDevolucao, DataDevolucao, ValorMulta, ValorPago, ValorDesconto, "
                "DataPagamento, UMulta, meio_pag, Observacao) values (:CodigoRetirada, "
                ":CodigoTitulo, "
                ":CodigoExemplar, :CodigoTombo, :CodigoUsuario, :CodigoTipoUsuario, :CodigoPrazo, "
                ":local, :DataRetirada, :DataPrevistaDevolucao, :DataDevolucao, :ValorMulta, "
                ":ValorPago, :ValorDesconto, :DataPagamento, :UMulta, :meio_pag, :Observacao)"));
        BatchStatement insertCheckout(
            db, QStringLiteral("insert into BIB_Emprestimo (CodigoRetirada, Data, Usuario) values "
                               "(:CodigoRetirada, :Data, :Usuario)"));
        BatchStatement insertReturn(
            db, QStringLiteral("insert into BIB_Devolucao (CodigoRetirada, Data, Usuario) values "
                               "(:CodigoRetirada, :Data, :Usuario)"));
        BatchStatement insertRenewal(
            db, QStringLiteral(
                    "insert into bib_renovacao (CodigoRetirada, DataRenovacao, DataPrevista, "
                    "DataPrevistaNova, Usuario, Local) values (:CodigoRetirada, :DataRenovacao, "
                    ":DataPrevista, :DataPrevistaNova, :Usuario, 'LAN')"));
        BatchStatement markLent(db, QStringLiteral("update bib_exemplar set CodigoSituacaoExemplar "
                                                   "= 2 where CodigoTombo = :CodigoTombo"));
        BatchStatement insertCharge(
            db, QStringLiteral(
                    "insert into fpix (CodigoUsuario, tipo, valor, data, evento, txid, status, "
                    "validade, "
                    "pag_nome, data_pagamento, pag_data_hora) values (:CodigoUsuario, :tipo, "
                    ":valor, :data, "
                    "'Multa Biblioteca', :txid, 'CONCLUIDA', :validade, :pag_nome, :data, :pago)"));

        // The key is fetched once and then incremented per loan, so loan rows get consecutive
        // keys.
        int key =
            KeyAllocator(db).next(QStringLiteral("bib_retirada"), QStringLiteral("CodigoRetirada"));
        for (const Loan& loan : m_loans) {
            const DemoCopy& copy = m_c.copies[loan.copy];
            const DemoPatron& patron = m_c.patrons[loan.patron];
            const bool open = !loan.returned.isValid();
            insertLoan.run({{QStringLiteral("CodigoRetirada"), key},
                            {QStringLiteral("CodigoTitulo"), copy.title},
                            {QStringLiteral("CodigoExemplar"), copy.copyNumber},
                            {QStringLiteral("CodigoTombo"), copy.tombo},
                            {QStringLiteral("CodigoUsuario"), patron.code},
                            {QStringLiteral("CodigoTipoUsuario"), patron.kind},
                            {QStringLiteral("CodigoPrazo"), loan.term->key},
                            {QStringLiteral("local"), loan.term->days == 0 ? 1 : 0},
                            {QStringLiteral("DataRetirada"), loan.checkout.date()},
                            {QStringLiteral("DataPrevistaDevolucao"), loan.due},
                            {QStringLiteral("DataDevolucao"),
                             dateOrNull(open ? QDate() : loan.returned.date())},
                            {QStringLiteral("ValorMulta"), loan.fine},
                            {QStringLiteral("ValorPago"), loan.paid},
                            {QStringLiteral("ValorDesconto"), loan.discount},
                            {QStringLiteral("DataPagamento"), dateOrNull(loan.paidOn)},
                            {QStringLiteral("UMulta"), textOrNull(loan.paidBy)},
                            {QStringLiteral("meio_pag"), textOrNull(loan.means)},
                            {QStringLiteral("Observacao"), textOrNull(loan.note)}});
            insertCheckout.run({{QStringLiteral("CodigoRetirada"), key},
                                {QStringLiteral("Data"), loan.checkout},
                                {QStringLiteral("Usuario"), loan.checkoutLogin}});
            for (const Renewal& renewal : loan.renewals)
                insertRenewal.run({{QStringLiteral("CodigoRetirada"), key},
                                   {QStringLiteral("DataRenovacao"), renewal.day},
                                   {QStringLiteral("DataPrevista"), renewal.before},
                                   {QStringLiteral("DataPrevistaNova"), renewal.after},
                                   {QStringLiteral("Usuario"), renewal.login}});
            if (open) {
                markLent.run({{QStringLiteral("CodigoTombo"), copy.tombo}});
            } else {
                insertReturn.run({{QStringLiteral("CodigoRetirada"), key},
                                  {QStringLiteral("Data"), loan.returned},
                                  {QStringLiteral("Usuario"), loan.returnLogin}});
            }
            // The charge gets a random 32-character hex txid and tipo A for students or P
            // otherwise. Its validity ends at 23:59:59 of the day after payment.
            if (loan.means == QLatin1String("Pix")) {
                QString txid;
                for (int i = 0; i < 32; ++i)
                    txid += QLatin1Char("0123456789abcdef"[m_c.bounded(16)]);
                insertCharge.run({{QStringLiteral("CodigoUsuario"), patron.code},
                                  {QStringLiteral("tipo"),
                                   patron.kind == 1 ? QStringLiteral("A") : QStringLiteral("P")},
                                  {QStringLiteral("valor"), loan.paid},
                                  {QStringLiteral("data"), loan.paidOn},
                                  {QStringLiteral("txid"), txid},
                                  {QStringLiteral("validade"),
                                   QDateTime(loan.paidOn.addDays(1), QTime(23, 59, 59))},
                                  {QStringLiteral("pag_nome"), patron.name},
                                  {QStringLiteral("pago"), at(loan.paidOn)}});
            }
            ++key;
        }

        BatchStatement insertReservation(
            db, QStringLiteral(
                    "insert into bib_reserva (CodigoReserva, DataReserva, DataLimiteReserva, "
                    "CodigoTipoUsuario, CodigoUsuario, CodigoTombo, CodigoTitulo) values "
                    "(:CodigoReserva, "
                    ":DataReserva, :DataLimiteReserva, :CodigoTipoUsuario, :CodigoUsuario, "
                    ":CodigoTombo, "
                    ":CodigoTitulo)"));
        // Reservation keys follow the same pattern as loan keys: fetched once, then incremented.
        key = KeyAllocator(db).next(QStringLiteral("bib_reserva"), QStringLiteral("CodigoReserva"));
        for (const Reservation& reservation : m_reservations) {
            const DemoCopy& copy = m_c.copies[reservation.copy];
            const DemoPatron& patron = m_c.patrons[reservation.patron];
            insertReservation.run(
                {{QStringLiteral("CodigoReserva"), key++},
                 {QStringLiteral("DataReserva"), reservation.made},
                 {QStringLiteral("DataLimiteReserva"), dateOrNull(reservation.holdUntil)},
                 {QStringLiteral("CodigoTipoUsuario"), patron.kind},
                 {QStringLiteral("CodigoUsuario"), patron.code},
                 {QStringLiteral("CodigoTombo"), copy.tombo},
                 {QStringLiteral("CodigoTitulo"), copy.title}});
        }
    }

    DemoContext& m_c;
    std::vector<Term> m_terms;
    // Patron indexes grouped by patron kind.
    QHash<int, std::vector<size_t>> m_byKind;
    std::vector<Loan> m_loans;
    // For each patron, the indexes of their loans in m_loans.
    std::vector<std::vector<size_t>> m_patronLoans;
    // For each patron, the intervals in which fines stop new loans.
    std::vector<std::vector<Block>> m_blocks;
    // For each copy, the last return date, the 9999-12-31 mark, or invalid if never lent.
    std::vector<QDate> m_copyBusyUntil;
    std::vector<Reservation> m_reservations;
};

} // namespace

// Expects patrons, copies, certificates, locationFines and both logins to be in the context
// already.
void fillCirculation(DemoContext& context) {
    LoanHistory(context).run();
}

} // namespace nuvo::demo
