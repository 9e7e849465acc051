// The copy entry of the loan desk: returning a copy by its number, and the chain of rules that
// decides whether a copy may be lent to the loaded patron before the loan is written.

#include "circulation/loan_desk.h"

#include "circulation/copy_facts.h"
#include "core/session.h"
#include "data/key_allocator.h"

#include <QSqlQuery>

namespace nuvo {

namespace {

const QString limitsTitle = QStringLiteral("- LIMITES -");
const QString limitsQuestionTitle = QStringLiteral(" - LIMITES -");
// The one status description under which a copy may be lent.
const QString availableStatus = QStringLiteral("Disponivel");

constexpr int neverLent = 3;
constexpr int consultationOnly = 2;

CopyEntry stopped(CopyEntry::Result result, DeskFocus focus, bool clearCopyBox = true) {
    return {result, focus, clearCopyBox};
}

QDate dueDateFrom(const QString& text) {
    const QString trimmed = text.trimmed();
    for (const char* format : {"dd/MM/yyyy", "d/M/yyyy"}) {
        const QDate date = QDate::fromString(trimmed, QLatin1String(format));
        if (date.isValid())
            return date;
    }
    return {};
}

} // namespace

struct LoanDesk::CopyFacts {
    int CodigoTombo = 0;
    QVariant CodigoArea;
    int TipoEmprestimo = 0;
    int CodigoTitulo = 0;
    int CodigoExemplar = 0;
    bool madic = false;
    QString Titulo;
    QString localizacao;
    QString Volume;
    QString situacao;
    int CodigoSituacaoExemplar = 0;
};

CopyEntry LoanDesk::addCopy(const QString& tomboText) {
    const QString text = tomboText.trimmed();
    if (text.isEmpty())
        return {};
    // The box takes digits only; a number too long for an accession number becomes 0, which
    // matches no copy.
    m_lastTombo = text.toInt();

    if (!m_codeText.isEmpty() && !m_patronLoaded) {
        m_session.prompter().show(QStringLiteral("Usuário Inválido!!"));
        return stopped(CopyEntry::Result::InvalidPatron, DeskFocus::CodeBox, false);
    }
    if (m_codeText.isEmpty()) {
        CopyEntry entry = returnWithoutPatron(m_lastTombo);
        if (entry.result != CopyEntry::Result::Ignored)
            return entry;
    }
    CopyEntry entry;
    if (returnByScanning(m_lastTombo, entry))
        return entry;
    if (!withinPatronLimits())
        return stopped(CopyEntry::Result::Refused, DeskFocus::CopyBox);

    const std::optional<CopyFacts> copy = readCopy(m_lastTombo);
    if (!copy)
        return stopped(CopyEntry::Result::Refused, DeskFocus::Unchanged);
    m_copyLabel = copy->Titulo + QLatin1Char(' ') + copy->Volume;
    if (!copyMayBeLent(*copy, entry))
        return entry;
    if (!writeLoan(*copy))
        return stopped(CopyEntry::Result::Refused, DeskFocus::Unchanged);
    return stopped(CopyEntry::Result::Lent, DeskFocus::Unchanged);
}

// No patron: the copy's holder is loaded so that the copy can be returned; Ignored when that
// worked and the entry goes on.
CopyEntry LoanDesk::returnWithoutPatron(int codigoTombo) {
    QSqlQuery holder = m_db.exec(
        QStringLiteral("select CodigoUsuario, CodigoTipoUsuario, CodigoRetirada from bib_retirada "
                       "where CodigoTombo=:CodigoTombo and DataDevolucao is null"),
        {{QStringLiteral("CodigoTombo"), codigoTombo}});
    if (!holder.next()) {
        if (m_session.prompter().ask(
                QStringLiteral("Exemplar não está Emprestado!\rGostaria de verificar o extrato?"),
                QStringLiteral("Nuvo")) &&
            hooks.openCopyStatement)
            hooks.openCopyStatement(codigoTombo);
        return stopped(CopyEntry::Result::HolderNotFound, DeskFocus::CopyBox, false);
    }
    const QString code = holder.value(0).toString();
    const int kind = holder.value(1).toInt();
    holder.finish();
    if (kind != m_kind)
        setKind(kind);
    if (loadPatron(code) != PatronLoad::Loaded)
        return stopped(CopyEntry::Result::HolderNotFound, DeskFocus::CodeBox, false);
    return {};
}

// A copy the loaded patron holds comes back at once, without a question.
bool LoanDesk::returnByScanning(int codigoTombo, CopyEntry& entry) {
    const QVariant loan = m_db.scalar(
        QStringLiteral("select CodigoRetirada from bib_retirada where CodigoTombo=:Tombo and "
                       "CodigoUsuario=:Usuario\n"
                       "and CodigoTipoUsuario=:Tipo and DataDevolucao is null"),
        {{QStringLiteral("Tombo"), codigoTombo},
         {QStringLiteral("Usuario"), m_patronCode},
         {QStringLiteral("Tipo"), m_kind}});
    if (loan.isNull())
        return false;
    const auto row =
        std::find_if(m_currentLoans.cbegin(), m_currentLoans.cend(),
                     [&loan](const CurrentLoanRow& r) { return r.CodigoRetirada == loan.toInt(); });
    // A loan made in this visit is on the new-loans grid: it is cancelled there, not returned.
    if (row == m_currentLoans.cend()) {
        entry = stopped(CopyEntry::Result::Refused, DeskFocus::CopyBox);
        return true;
    }
    const int index = int(row - m_currentLoans.cbegin());
    returnRow(index, true);
    entry = stopped(m_currentLoans.at(index).returned() ? CopyEntry::Result::Returned
                                                        : CopyEntry::Result::Refused,
                    DeskFocus::CopyBox);
    return true;
}

// Open loans under the selected term, unpaid fines and overdue loans: refused outright, or
// only asked about when the library works with soft limits.
bool LoanDesk::withinPatronLimits() {
    const bool soft = m_session.soft_limits;
    Params p = patronParams();
    p.insert(QStringLiteral("CodigoPrazo"), m_term.CodigoPrazo);
    p.insert(QStringLiteral("today"), today());

    const int open = m_db.scalar(QStringLiteral("select count(CodigoRetirada) contador from "
                                                "bib_retirada where CodigoUsuario=:CodigoUsuario "
                                                "and CodigoTipoUsuario=:CodigoTipoUsuario and "
                                                "DataDevolucao is null and "
                                                "CodigoPrazo=:CodigoPrazo"),
                                 p)
                         .toInt();
    if (open >= m_term.LimiteEmp) {
        if (!soft) {
            m_session.prompter().show(
                QStringLiteral("Limite de Exemplares do Usuário Ultrapassado: ") +
                    QString::number(open),
                limitsTitle);
            return false;
        }
        if (!m_session.prompter().ask(
                QStringLiteral("Limite de Exemplares do usuário ultrapassado!\r"
                               "Confirma o Empréstimo?"),
                limitsQuestionTitle))
            return false;
    }

    // A fine whose paid or discounted amount is unknown (NULL) is not counted.
    const int fined = m_db.scalar(QStringLiteral("select count(CodigoRetirada) contador from "
                                                 "bib_retirada where CodigoUsuario=:CodigoUsuario "
                                                 "and CodigoTipoUsuario=:CodigoTipoUsuario and "
                                                 "ValorMulta > 0 and "
                                                 "(ValorPago + ValorDesconto) = 0"),
                                  p)
                          .toInt();
    if (fined > 0) {
        const QString text = QStringLiteral("Exemplares com Multa em aberto para este Usuário: ") +
                             QString::number(fined);
        if (!soft) {
            m_session.prompter().show(text, limitsTitle);
            return false;
        }
        if (!m_session.prompter().ask(text + QStringLiteral("\rConfirma o Empréstimo?"),
                                      limitsQuestionTitle))
            return false;
    }

    // Calendar days: a copy due yesterday is late even when yesterday was a holiday.
    const int late = m_db.scalar(QStringLiteral("select count(CodigoRetirada) contador from "
                                                "bib_retirada where CodigoUsuario=:CodigoUsuario "
                                                "and CodigoTipoUsuario=:CodigoTipoUsuario\n"
                                                "and datediff_days(DataPrevistaDevolucao, "
                                                ":today) > 0 and DataDevolucao is null"),
                                 p)
                         .toInt();
    if (late > 0) {
        if (!soft) {
            m_session.prompter().show(QStringLiteral("Exemplares em Atraso para este Usuário: ") +
                                          QString::number(late),
                                      limitsTitle);
            return false;
        }
        if (!m_session.prompter().ask(QStringLiteral("Exemplares em atraso para este usuário: ") +
                                          QString::number(late) +
                                          QStringLiteral("\rConfirma o Empréstimo?"),
                                      limitsQuestionTitle))
            return false;
    }
    return true;
}

std::optional<LoanDesk::CopyFacts> LoanDesk::readCopy(int codigoTombo) {
    QSqlQuery q = copyFacts(m_db, codigoTombo);
    if (!q.next())
        return std::nullopt;
    CopyFacts copy;
    copy.CodigoTombo = codigoTombo;
    copy.CodigoArea = q.value(0);
    copy.TipoEmprestimo = q.value(1).toInt();
    copy.CodigoTitulo = q.value(2).toInt();
    copy.CodigoExemplar = q.value(3).toInt();
    copy.madic = q.value(4).toInt() != 0;
    copy.Titulo = q.value(5).toString();
    copy.localizacao = q.value(6).toString();
    copy.Volume = q.value(7).toString();
    copy.situacao = q.value(8).toString();
    copy.CodigoSituacaoExemplar = q.value(9).toInt();
    return copy;
}

bool LoanDesk::copyMayBeLent(const CopyFacts& copy, CopyEntry& entry) {
    entry = stopped(CopyEntry::Result::Refused, DeskFocus::CopyBox);
    if (copy.TipoEmprestimo == neverLent) {
        m_session.prompter().show(QStringLiteral("Exemplar Indisponível para Empréstimo!"),
                                  QStringLiteral("- Empréstimo -"));
        return false;
    }
    // A term of 0 days lends for consultation inside the library, so such copies may go.
    if (copy.TipoEmprestimo == consultationOnly && m_term.prazo > 0) {
        m_session.prompter().show(QStringLiteral("Exemplar Marcado Somente para Consulta Local!"),
                                  QStringLiteral("- CONSULTA LOCAL -"));
        return false;
    }
    if (copy.situacao != availableStatus) {
        showCopyStatus(copy.situacao);
        entry.focus = DeskFocus::Unchanged;
        return false;
    }

    if (m_term.NovoEmprestimo > 0) {
        // Only the most recent return of the title counts; an open loan of it counts as 0 days
        // and sorts last. Loans for consultation are left out.
        Params p = patronParams();
        p.insert(QStringLiteral("CodigoTitulo"), copy.CodigoTitulo);
        p.insert(QStringLiteral("today"), today());
        const QVariant days = m_db.scalar(
            QStringLiteral("select coalesce(datediff_days(DataDevolucao, :today),0) as dias from "
                           "bib_retirada where CodigoUsuario=:CodigoUsuario\n"
                           "and CodigoTipoUsuario=:CodigoTipoUsuario and "
                           "CodigoTitulo=:CodigoTitulo and local=0 order by "
                           "case when DataDevolucao is null then 1 else 0 end, "
                           "DataDevolucao desc"),
            p);
        if (!days.isNull() && days.toInt() < m_term.NovoEmprestimo) {
            m_session.prompter().show(QStringLiteral("Título Emprestado Recentemente: ") +
                                          QString::number(days.toInt()),
                                      limitsTitle);
            return false;
        }
    }

    // Copies marked `madic` and loans for consultation are not held to the area limit. The
    // question is asked whether or not the library works with soft limits.
    if (m_term.prazo > 0 && !copy.madic) {
        const int inArea =
            m_db.scalar(QStringLiteral("select count(CodigoRetirada) contador from bib_retirada "
                                       "r, bib_titulo t\n"
                                       "where t.CodigoTitulo=r.CodigoTitulo and "
                                       "r.DataDevolucao is null and t.Codigoarea=:CodigoArea and\n"
                                       "r.CodigoUsuario=:CodigoUsuario and "
                                       "r.CodigoTipoUsuario=:Tipo"),
                        {{QStringLiteral("CodigoArea"), copy.CodigoArea},
                         {QStringLiteral("CodigoUsuario"), m_patronCode},
                         {QStringLiteral("Tipo"), m_kind}})
                .toInt();
        if (inArea >= m_term.LimiteArea &&
            m_session.prompter().ask(QStringLiteral("Limite de Exemplar(es) por Área Ultrapassado!"
                                                    "\rCancelar o Empréstimo?"),
                                     limitsQuestionTitle))
            return false;
    }

    // Only the first patron in the copy's queue may take it.
    bool reservedForAnother = false;
    {
        QSqlQuery queue = m_db.exec(QStringLiteral("select CodigoTipoUsuario, CodigoUsuario from "
                                                   "bib_reserva where CodigoTombo=:CodigoTombo "
                                                   "order by DataReserva, CodigoReserva"),
                                    {{QStringLiteral("CodigoTombo"), copy.CodigoTombo}});
        reservedForAnother = queue.next() && !(queue.value(0).toInt() == m_kind &&
                                               queue.value(1).toInt() == m_patronCode);
    }
    if (reservedForAnother) {
        if (m_session.prompter().ask(QStringLiteral("Exemplar Reservado para outro usuário!\r"
                                                    "Quer visualizar a lista de Reservas dele?"),
                                     QStringLiteral("RESERVA")) &&
            hooks.openReservationList)
            hooks.openReservationList(copy.CodigoTombo);
        m_copyLabel.clear();
        return false;
    }
    return true;
}

// The loan row, the copy on loan and the audit row are stored together or not at all.
bool LoanDesk::writeLoan(const CopyFacts& copy) {
    const QDate day = today();
    NewLoanRow row;
    row.CodigoTombo = copy.CodigoTombo;
    row.Titulo = copy.Titulo;
    row.Volume = copy.Volume;
    row.DataDevolucao = m_calendar.dueDate(m_term.prazo, day);
    row.Local = copy.localizacao;
    row.consultaLocal = m_term.prazo == 0;

    bool taken = false;
    try {
        Transaction transaction(m_db);
        // The copy is taken first: a second desk lending it at the same moment waits here and
        // then finds it no longer in the status it read, so it lends nothing.
        taken = m_db.execute(
                    QStringLiteral("update bib_exemplar set CodigoSituacaoExemplar=2 "
                                   "where\n"
                                   "CodigoTombo=:CodigoTombo and "
                                   "CodigoSituacaoExemplar=:CodigoSituacaoExemplar"),
                    {{QStringLiteral("CodigoTombo"), copy.CodigoTombo},
                     {QStringLiteral("CodigoSituacaoExemplar"), copy.CodigoSituacaoExemplar}}) == 0;
        if (!taken) {
            row.CodigoRetirada = KeyAllocator(m_db).insert(
                QStringLiteral("bib_retirada"), QStringLiteral("CodigoRetirada"), [&](int key) {
                    m_db.execute(
                        QStringLiteral(
                            "insert into bib_retirada\n"
                            "(CodigoRetirada, CodigoTitulo, CodigoExemplar, CodigoTombo, "
                            "DataRetirada, DataPrevistaDevolucao, CodigoUsuario, "
                            "CodigoTipoUsuario, CodigoPrazo, local) values\n"
                            "(:CodigoRetirada, :CodigoTitulo, :CodigoExemplar, :CodigoTombo, "
                            ":DataRetirada, :DataPrevistaDevolucao, :CodigoUsuario, "
                            ":CodigoTipoUsuario, :CodigoPrazo, :local)"),
                        {{QStringLiteral("CodigoRetirada"), key},
                         {QStringLiteral("CodigoTitulo"), copy.CodigoTitulo},
                         {QStringLiteral("CodigoExemplar"), copy.CodigoExemplar},
                         {QStringLiteral("CodigoTombo"), copy.CodigoTombo},
                         {QStringLiteral("DataRetirada"), day},
                         {QStringLiteral("DataPrevistaDevolucao"), row.DataDevolucao},
                         {QStringLiteral("CodigoUsuario"), m_patronCode},
                         {QStringLiteral("CodigoTipoUsuario"), m_kind},
                         {QStringLiteral("CodigoPrazo"), m_term.CodigoPrazo},
                         {QStringLiteral("local"), row.consultaLocal ? 1 : 0}});
                });
            m_db.execute(QStringLiteral("insert into BIB_Emprestimo (CodigoRetirada, Data, "
                                        "Usuario) values (:CodigoRetirada, getdate(), :usuario)"),
                         {{QStringLiteral("CodigoRetirada"), row.CodigoRetirada},
                          {QStringLiteral("usuario"), m_session.operator_login}});
            transaction.commit();
        }
    } catch (const DatabaseError& e) {
        // Another open loan of the copy: at most one may exist.
        if (!e.isUniqueViolation())
            throw;
        taken = true;
    }
    if (taken) {
        // Shown once nothing is held any more, so other desks are not kept waiting.
        showCopyStatus(m_db.scalar(QStringLiteral("select s.descricao from bib_exemplar e, "
                                                  "bib_situacaoexemplar s where "
                                                  "s.CodigoSituacaoExemplar="
                                                  "e.CodigoSituacaoExemplar and "
                                                  "e.CodigoTombo=:CodigoTombo"),
                                   {{QStringLiteral("CodigoTombo"), copy.CodigoTombo}})
                           .toString());
        return false;
    }
    m_newLoans.prepend(row);
    return true;
}

void LoanDesk::showCopyStatus(const QString& situacao) {
    m_session.prompter().show(QStringLiteral("Exemplar ") + situacao +
                                  QStringLiteral("!\rVerifique os detalhes no cadastro de "
                                                 "Títulos/Exemplares."),
                              QStringLiteral("- Situação do Exemplar -"));
}

void LoanDesk::cancelNewLoan(int row) {
    if (row < 0 || row >= m_newLoans.size())
        return;
    const NewLoanRow& loan = m_newLoans.at(row);
    Transaction transaction(m_db);
    // The loan's audit row goes with it.
    m_db.execute(QStringLiteral("delete from bib_retirada where CodigoRetirada=:CodigoRetirada"),
                 {{QStringLiteral("CodigoRetirada"), loan.CodigoRetirada}});
    m_db.execute(QStringLiteral("update bib_exemplar set CodigoSituacaoExemplar=1 where "
                                "CodigoTombo=:CodigoTombo"),
                 {{QStringLiteral("CodigoTombo"), loan.CodigoTombo}});
    transaction.commit();
    m_newLoans.removeAt(row);
}

bool LoanDesk::changeDueDate(int row, const QString& text) {
    if (row < 0 || row >= m_newLoans.size())
        return false;
    const QDate date = dueDateFrom(text);
    if (!date.isValid()) {
        m_session.prompter().show(QStringLiteral("Erro: '%1' não é uma data válida").arg(text));
        return false;
    }
    try {
        m_db.execute(QStringLiteral("update bib_retirada set DataPrevistaDevolucao=:data\n"
                                    "where CodigoRetirada=:i"),
                     {{QStringLiteral("data"), date},
                      {QStringLiteral("i"), m_newLoans.at(row).CodigoRetirada}});
    } catch (const DatabaseError& e) {
        m_session.prompter().show(QStringLiteral("Erro: ") + e.text());
        return false;
    }
    m_newLoans[row].DataDevolucao = date;
    return true;
}

bool LoanDesk::askDueDate(int row) {
    if (row < 0 || row >= m_newLoans.size())
        return false;
    QString text;
    if (!m_session.prompter().input(QStringLiteral("Informar a Data"),
                                    QStringLiteral("Digite a data de devolução no formato "
                                                   "dd/mm/aaaa"),
                                    text))
        return false;
    return changeDueDate(row, text);
}

} // namespace nuvo
