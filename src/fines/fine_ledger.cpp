/*
 * Holds one patron's open fines in memory as FineRow values in whole cents, and writes each change
 * back to bib_retirada only while the row still matches the snapshot this desk last read or wrote.
 * search sets the kind and code and calls reload. Typing goes through beginEdit, which keeps the
 * database copy in m_beforeEdit. post and settleRow call takeEdit to put that copy back and get
 * the typed one, then pass both to save. save adds unchangedCondition to its update; when no row
 * matches, readAgain refreshes the row and reportChangedElsewhere warns the operator. search,
 * cancelAll, confirm and pixRequest each post first, so any pending typing is saved against the
 * row it was made in.
 */
#include "fines/fine_ledger.h"

#include "core/session.h"
#include "data/dialect.h"
#include "fines/fine_receipts.h"
#include "fines/pix_charges.h"
#include "patrons/patron_directory.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace nuvo {

namespace {

// pixAllowed compares the method against this text exactly, so case and spaces count.
const QString cash = QStringLiteral("Dinheiro");

// Rounds to the nearest whole cent, so a stored 7.4999999 becomes 750 and a null column reads as
// 0.
qint64 cents(const QVariant& money) {
    return money.isNull() ? 0 : std::llround(money.toDouble() * 100);
}

// Turns cents back into the decimal value bound into the update, e.g. 750 becomes 7.5.
QVariant money(qint64 cents) {
    return double(cents) / 100;
}

// Fields in the order multa, desconto, pago, dataPagamento, umulta. It is taken after a load and
// after each successful write, so the next write is checked against what this desk last saw.
FineStoredState storedState(const FineRow& row) {
    return {row.ValorMulta, row.ValorDesconto, row.ValorPago, row.DataPagamento, row.UMulta};
}

// A deleted title reads as an empty Titulo through the left join. A null note stays nullopt, so
// save writes null back rather than an empty text. The snapshot is taken last, from the values
// already rounded to cents.
FineRow fineRow(const QSqlRecord& r) {
    FineRow row;
    row.CodigoRetirada = r.value(QStringLiteral("CodigoRetirada")).toInt();
    row.CodigoTombo = r.value(QStringLiteral("CodigoTombo")).toInt();
    row.Titulo = r.value(QStringLiteral("Titulo")).toString();
    row.DataRetirada = asDate(r.value(QStringLiteral("DataRetirada")));
    row.DataPrevistaDevolucao = asDate(r.value(QStringLiteral("DataPrevistaDevolucao")));
    row.DataDevolucao = asDate(r.value(QStringLiteral("DataDevolucao")));
    row.ValorMulta = cents(r.value(QStringLiteral("ValorMulta")));
    row.ValorDesconto = cents(r.value(QStringLiteral("ValorDesconto")));
    row.ValorPago = cents(r.value(QStringLiteral("ValorPago")));
    row.DataPagamento = asDate(r.value(QStringLiteral("DataPagamento")));
    row.UMulta = r.value(QStringLiteral("UMulta")).toString();
    row.meio_pag = r.value(QStringLiteral("meio_pag")).toString();
    const QVariant note = r.value(QStringLiteral("Observacao"));
    if (!note.isNull())
        row.Observacao = note.toString();
    row.stored = storedState(row);
    return row;
}

// The fine columns of one loan. Money compares in whole cents: the embedded database keeps it
// as binary fractions. A fine whose title is gone (deleted by another program) is still listed
// and paid: the desk counts it against the patron all the same.
const QString rowColumns = QStringLiteral("select\n"
                                          "CodigoTombo,\n"
                                          "t.Titulo,\n"
                                          "CodigoRetirada,\n"
                                          "DataRetirada,\n"
                                          "DataPrevistaDevolucao,\n"
                                          "DataDevolucao,\n"
                                          "ValorMulta,\n"
                                          "ValorDesconto,\n"
                                          "ValorPago,\n"
                                          "DataPagamento,\n"
                                          "bib_retirada.Observacao,\n"
                                          "UMulta, meio_pag\n"
                                          "\n"
                                          "from bib_retirada left join bib_titulo t on\n"
                                          "t.CodigoTitulo=bib_retirada.CodigoTitulo\n"
                                          "where\n");

// The row still stands as this desk last saw it. The day of payment compares as a day, whatever
// time of day another program stored with it.
QString unchangedCondition(const FineStoredState& stored, Params& params) {
    // Both sides compare as rounded cents: a stored 7.4999999 rounds to 750 and matches multaLida
    // 750.
    params.insert(QStringLiteral("multaLida"), stored.multa);
    params.insert(QStringLiteral("descontoLido"), stored.desconto);
    params.insert(QStringLiteral("pagoLido"), stored.pago);
    QString condition = QStringLiteral(
        " and round(ValorMulta * 100) = :multaLida and round(ValorDesconto * 100) = :descontoLido"
        " and round(ValorPago * 100) = :pagoLido");
    // storedState reads a null UMulta as empty, so an empty snapshot must accept both null and ''.
    if (stored.umulta.isEmpty()) {
        condition += QStringLiteral(" and coalesce(UMulta, '') = ''");
    } else {
        params.insert(QStringLiteral("umultaLida"), stored.umulta);
        condition += QStringLiteral(" and UMulta = :umultaLida");
    }
    // Half-open range: a payment read as day D matches any stored time from the start of D up to,
    // but not including, D+1.
    if (stored.dataPagamento.isValid()) {
        params.insert(QStringLiteral("pagamentoLido"), stored.dataPagamento);
        params.insert(QStringLiteral("diaSeguinte"), stored.dataPagamento.addDays(1));
        condition +=
            QStringLiteral(" and DataPagamento >= :pagamentoLido and DataPagamento < :diaSeguinte");
    } else {
        // A row read as unpaid only matches while no day of payment has been stored since.
        condition += QStringLiteral(" and DataPagamento is null");
    }
    return condition;
}

} // namespace

FineLedger::FineLedger(Session& session) : m_session(session), m_db(session.BASE) {}

QList<PatronKindRow> FineLedger::kinds() {
    return PatronDirectory(m_db).kinds();
}

// An empty code returns before post, so a pending edit and the current grid are left as they are.
FineSearch FineLedger::search(int kind, const QString& codeText) {
    if (codeText.isEmpty())
        return FineSearch::Ignored;
    // Saves pending typing before reload replaces m_rows; afterwards the pending index would point
    // at another fine.
    post();
    bool isNumber = false;
    const int code = codeText.toInt(&isNumber);
    PatronDirectory directory(m_db);
    std::optional<QString> name;
    // A code that is not a number skips the lookup, returns UnknownPatron, and reload then loads
    // no rows.
    if (isNumber)
        name = directory.patronName(kind, code);
    m_kind = kind;
    m_codeText = codeText;
    m_patronFound = name.has_value();
    FineSearch result = FineSearch::UnknownPatron;
    if (name) {
        // m_patron changes only on a hit. After a miss it keeps the previous patron, while
        // m_patronFound turns false.
        m_patron = {*name, directory.patronEmail(kind, code)};
        result = FineSearch::Found;
    } else {
        m_session.prompter().show(QStringLiteral("Usuário Inválido!"));
    }
    reload();
    // Only a search that shows open fines blocks closing; otherwise m_canClose keeps its previous
    // value.
    if (!m_rows.isEmpty())
        m_canClose = false;
    return result;
}

// Clears the pending edit because the old row indices no longer apply. Only fines not yet covered
// are loaded: fine 500, discount 100, paid 400 gives 500 < 500, so that row is left out. They are
// ordered by loan code.
void FineLedger::reload() {
    m_rows.clear();
    m_pending = false;
    bool isNumber = false;
    const int code = m_codeText.toInt(&isNumber);
    if (!isNumber)
        return;
    m_db.forEach(
        rowColumns + QStringLiteral("CodigoUsuario=:CodigoUsuario and\n"
                                    "CodigoTipoUsuario=:CodigoTipoUsuario and\n"
                                    "round((ValorPago + ValorDesconto) * 100) < "
                                    "round(ValorMulta * 100)\n"
                                    "order by CodigoRetirada"),
        {{QStringLiteral("CodigoUsuario"), code}, {QStringLiteral("CodigoTipoUsuario"), m_kind}},
        [this](const QSqlRecord& r) { m_rows.append(fineRow(r)); });
}

std::optional<FinePatron> FineLedger::patronOfTheFines() const {
    return m_patronFound ? std::optional<FinePatron>(m_patron) : std::nullopt;
}

// Matches "Pix" in any case, with spaces trimmed, so " pix " counts. An unpaid row never counts,
// whatever method it holds.
bool FineRow::paidByPix() const {
    return paid() && meio_pag.trimmed().compare(QStringLiteral("Pix"), Qt::CaseInsensitive) == 0;
}

// Rows paid here at 750 by Pix, 300 in cash, and 200 by Pix already charged give 750.
qint64 FineLedger::pixTotal() const {
    qint64 total = 0;
    for (const FineRow& row : m_rows)
        if (row.paidHere() && row.paidByPix() && !row.chargedByPix)
            total += row.ValorPago;
    return total;
}

// Adds ValorPago of every row not settled elsewhere, whether or not it has a day of payment.
qint64 FineLedger::paidTotal() const {
    qint64 total = 0;
    for (const FineRow& row : m_rows)
        if (!row.settledElsewhere)
            total += row.ValorPago;
    return total;
}

// Returns nullptr for -1 or any index past the end.
FineRow* FineLedger::rowAt(int row) {
    return row >= 0 && row < m_rows.size() ? &m_rows[row] : nullptr;
}

// Moving to another row posts the pending one first, so at most one row is pending. m_beforeEdit
// is captured only on the first keystroke, so later keystrokes keep the original database state.
FineRow* FineLedger::beginEdit(int row) {
    FineRow* fine = rowAt(row);
    if (!fine)
        return nullptr;
    if (m_pending && m_pendingRow != row)
        post();
    if (refuseChange(*fine))
        return nullptr;
    if (!m_pending)
        m_beforeEdit = *fine;
    m_pending = true;
    m_pendingRow = row;
    return fine;
}

// The row is put back only when it is the pending one. For any other row the copy returned is the
// row unchanged.
FineRow FineLedger::takeEdit(FineRow& row) {
    FineRow edited = row;
    if (m_pending && &row == rowAt(m_pendingRow)) {
        m_pending = false;
        row = m_beforeEdit;
    }
    return edited;
}

void FineLedger::editMethod(int row, const QString& text) {
    if (FineRow* fine = beginEdit(row))
        fine->meio_pag = text;
}

void FineLedger::editNote(int row, const QString& text) {
    if (FineRow* fine = beginEdit(row))
        fine->Observacao = text;
}

void FineLedger::post() {
    if (!m_pending)
        return;
    // save runs its rule on the typed copy, so posting a note alone also settles the row.
    if (FineRow* fine = rowAt(m_pendingRow))
        save(*fine, takeEdit(*fine));
    m_pending = false;
}

void FineLedger::cancelEdit() {
    if (!m_pending)
        return;
    // After the typing is dropped, the row is read from the database again, picking up changes
    // from other desks.
    if (FineRow* fine = rowAt(m_pendingRow)) {
        takeEdit(*fine);
        readAgain(*fine);
    }
    m_pending = false;
}

bool FineLedger::refuseChange(const FineRow& row) {
    QString reason;
    if (row.settledElsewhere)
        reason = QStringLiteral("já foi baixada em outra estação");
    else if (row.chargedByPix)
        reason = QStringLiteral("já foi cobrada por Pix");
    else
        return false;
    m_session.prompter().show(QStringLiteral("A multa do exemplar %1 %2 e não pode ser alterada "
                                             "nesta tela.")
                                  .arg(row.CodigoTombo)
                                  .arg(reason),
                              QStringLiteral("Alerta"), MessageIcon::Warning);
    return true;
}

// Any other pending row is posted first.
void FineLedger::settleRow(int row, const QString& method, std::optional<qint64> discount) {
    FineRow* fine = rowAt(row);
    if (!fine)
        return;
    if (m_pending && m_pendingRow != row)
        post();
    // What was typed in the row goes with its settlement.
    FineRow updated = takeEdit(*fine);
    // takeEdit runs before this check, so a refused row also loses what was typed in it.
    if (refuseChange(*fine))
        return;
    if (discount)
        updated.ValorDesconto = *discount;
    // This may be negative, e.g. fine 500 and discount 700 give -200; save clamps it to 0 and
    // keeps the 700 discount.
    updated.ValorPago = updated.ValorMulta - updated.ValorDesconto;
    // A row already paid gets today and this operator again.
    updated.DataPagamento = m_session.clock.today();
    updated.UMulta = m_session.operator_login;
    updated.meio_pag = method;
    save(*fine, updated);
}

void FineLedger::settle(int row, const QString& method) {
    settleRow(row, method, std::nullopt);
}

// A zero discount does nothing at all: the row is not settled.
void FineLedger::settleWithDiscount(int row, qint64 discountCents, const QString& method) {
    if (discountCents != 0)
        settleRow(row, method, discountCents);
}

bool FineLedger::pixAllowed(const QString& method) {
    return method != cash;
}

// The row is settled with the new method even if it was open. The result depends only on the
// method, not on whether the settle was refused.
bool FineLedger::changeMethod(int row, const QString& method) {
    settle(row, method);
    return pixAllowed(method);
}

void FineLedger::save(FineRow& row, FineRow updated) {
    // A row saved for whatever reason is settled: today unless it has a day, never a negative
    // amount. Whoever settles it is recorded, as every action is.
    if (!updated.DataPagamento.isValid()) {
        updated.DataPagamento = m_session.clock.today();
        if (updated.UMulta.isEmpty())
            updated.UMulta = m_session.operator_login;
    }
    updated.ValorPago = std::max<qint64>(0, updated.ValorMulta - updated.ValorDesconto);

    // An empty method is bound as a null string, so the column holds null rather than ''.
    Params params{{QStringLiteral("ValorPago"), money(updated.ValorPago)},
                  {QStringLiteral("ValorDesconto"), money(updated.ValorDesconto)},
                  {QStringLiteral("DataPagamento"), updated.DataPagamento},
                  {QStringLiteral("UMulta"), updated.UMulta},
                  {QStringLiteral("meio_pag"), updated.meio_pag.isEmpty()
                                                   ? QVariant(QMetaType(QMetaType::QString))
                                                   : QVariant(updated.meio_pag)},
                  {QStringLiteral("Observacao"), updated.Observacao
                                                     ? QVariant(*updated.Observacao)
                                                     : QVariant(QMetaType(QMetaType::QString))},
                  {QStringLiteral("CodigoRetirada"), updated.CodigoRetirada}};
    const QString sql =
        QStringLiteral("update bib_retirada set ValorPago=:ValorPago, "
                       "ValorDesconto=:ValorDesconto, DataPagamento=:DataPagamento, "
                       "UMulta=:UMulta, meio_pag=:meio_pag, Observacao=:Observacao "
                       "where CodigoRetirada=:CodigoRetirada") +
        unchangedCondition(row.stored, params);
    // Any result other than exactly one updated row means the loan is gone or its fine columns
    // changed. The typed values are then dropped.
    if (m_db.execute(sql, params) == 1) {
        // The new snapshot guards this desk's next write. A row written here is no longer counted
        // as settled elsewhere.
        updated.stored = storedState(updated);
        updated.settledElsewhere = false;
        row = updated;
        return;
    }
    readAgain(row);
    reportChangedElsewhere(row);
}

void FineLedger::readAgain(FineRow& row) {
    std::optional<FineRow> now;
    m_db.forEach(rowColumns + QStringLiteral("CodigoRetirada=:CodigoRetirada"),
                 {{QStringLiteral("CodigoRetirada"), row.CodigoRetirada}},
                 [&now](const QSqlRecord& r) { now = fineRow(r); });
    // The row keeps its last values but is marked settled elsewhere, which removes it from totals
    // and blocks changes.
    if (!now) {
        // The loan itself is gone (its checkout was undone): nothing is owed on it here.
        row.settledElsewhere = true;
        return;
    }
    // Paid by someone else since this desk last saw it: shown as it now stands, not this desk's.
    const bool changed = !(now->stored == row.stored);
    // A row paid elsewhere is flagged. A row reset elsewhere becomes open and editable here again.
    // An unchanged row keeps its flag.
    const bool elsewhere = changed ? now->paid() : row.settledElsewhere;
    // The charge mark is not stored in the database, so it is carried over the reread.
    const bool charged = row.chargedByPix;
    row = *now;
    row.settledElsewhere = elsewhere;
    row.chargedByPix = charged;
}

void FineLedger::reportChangedElsewhere(const FineRow& row) {
    m_session.prompter().show(
        QStringLiteral("A multa do exemplar %1 foi alterada em outra estação enquanto esta "
                       "tela estava aberta.\rNada foi gravado nela: confira os valores "
                       "atuais.")
            .arg(row.CodigoTombo),
        QStringLiteral("Alerta"), MessageIcon::Warning);
}

// Pending typing is posted before the reset, so it is saved and then cleared.
bool FineLedger::cancelAll() {
    post();
    if (m_rows.isEmpty())
        return false;
    QStringList charged;
    for (FineRow& row : m_rows) {
        if (row.settledElsewhere)
            continue;
        if (row.chargedByPix) {
            charged << QString::number(row.CodigoTombo);
            continue;
        }
        Params params{{QStringLiteral("CodigoRetirada"), row.CodigoRetirada}};
        // Only ValorPago, ValorDesconto, DataPagamento and observacao are reset. UMulta and
        // meio_pag keep their values, so the snapshot still matches them.
        const QString sql = QStringLiteral("update bib_retirada set ValorPago=0, "
                                           "ValorDesconto=0, DataPagamento=null, "
                                           "observacao=null where CodigoRetirada=:CodigoRetirada") +
                            unchangedCondition(row.stored, params);
        if (m_db.execute(sql, params) == 1) {
            row.ValorPago = 0;
            row.ValorDesconto = 0;
            row.DataPagamento = {};
            row.Observacao.reset();
            row.stored = storedState(row);
        } else {
            // A failed row is refreshed and reported. The loop goes on with the remaining rows.
            readAgain(row);
            reportChangedElsewhere(row);
        }
    }
    if (!charged.isEmpty())
        m_session.prompter().show(
            QStringLiteral("As multas dos exemplares %1 foram cobradas por Pix e continuam "
                           "baixadas.")
                .arg(charged.join(QStringLiteral(", "))),
            QStringLiteral("Alerta"), MessageIcon::Warning);
    // The window may close even when some rows could not be reset.
    m_canClose = true;
    return true;
}

bool FineLedger::confirm() {
    post();
    if (m_rows.isEmpty())
        return false;
    FineReceiptContent content;
    content.CodigoTipoUsuario = m_kind;
    content.patronCode = m_codeText;
    // The name comes only from a patron found by the last search. The code is passed as it was
    // typed.
    if (const std::optional<FinePatron> patron = patronOfTheFines())
        content.patronName = patron->nome;
    // gridRows counts every loaded row; paid holds only the rows paid here.
    content.gridRows = m_rows.size();
    content.now = m_session.clock.now();
    for (const FineRow& row : m_rows)
        if (row.paidHere())
            content.paid.append(row);
    issueFineReceipts(m_session, content);
    m_canClose = true;
    return true;
}

QString FineLedger::amountText(qint64 cents) {
    // 750 gives "7" plus fraction 50, written "50" and trimmed to "5", so "7,5". 25 gives "0,25"
    // and 1200 gives "12".
    QString text = QString::number(cents / 100);
    const qint64 fraction = cents % 100;
    if (fraction != 0) {
        QString digits = QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char(',') + digits;
    }
    return text;
}

std::optional<PixChargeRequest> FineLedger::pixRequest() {
    post();
    // The charge is raised for the patron whose fines are shown, never a name left from an
    // earlier search.
    const std::optional<FinePatron> patron = patronOfTheFines();
    // A found patron means the code parsed as a number, so the toInt below gives that same code.
    if (m_rows.isEmpty() || m_codeText.isEmpty() || !patron)
        return std::nullopt;
    const qint64 total = pixTotal();
    if (total <= 0) {
        m_session.prompter().show(QStringLiteral("Valor da operação inválido"));
        return std::nullopt;
    }
    if (!m_session.prompter().ask(QStringLiteral("Deseja realmente gerar um Pix de ") +
                                      amountText(total) + QStringLiteral(" para:\r") + patron->nome,
                                  QStringLiteral("Confirmação")))
        return std::nullopt;
    PixChargeRequest request;
    request.payerCode = m_codeText.toInt();
    request.payerType = pixPayerType(m_kind);
    request.cents = total;
    // The conditions match pixTotal, so the listed loans add up to request.cents.
    for (const FineRow& row : m_rows)
        if (row.paidByPix() && !row.chargedByPix && !row.settledElsewhere)
            request.loans << row.CodigoRetirada;
    return request;
}

void FineLedger::chargeClosed(const PixChargeRequest& request) {
    // Rows are marked only when PixCharges reports the charge recorded. They are matched by loan
    // code, not by grid index.
    if (!PixCharges(m_db).requested(request, m_session.clock.today()))
        return;
    for (FineRow& row : m_rows)
        if (request.loans.contains(row.CodigoRetirada))
            row.chargedByPix = true;
}

} // namespace nuvo
