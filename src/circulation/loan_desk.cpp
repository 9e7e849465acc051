#include "circulation/loan_desk.h"

#include "circulation/receipt_printer_settings.h"
#include "core/session.h"
#include "data/dialect.h"

#include <QSqlQuery>
#include <algorithm>

namespace nuvo {

namespace {

constexpr int maxReceiptCopies = 2;

// A workstation that prints no loan receipts starts every term with no copies.
bool printsNoReceipts(const Session& session) {
    return session.iniValue(QStringLiteral("config"), QStringLiteral("sem_recibo"),
                            QString::fromLatin1(ReceiptPrinterSettings::deskNoReceiptsDefault)) ==
           QLatin1String("1");
}

int receiptCopiesWithin(int copies) {
    return std::clamp(copies, 0, maxReceiptCopies);
}

const QString termColumns = QStringLiteral(
    "select CodigoPrazo, CodigoTipoUsuario, Descricao, prazo, LimiteEmp, LimiteArea, "
    "LimiteRenova, MultaDia, NovoEmprestimo, LimiteRenovaMultiplas, ViasRecibo "
    "from BIB_UsuarioPrazo ");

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

QList<CurrentLoanRow> rowsWhere(const QList<CurrentLoanRow>& rows,
                                bool (CurrentLoanRow::*test)() const) {
    QList<CurrentLoanRow> chosen;
    for (const CurrentLoanRow& row : rows)
        if ((row.*test)())
            chosen.append(row);
    return chosen;
}

} // namespace

QList<CurrentLoanRow> ConfirmedTransactions::renewed() const {
    return rowsWhere(currentLoans, &CurrentLoanRow::renewed);
}

QList<CurrentLoanRow> ConfirmedTransactions::returned() const {
    return rowsWhere(currentLoans, &CurrentLoanRow::returned);
}

LoanDesk::LoanDesk(Session& session)
    : m_session(session), m_db(session.BASE), m_calendar(session), m_directory(session.BASE),
      m_fines(session.BASE) {}

QDate LoanDesk::today() const {
    return m_session.clock.today();
}

Params LoanDesk::patronParams() const {
    return {{QStringLiteral("CodigoUsuario"), m_patronCode},
            {QStringLiteral("CodigoTipoUsuario"), m_kind}};
}

void LoanDesk::open() {
    // The holidays are read now: the desk keeps the list it was opened with.
    m_calendar.isWorkingDay(today());
    m_kinds = m_directory.kinds();
    setKind(kindCode(PatronKind::Student));
    m_patronLabel.clear();
    m_copyLabel.clear();
    m_reservationsVisible = false;
    m_receiptCopies =
        printsNoReceipts(m_session)
            ? 0
            : receiptCopiesWithin(m_session
                                      .iniValue(QStringLiteral("bib_emp"), QStringLiteral("n_vias"),
                                                QStringLiteral("0"))
                                      .toInt());
}

bool LoanDesk::close() {
    // The visit must be confirmed or cancelled first.
    if (!m_newLoans.isEmpty() || !m_currentLoans.isEmpty())
        return false;
    m_session.setIniValue(QStringLiteral("bib_emp"), QStringLiteral("n_vias"),
                          QString::number(m_receiptCopies));
    return true;
}

bool LoanDesk::setKind(int codigoTipoUsuario) {
    if (m_patronLoaded)
        return false;
    m_kind = codigoTipoUsuario;
    m_terms.clear();
    QSqlQuery terms =
        m_db.exec(termColumns + QStringLiteral("where CodigoTipoUsuario=:CodigoTipoUsuario "
                                               "order by ordem, CodigoPrazo"),
                  {{QStringLiteral("CodigoTipoUsuario"), m_kind}});
    while (terms.next())
        m_terms.append(termFrom(terms));
    if (!m_terms.isEmpty())
        setTerm(m_terms.first().CodigoPrazo);

    // A kind without a patron table has no list of its own: the previous one stays.
    if (std::optional<QList<PatronEntry>> patrons =
            m_directory.enrolledSearchList(m_kind, m_session.school_year))
        m_searchList = std::move(*patrons);
    return true;
}

void LoanDesk::setTerm(int codigoPrazo) {
    QSqlQuery q = m_db.exec(termColumns + QStringLiteral("where CodigoPrazo=:CodigoPrazo"),
                            {{QStringLiteral("CodigoPrazo"), codigoPrazo}});
    if (!q.next())
        return;
    m_term = termFrom(q);
    m_receiptCopies = printsNoReceipts(m_session) ? 0 : receiptCopiesWithin(m_term.ViasRecibo);
}

void LoanDesk::setReceiptCopies(int copies) {
    m_receiptCopies = receiptCopiesWithin(copies);
}

void LoanDesk::setCodeText(const QString& text) {
    if (!m_patronLoaded)
        m_codeText = text.trimmed();
}

PatronLoad LoanDesk::loadPatron(const QString& codeText) {
    if (m_patronLoaded)
        return PatronLoad::Ignored;
    m_codeText = codeText.trimmed();
    if (m_codeText.isEmpty())
        return PatronLoad::Ignored;
    m_finesApply = true;

    bool isNumber = false;
    const int code = m_codeText.toInt(&isNumber);
    std::optional<DeskPatron> patron;
    if (isNumber)
        patron = m_directory.enrolledPatron(m_kind, code, m_session.school_year);
    if (!patron && isStudent(m_kind)) {
        // The code may be the number of a student card.
        patron = m_directory.studentByCard(m_codeText, m_session.school_year);
        if (patron)
            m_codeText = QString::number(patron->code);
    }
    if (!patron) {
        m_session.prompter().show(
            QStringLiteral("Código de Usuário não localizado na base de dados!"));
        return PatronLoad::NotFound;
    }

    m_patronCode = patron->code;
    m_patronLabel = patron->label();
    m_finesApply = m_fines.loadedPatronPaysFines(m_kind, patron->turma);
    if (isStudent(m_kind))
        m_photo = m_directory.studentPhoto(m_patronCode);
    m_patronLoaded = true;
    loadReservations();
    m_reservationsVisible = !m_reservations.isEmpty();
    loadOpenLoans();
    return PatronLoad::Loaded;
}

void LoanDesk::loadReservations() {
    m_reservations.clear();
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
                            patronParams());
    while (q.next())
        m_reservations.append({q.value(0).toInt(), q.value(1).toString(), asDateTime(q.value(2)),
                               asDateTime(q.value(3)), q.value(4).toString(), q.value(5).toString(),
                               q.value(6)});
}

void LoanDesk::loadOpenLoans() {
    m_currentLoans.clear();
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
        {{QStringLiteral("CodigoUsuario"), m_patronCode}, {QStringLiteral("Tipo"), m_kind}});
    while (q.next()) {
        CurrentLoanRow row;
        row.Titulo = q.value(0).toString();
        row.DataEmprestimo = asDate(q.value(1));
        row.DataPrevista = asDate(q.value(2));
        row.CodigoTombo = q.value(3).toInt();
        row.CodigoRetirada = q.value(4).toInt();
        row.consultaLocal = q.value(5).toInt() != 0;
        row.Local = q.value(6).toString();
        m_currentLoans.append(row);
    }
    // Days late are counted once every row is read: a student's count queries the database.
    for (CurrentLoanRow& row : m_currentLoans)
        if (row.DataPrevista.isValid()) // a loan without a due date is never late
            row.DiasDeAtraso = m_calendar.daysLate(m_kind, m_patronCode, row.DataPrevista);
}

void LoanDesk::clearPatron() {
    m_patronLoaded = false;
    m_patronCode = 0;
    m_codeText.clear();
    m_patronLabel.clear();
    m_copyLabel.clear();
    m_finesApply = true;
    m_photo.clear();
    m_reservations.clear();
    m_reservationsVisible = false;
    m_newLoans.clear();
    m_currentLoans.clear();
}

bool LoanDesk::confirm() {
    m_reservationsVisible = false;
    m_photo.clear();
    const auto ticked = [this](bool CurrentLoanRow::*box) {
        return std::count_if(m_currentLoans.cbegin(), m_currentLoans.cend(),
                             [box](const CurrentLoanRow& row) { return row.*box; });
    };
    if (ticked(&CurrentLoanRow::renov) + ticked(&CurrentLoanRow::devol) + m_newLoans.size() == 0)
        return false;

    int daysLate = 0;
    for (const CurrentLoanRow& row : m_currentLoans)
        daysLate += row.DiasDeAtraso;
    try {
        Transaction transaction(m_db);
        // The patron's own reservations of the copies just lent are used up.
        for (const NewLoanRow& loan : m_newLoans) {
            Params p = patronParams();
            p.insert(QStringLiteral("CodigoTombo"), loan.CodigoTombo);
            m_db.execute(QStringLiteral("delete from bib_reserva\n"
                                        "where CodigoUsuario=:CodigoUsuario and "
                                        "CodigoTipoUsuario=:CodigoTipoUsuario and "
                                        "CodigoTombo=:CodigoTombo"),
                         p);
        }
        // A copy back on the shelf is held for the first patron waiting for it. Copies the
        // patron keeps are left alone: a hold would expire while they are still out.
        for (const CurrentLoanRow& row : m_currentLoans)
            if (row.returned())
                holdEarliestReservation(row.CodigoTombo);
        transaction.commit();
    } catch (const DatabaseError& e) {
        m_session.prompter().show(QStringLiteral("Erro na Atualização das Reservas:\r") + e.text());
    }

    if (hooks.issueReceipts) {
        ConfirmedTransactions done;
        done.CodigoTipoUsuario = m_kind;
        done.patronCode = m_codeText;
        done.patronLabel = m_patronLabel;
        done.receiptCopies = m_receiptCopies;
        done.finesApply = m_finesApply;
        done.MultaDia = m_term.MultaDia;
        done.newLoans = m_newLoans;
        done.currentLoans = m_currentLoans;
        hooks.issueReceipts(done);
    }
    m_patronLabel.clear();
    m_copyLabel.clear();
    m_newLoans.clear();
    m_currentLoans.clear();

    // The question is only worth asking where a fines window can follow the answer, and to a
    // patron who pays fines as of now (a student with no enrolment of the year is asked).
    if (daysLate > 0 && hooks.openFines &&
        m_fines.patronPaysFines(m_kind, m_patronCode, m_session.school_year) &&
        m_session.prompter().ask(QStringLiteral("Deseja Quitar a(s) Multa(s) agora?"),
                                 QStringLiteral("- MULTAS -")))
        hooks.openFines(m_kind, m_codeText);
    clearPatron();
    return true;
}

void LoanDesk::cancel() {
    // The due dates that renewals replaced, read before anything is undone.
    QList<std::pair<int, QVariant>> replacedDueDates;
    for (const CurrentLoanRow& row : m_currentLoans)
        if (row.renewed())
            replacedDueDates.append(
                {row.CodigoRetirada,
                 m_db.scalar(QStringLiteral("select DataPrevista from bib_renovacao where "
                                            "CodigoRetirada=:CodigoRetirada and "
                                            "DataRenovacao=:Data"),
                             {{QStringLiteral("CodigoRetirada"), row.CodigoRetirada},
                              {QStringLiteral("Data"), row.DataRenovacao}})});

    Transaction transaction(m_db);
    for (const NewLoanRow& loan : m_newLoans) {
        // The loan's audit row goes with it.
        m_db.execute(
            QStringLiteral("delete from bib_retirada where CodigoRetirada=:CodigoRetirada"),
            {{QStringLiteral("CodigoRetirada"), loan.CodigoRetirada}});
        m_db.execute(QStringLiteral("update bib_exemplar set CodigoSituacaoExemplar=1 where "
                                    "CodigoTombo=:CodigoTombo"),
                     {{QStringLiteral("CodigoTombo"), loan.CodigoTombo}});
    }
    for (const CurrentLoanRow& row : m_currentLoans) {
        const Params loan{{QStringLiteral("CodigoRetirada"), row.CodigoRetirada}};
        if (row.renewed()) {
            Params renewal = loan;
            renewal.insert(QStringLiteral("data"), row.DataRenovacao);
            m_db.execute(QStringLiteral("delete from bib_renovacao where "
                                        "CodigoRetirada=:CodigoRetirada and DataRenovacao=:data"),
                         renewal);
            const auto replaced =
                std::find_if(replacedDueDates.cbegin(), replacedDueDates.cend(),
                             [&row](const auto& due) { return due.first == row.CodigoRetirada; });
            // Without its renewal row the due date before the renewal is unknown: it stays.
            if (!replaced->second.isNull()) {
                Params due = loan;
                due.insert(QStringLiteral("Data"), replaced->second);
                m_db.execute(QStringLiteral("update bib_retirada set DataPrevistaDevolucao=:Data "
                                            "where CodigoRetirada=:CodigoRetirada"),
                             due);
            }
        }
        if (row.returned()) {
            // The return's audit row stays.
            m_db.execute(QStringLiteral("update bib_retirada set DataDevolucao=null, "
                                        "ValorMulta=0 where CodigoRetirada=:CodigoRetirada"),
                         loan);
            m_db.execute(QStringLiteral("update bib_exemplar set CodigoSituacaoExemplar=2 where "
                                        "CodigoTombo=:CodigoTombo"),
                         {{QStringLiteral("CodigoTombo"), row.CodigoTombo}});
        }
    }
    transaction.commit();
    clearPatron();
}

void LoanDesk::openFines() {
    const int kind = m_kind;
    const QString code = m_codeText;
    cancel();
    if (hooks.openFines)
        hooks.openFines(kind, code);
}

void LoanDesk::patronStatement() {
    if (!m_patronLoaded) {
        m_session.prompter().show(QStringLiteral("selecione um usuário"));
        return;
    }
    if (hooks.openPatronStatement)
        hooks.openPatronStatement(m_patronLabel, m_patronCode, m_kind);
}

void LoanDesk::copyStatement() {
    if (hooks.openCopyStatement)
        hooks.openCopyStatement(m_lastTombo);
}

} // namespace nuvo
