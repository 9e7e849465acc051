/*
 * Runs one loan-desk visit at a time over the shared `m_visit` state, which the checkout rules and
 * the return rules also read and change. `open` reads the kinds, the student kind's terms and the
 * receipt copies. `loadPatron` fills in the patron, the reservations and the open loans with their
 * days late. `addCopy` either loads the holder of a copy when no code was typed, or passes the
 * copy to the checkout rules. `confirm` uses up and places reservation holds in one transaction,
 * hands the grids to the `issueReceipts` hook and clears the visit. `cancel` undoes the visit's
 * new loans, renewals, returns and holds in one transaction.
 */
#include "circulation/loan_desk.h"

#include "circulation/receipt_printer_settings.h"
#include "core/session.h"
#include "data/dialect.h"

#include <QSqlQuery>
#include <algorithm>

namespace nuvo {

namespace {

// Upper bound for "N. de Vias:" applied by `receiptCopiesWithin`; the lower bound is 0.
constexpr int maxReceiptCopies = 2;

// A workstation that prints no loan receipts starts every term with no copies.
bool printsNoReceipts(const Session& session) {
    // Only the text "1" under `config`/`sem_recibo` means no receipts; a missing key falls back to
    // the desk default. Both `open` and `setTerm` consult this before choosing a copy count.
    return session.iniValue(QStringLiteral("config"), QStringLiteral("sem_recibo"),
                            QString::fromLatin1(ReceiptPrinterSettings::deskNoReceiptsDefault)) ==
           QLatin1String("1");
}

// For example, 5 becomes 2 and -1 becomes 0, whether the value comes from the ini file, a term's
// `ViasRecibo` or the window.
int receiptCopiesWithin(int copies) {
    return std::clamp(copies, 0, maxReceiptCopies);
}

// The column order here is the order `termFrom` reads by position, so both must change together.
// The trailing space lets a `where` clause be appended directly.
const QString termColumns = QStringLiteral(
    "select CodigoPrazo, CodigoTipoUsuario, Descricao, prazo, LimiteEmp, LimiteArea, "
    "LimiteRenova, MultaDia, NovoEmprestimo, LimiteRenovaMultiplas, ViasRecibo "
    "from BIB_UsuarioPrazo ");

// Reads columns 0 to 10 by position, matching `termColumns`; any statement passed in must select
// that list first.
LoanTerm termFrom(const QSqlQuery& q) {
    LoanTerm t;
    t.CodigoPrazo = q.value(0).toInt();
    t.CodigoTipoUsuario = q.value(1).toInt();
    t.Descricao = q.value(2).toString();
    t.prazo = q.value(3).toInt();
    t.LimiteEmp = q.value(4).toInt();
    t.LimiteArea = q.value(5).toInt();
    t.LimiteRenova = q.value(6).toInt();
    t.MultaDia = q.value(7).toDouble();
    t.NovoEmprestimo = q.value(8).toInt();
    t.LimiteRenovaMultiplas = q.value(9).toInt();
    t.ViasRecibo = q.value(10).toInt();
    return t;
}

} // namespace

// Members are built in their declaration order, so `m_calendar` and `m_visit` exist before
// `m_returns` receives them, and `m_returns` exists before `m_checkout` receives it. Reordering
// the members in the header would hand the rules unbuilt objects.
LoanDesk::LoanDesk(Session& session)
    : m_session(session), m_db(session.BASE), m_calendar(session), m_directory(session.BASE),
      m_fines(session.BASE), m_returns(session, m_calendar, m_visit),
      m_checkout(session, m_calendar, m_visit, m_returns) {
    // The hook is looked up on each call, not captured, so hooks set after construction still take
    // effect; an unset hook does nothing.
    m_checkout.openReservationList = [this](int codigoTombo) {
        if (hooks.openReservationList)
            hooks.openReservationList(codigoTombo);
    };
}

// The date comes from the session's clock rather than the system date, and every days-late and
// overdue check here uses it.
QDate LoanDesk::today() const {
    return m_session.clock.today();
}

void LoanDesk::open() {
    // The holidays are read now: the desk keeps the list it was opened with.
    m_calendar.isWorkingDay(today());
    // The kinds are read again on each open, so kinds added since the last open appear.
    m_visit.kinds = m_directory.kinds();
    setKind(kindCode(PatronKind::Student));
    m_visit.patronLabel.clear();
    m_visit.copyLabel.clear();
    m_visit.reservationsVisible = false;
    // `setKind` has just set the copies from the first term's `ViasRecibo`; this overrides that
    // with the count remembered by `close`. For example, a stored "5" gives 2 and a non-number
    // gives 0.
    m_visit.receiptCopies =
        printsNoReceipts(m_session)
            ? 0
            : receiptCopiesWithin(m_session
                                      .iniValue(QStringLiteral("bib_emp"), QStringLiteral("n_vias"),
                                                QStringLiteral("0"))
                                      .toInt());
}

bool LoanDesk::close() {
    // The visit must be confirmed or cancelled first.
    if (!m_visit.newLoans.isEmpty() || !m_visit.currentLoans.isEmpty())
        return false;
    // Written only when the close is accepted, so a refused close leaves the stored count
    // unchanged.
    m_session.setIniValue(QStringLiteral("bib_emp"), QStringLiteral("n_vias"),
                          QString::number(m_visit.receiptCopies));
    return true;
}

bool LoanDesk::setKind(int codigoTipoUsuario) {
    // The kind cannot change under a loaded patron, because the open loans and reservations were
    // read for that kind.
    if (m_visit.patronLoaded)
        return false;
    m_visit.kind = codigoTipoUsuario;
    // The list is cleared before it is read. A kind with no terms leaves `m_visit.term` as the
    // previous term, since `setTerm` is then not called.
    m_visit.terms.clear();
    QSqlQuery terms =
        m_db.exec(termColumns + QStringLiteral("where CodigoTipoUsuario=:CodigoTipoUsuario "
                                               "order by ordem, CodigoPrazo"),
                  {{QStringLiteral("CodigoTipoUsuario"), m_visit.kind}});
    while (terms.next())
        m_visit.terms.append(termFrom(terms));
    if (!m_visit.terms.isEmpty())
        setTerm(m_visit.terms.first().CodigoPrazo);

    // A kind without a patron table has no list of its own: the previous one stays.
    if (patronKind(m_visit.kind))
        m_visit.searchKind = m_visit.kind;
    return true;
}

QList<PatronEntry> LoanDesk::searchList() {
    // A directory answer of none becomes an empty list for the panel.
    return m_directory.enrolledSearchList(m_visit.searchKind, m_session.school_year)
        .value_or(QList<PatronEntry>{});
}

void LoanDesk::setTerm(int codigoPrazo) {
    QSqlQuery q = m_db.exec(termColumns + QStringLiteral("where CodigoPrazo=:CodigoPrazo"),
                            {{QStringLiteral("CodigoPrazo"), codigoPrazo}});
    // An unknown term code leaves both the term and the receipt copies untouched.
    if (!q.next())
        return;
    m_visit.term = termFrom(q);
    // Every term change resets the copy count, discarding any earlier `setReceiptCopies`.
    m_visit.receiptCopies =
        printsNoReceipts(m_session) ? 0 : receiptCopiesWithin(m_visit.term.ViasRecibo);
}

void LoanDesk::setReceiptCopies(int copies) {
    m_visit.receiptCopies = receiptCopiesWithin(copies);
}

void LoanDesk::setCodeText(const QString& text) {
    // The box is read-only in effect once a patron is loaded.
    if (!m_visit.patronLoaded)
        m_visit.codeText = text.trimmed();
}

PatronLoad LoanDesk::loadPatron(const QString& codeText) {
    if (m_visit.patronLoaded)
        return PatronLoad::Ignored;
    m_visit.codeText = codeText.trimmed();
    if (m_visit.codeText.isEmpty())
        return PatronLoad::Ignored;
    // Set before the lookup, so a patron who is not found leaves the flag true.
    m_visit.finesApply = true;

    bool isNumber = false;
    // Text that is not a number skips the code lookup and, for a student, goes straight to the
    // card lookup.
    const int code = m_visit.codeText.toInt(&isNumber);
    std::optional<DeskPatron> patron;
    if (isNumber)
        patron = m_directory.enrolledPatron(m_visit.kind, code, m_session.school_year);
    if (!patron && isStudent(m_visit.kind)) {
        // The code may be the number of a student card.
        patron = m_directory.studentByCard(m_visit.codeText, m_session.school_year);
        if (patron)
            m_visit.codeText = QString::number(patron->code);
    }
    if (!patron) {
        m_session.prompter().show(
            QStringLiteral("Código de Usuário não localizado na base de dados!"));
        return PatronLoad::NotFound;
    }

    m_visit.patronCode = patron->code;
    m_visit.patronLabel = patron->label();
    m_visit.finesApply = m_fines.loadedPatronPaysFines(m_visit.kind, patron->turma);
    if (isStudent(m_visit.kind))
        m_visit.photo = m_directory.studentPhoto(m_visit.patronCode);
    // Set before the two reads below, which take the patron from `m_visit`.
    m_visit.patronLoaded = true;
    loadReservations();
    // The panel opens by itself only when the patron has reservations.
    m_visit.reservationsVisible = !m_visit.reservations.isEmpty();
    loadOpenLoans();
    return PatronLoad::Loaded;
}

void LoanDesk::loadReservations() {
    m_visit.reservations.clear();
    QSqlQuery q = m_db.exec(QStringLiteral("select\n"
                                           "r.CodigoTombo,\n"
                                           "s.descricao as status,\n"
                                           "r.DataReserva, r.DataLimiteReserva,\n"
                                           "t.titulo, e.volume, t.numerotitulo\n"
                                           "from\n"
                                           "bib_reserva r, bib_exemplar e,\n"
                                           "bib_titulo t, bib_situacaoexemplar s\n"
                                           "where\n"
                                           "e.CodigoTombo=r.CodigoTombo and\n"
                                           "t.CodigoTitulo=e.CodigoTitulo and\n"
                                           "s.CodigoSituacaoExemplar=e.CodigoSituacaoExemplar and\n"
                                           "r.CodigoUsuario=:CodigoUsuario and\n"
                                           "r.CodigoTipoUsuario=:CodigoTipoUsuario\n"
                                           "order by r.DataReserva, r.CodigoReserva"),
                            m_visit.patronParams());
    // Rows arrive by reservation date and then reservation code, so the oldest reservation comes
    // first.
    while (q.next())
        m_visit.reservations.append({q.value(0).toInt(), q.value(1).toString(),
                                     asDateTime(q.value(2)), asDateTime(q.value(3)),
                                     q.value(4).toString(), q.value(5).toString(), q.value(6)});
}

void LoanDesk::loadOpenLoans() {
    m_visit.currentLoans.clear();
    QSqlQuery q = m_db.exec(
        QStringLiteral(
            "select t.Titulo, r.DataRetirada, r.DataPrevistaDevolucao, e.CodigoTombo, "
            "r.CodigoRetirada,\n"
            "r.Local,\n"
            "l.Sigla as localizacao\n"
            "from bib_retirada r, bib_titulo t, bib_exemplar e, bib_localizacao l\n"
            "where t.CodigoTitulo=r.CodigoTitulo and e.CodigoTitulo=r.CodigoTitulo and\n"
            "e.CodigoTombo=r.CodigoTombo and  l.CodigoLocalizacao=e.CodigoLocalizacao and\n"
            "r.CodigoUsuario=:CodigoUsuario and DataDevolucao is null and "
            "r.CodigoTipoUsuario=:Tipo\n"
            "order by r.CodigoRetirada"),
        {{QStringLiteral("CodigoUsuario"), m_visit.patronCode},
         {QStringLiteral("Tipo"), m_visit.kind}});
    while (q.next()) {
        CurrentLoanRow row;
        row.Titulo = q.value(0).toString();
        row.DataEmprestimo = asDate(q.value(1));
        row.DataPrevista = asDate(q.value(2));
        row.CodigoTombo = q.value(3).toInt();
        row.CodigoRetirada = q.value(4).toInt();
        // Column 5 is the loan's local-consultation flag; column 6, the location abbreviation,
        // fills `Local`.
        row.consultaLocal = q.value(5).toInt() != 0;
        row.Local = q.value(6).toString();
        m_visit.currentLoans.append(row);
    }
    // Days late are counted once every row is read; a student's certificates are read once,
    // from the earliest due date on.
    QDate earliestDue;
    for (const CurrentLoanRow& row : std::as_const(m_visit.currentLoans))
        if (row.DataPrevista.isValid() &&
            (!earliestDue.isValid() || row.DataPrevista < earliestDue))
            earliestDue = row.DataPrevista;
    const QDate day = today();
    Calendar::CertificatePeriods certificates;
    // Certificates are read only for a student with an overdue loan. With due dates on the 3rd and
    // the 10th and today the 12th, they are read once for the 3rd to the 12th and shared by both
    // rows.
    if (earliestDue.isValid() && earliestDue < day && isStudent(m_visit.kind))
        certificates = m_calendar.certificates(m_visit.patronCode, earliestDue, day);
    for (CurrentLoanRow& row : m_visit.currentLoans)
        if (row.DataPrevista.isValid()) // a loan without a due date is never late
            row.DiasDeAtraso = m_calendar.daysLate(m_visit.kind, m_visit.patronCode,
                                                   row.DataPrevista, &certificates);
}

CopyEntry LoanDesk::addCopy(const QString& tomboText) {
    const QString text = tomboText.trimmed();
    if (text.isEmpty())
        return {};
    // The box takes digits only; a number too long for an accession number becomes 0, which
    // matches no copy.
    m_visit.lastTombo = text.toInt();

    // A code was typed but never loaded: the copy is refused and the window is sent back to the
    // code box.
    if (!m_visit.codeText.isEmpty() && !m_visit.patronLoaded) {
        m_session.prompter().show(QStringLiteral("Usuário Inválido!!"));
        return {CopyEntry::Result::InvalidPatron, DeskFocus::CodeBox, false};
    }
    if (m_visit.codeText.isEmpty()) {
        // `Ignored` means the holder is now the loaded patron, so the copy goes on to the checkout
        // rules below, which can return it.
        const CopyEntry entry = loadHolder(m_visit.lastTombo);
        if (entry.result != CopyEntry::Result::Ignored)
            return entry;
    }
    return m_checkout.enter(m_visit.lastTombo);
}

// No patron: the copy's holder is loaded so that the copy can be returned; Ignored when that
// worked and the entry goes on.
CopyEntry LoanDesk::loadHolder(int codigoTombo) {
    const std::optional<CheckoutRules::Holder> holder = m_checkout.holderOf(codigoTombo);
    if (!holder) {
        if (m_session.prompter().ask(
                QStringLiteral("Exemplar não está Emprestado!\rGostaria de verificar o extrato?"),
                QStringLiteral("Nuvo")) &&
            hooks.openCopyStatement)
            hooks.openCopyStatement(codigoTombo);
        return {CopyEntry::Result::HolderNotFound, DeskFocus::CopyBox, false};
    }
    // No patron is loaded at this point, so `setKind` is not refused and selects the holder's kind
    // and terms.
    if (holder->kind != m_visit.kind)
        setKind(holder->kind);
    // Loading the holder also rewrites the code box with the holder's code.
    if (loadPatron(holder->code) != PatronLoad::Loaded)
        return {CopyEntry::Result::HolderNotFound, DeskFocus::CodeBox, false};
    return {};
}

bool LoanDesk::confirm() {
    // The panel and the photo are cleared even when nothing was done and the patron stays loaded.
    m_visit.reservationsVisible = false;
    m_visit.photo.clear();
    const auto ticked = [this](bool CurrentLoanRow::*box) {
        return std::count_if(m_visit.currentLoans.cbegin(), m_visit.currentLoans.cend(),
                             [box](const CurrentLoanRow& row) { return row.*box; });
    };
    if (ticked(&CurrentLoanRow::renov) + ticked(&CurrentLoanRow::devol) + m_visit.newLoans.size() ==
        0)
        return false;

    // Summed before the grids are cleared below, so the fines question can still be asked.
    int daysLate = 0;
    for (const CurrentLoanRow& row : m_visit.currentLoans)
        daysLate += row.DiasDeAtraso;
    // A failed reservation update is shown and then the confirmation goes on: receipts are still
    // issued and the visit is still cleared.
    try {
        Transaction transaction(m_db);
        // The patron's own reservations of the copies just lent are used up.
        for (const NewLoanRow& loan : m_visit.newLoans)
            m_checkout.useUpReservation(loan);
        // A copy back on the shelf is held for the first patron waiting for it. Copies the
        // patron keeps are left alone: a hold would expire while they are still out.
        for (const CurrentLoanRow& row : m_visit.currentLoans)
            if (row.returned())
                m_returns.holdEarliestReservation(row.CodigoTombo);
        transaction.commit();
    } catch (const DatabaseError& e) {
        m_session.prompter().show(QStringLiteral("Erro na Atualização das Reservas:\r") + e.text());
    }

    if (hooks.issueReceipts)
        hooks.issueReceipts(m_visit.confirmed());
    m_visit.patronLabel.clear();
    m_visit.copyLabel.clear();
    m_visit.newLoans.clear();
    m_visit.currentLoans.clear();

    // The question is only worth asking where a fines window can follow the answer, and to a
    // patron who pays fines as of now (a student with no enrolment of the year is asked).
    if (daysLate > 0 && hooks.openFines &&
        m_fines.patronPaysFines(m_visit.kind, m_visit.patronCode, m_session.school_year) &&
        m_session.prompter().ask(QStringLiteral("Deseja Quitar a(s) Multa(s) agora?"),
                                 QStringLiteral("- MULTAS -")))
        hooks.openFines(m_visit.kind, m_visit.codeText);
    m_visit.clearPatron();
    return true;
}

void LoanDesk::cancel() {
    // The due dates that renewals replaced, read before anything is undone.
    QList<std::pair<int, QVariant>> replacedDueDates;
    for (const CurrentLoanRow& row : m_visit.currentLoans)
        if (row.renewed())
            replacedDueDates.append({row.CodigoRetirada, m_returns.dueDateBeforeRenewal(row)});

    // There is no catch here: a `DatabaseError` leaves through `cancel` before `clearPatron`, so
    // the patron stays loaded.
    Transaction transaction(m_db);
    for (const NewLoanRow& loan : m_visit.newLoans)
        m_checkout.deleteLoan(loan);
    for (const CurrentLoanRow& row : m_visit.currentLoans) {
        if (row.renewed()) {
            const auto replaced =
                std::find_if(replacedDueDates.cbegin(), replacedDueDates.cend(),
                             [&row](const auto& due) { return due.first == row.CodigoRetirada; });
            // The list was built from these same renewed rows, so the search finds an entry with
            // this loan code.
            m_returns.undoRenewal(row, replaced->second);
        }
        if (row.returned())
            m_returns.undoReturn(row);
    }
    // Removes the reservation holds that this visit's returns placed.
    for (const ReservationHold& hold : m_visit.holds)
        m_returns.undoHold(hold);
    transaction.commit();
    m_visit.clearPatron();
}

void LoanDesk::openFines() {
    // Copied before `cancel()` reaches `clearPatron`, so the fines window gets the kind and code
    // of the cancelled visit.
    const int kind = m_visit.kind;
    const QString code = m_visit.codeText;
    cancel();
    if (hooks.openFines)
        hooks.openFines(kind, code);
}

void LoanDesk::patronStatement() {
    // A statement needs a loaded patron; a message is shown instead.
    if (!m_visit.patronLoaded) {
        m_session.prompter().show(QStringLiteral("selecione um usuário"));
        return;
    }
    if (hooks.openPatronStatement)
        hooks.openPatronStatement(m_visit.patronLabel, m_visit.patronCode, m_visit.kind);
}

void LoanDesk::copyStatement() {
    // Before any copy is entered, the statement is asked for accession number 0.
    if (hooks.openCopyStatement)
        hooks.openCopyStatement(m_visit.lastTombo);
}

} // namespace nuvo
