#pragma once

#include "fines/pix_charge_request.h"
#include "patrons/patron_kind.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace nuvo {

class Database;
class Session;

// What another desk may have changed under us: the fine columns of a loan as this desk last read
// or wrote them. A write only goes through while the row still holds exactly these.
struct FineStoredState {
    qint64 multa = 0;    // `ValorMulta`, cents
    qint64 desconto = 0; // `ValorDesconto`, cents
    qint64 pago = 0;     // `ValorPago`, cents
    QDate dataPagamento; // null while unpaid
    QString umulta;      // `UMulta`, empty when null

    bool operator==(const FineStoredState&) const = default;
};

// One loan with a fine, as the fines grid shows it. Money is in cents, so that a fine paid with
// the amount shown is settled whatever the database keeps money as.
struct FineRow {
    int CodigoRetirada = 0;
    int CodigoTombo = 0;
    QString Titulo;
    QDate DataRetirada;
    QDate DataPrevistaDevolucao;
    QDate DataDevolucao;
    qint64 ValorMulta = 0;
    qint64 ValorDesconto = 0;
    qint64 ValorPago = 0;
    QDate DataPagamento; // null while unpaid
    QString UMulta;
    QString meio_pag;
    std::optional<QString> Observacao;

    FineStoredState stored;
    // Settled by another desk while this one showed it: kept on screen as it now stands, left
    // out of this desk's receipts and total, and no longer settled or reset from here.
    bool settledElsewhere = false;
    // Paid by a PIX charge raised from this window: the charge stays payable whatever is done
    // here, so the row is no longer changed or reset from here.
    bool chargedByPix = false;

    bool paid() const { return DataPagamento.isValid(); }
    bool paidByPix() const;
    // Paid at this desk: it goes on the receipts and into the total.
    bool paidHere() const { return paid() && !settledElsewhere; }
};

// The patron a search found.
struct FinePatron {
    QString nome;
    QString email;
};

enum class FineSearch {
    Ignored,       // the code box is empty
    UnknownPatron, // "Usuário Inválido!" was shown; the grid was still read for the code
    Found,
};

// The fines of one patron and how they are settled, without the window: the search by kind and
// code, the open fines, "Baixar", "Baixar c/ Desconto", the payment method, the rule every save of
// a row follows, "Cancelar Tudo", the closing flag and the PIX charge of the total.
//
// Every save follows one rule: the day of payment is today unless the row already has one, and
// the amount paid is the fine less the discount, never below zero; so editing a row settles it.
// Each write goes through only while the row still stands as this desk last saw it: a row that
// another desk settled or reset meanwhile is reported, read again and left as that desk left it.
//
// The grid edits one row at a time: typing a payment method or a note keeps the row pending until
// it is posted (moving to another row, the post button, any of the buttons). A failed statement
// throws DatabaseError; rows already saved stay saved, and a row whose write failed shows what
// the database still holds.
//
// A row settled at another desk, or paid by a PIX charge raised here, is not changed or reset
// from this window: the operator is told why.
class FineLedger {
public:
    explicit FineLedger(Session& session);

    QList<PatronKindRow> kinds();

    // "Pesquisar" (or Enter in the code box): the patron by kind and code, then the open fines of
    // that kind and code, whether the patron was found or not.
    FineSearch search(int kind, const QString& codeText);
    int kind() const { return m_kind; }
    const QString& codeText() const { return m_codeText; }
    // The patron of the last successful search, shown in the caption; empty before one. A later
    // search for a code nobody has leaves it there, but the fines shown are no longer that
    // patron's: receipts and PIX charges go by patronOfTheFines().
    const FinePatron& patron() const { return m_patron; }
    bool patronKnown() const { return !m_patron.nome.isEmpty(); }
    // The patron whose fines are shown; none when the last search found nobody.
    std::optional<FinePatron> patronOfTheFines() const;

    const QList<FineRow>& rows() const { return m_rows; }
    // The footer: what the rows paid at this desk add up to.
    qint64 paidTotal() const;

    // The window may close: no open fine is shown, or the operator confirmed or cancelled.
    bool canClose() const { return m_canClose || m_rows.isEmpty(); }

    // Typing in the two editable columns of a row; the row stays pending until posted.
    void editMethod(int row, const QString& text);
    void editNote(int row, const QString& text);
    // The row being edited, or -1.
    int pendingRow() const { return m_pending ? m_pendingRow : -1; }
    // Saves the pending row by the save rule; nothing when none is pending.
    void post();
    // Drops what was typed in the pending row.
    void cancelEdit();

    // "Baixar": the row settled in full less its discount, today, by this operator, with the
    // method shown.
    void settle(int row, const QString& method);
    // "Baixar c/ Desconto": the same with the discount typed; nothing when it is 0. A discount
    // larger than the fine pays nothing and is kept whole.
    void settleWithDiscount(int row, qint64 discountCents, const QString& method);
    // The payment method chosen: the current row settled again with it. Returns whether the
    // "Pix" button is enabled (any method but "Dinheiro").
    bool changeMethod(int row, const QString& method);
    static bool pixAllowed(const QString& method);

    // "Cancelar Tudo": every row loaded back to open (paid, discount, day and note cleared; who
    // settled it and how are kept), but for rows settled elsewhere or charged by PIX, which the
    // operator is told of. False, with nothing done, when no rows are loaded.
    bool cancelAll();
    // "Emitir Recibo (Confirmar)": the e-mail receipt when the library sends them, then the
    // printed receipt this workstation is set up for. False, with nothing done, when no rows are
    // loaded.
    bool confirm();

    // What a PIX charge would cover: the fines paid here with the method "Pix" and not yet
    // charged. Fines paid in cash are not charged again.
    qint64 pixTotal() const;
    // "Pix": the charge for pixTotal() after the operator agrees; none when there is nothing to
    // charge, the amount is refused ("Valor da operação inválido") or the operator says no.
    std::optional<PixChargeRequest> pixRequest();
    // The charge window closed: when the charge was recorded, its fines are marked as charged.
    void chargeClosed(const PixChargeRequest& request);
    // The amount as the question writes it: "7,5", "12", "0,25".
    static QString amountText(qint64 cents);

private:
    FineRow* rowAt(int row);
    void reload();
    // Starts or continues typing in a row.
    FineRow* beginEdit(int row);
    // The row as typed, while the row itself goes back to what the database holds.
    FineRow takeEdit(FineRow& row);
    void settleRow(int row, const QString& method, std::optional<qint64> discount);
    // Tells the operator why the row cannot be changed from here; false when it can.
    bool refuseChange(const FineRow& row);
    // Applies the save rule to `updated` and writes it when `row` still stands as last seen;
    // `row` takes the new values only once they are stored.
    void save(FineRow& row, FineRow updated);
    void readAgain(FineRow& row);
    void reportChangedElsewhere(const FineRow& row);

    Session& m_session;
    Database& m_db;
    int m_kind = 0;
    QString m_codeText;
    FinePatron m_patron;
    QList<FineRow> m_rows;
    bool m_patronFound = false; // by the last search
    bool m_canClose = true;
    bool m_pending = false;
    int m_pendingRow = -1;
    FineRow m_beforeEdit; // the pending row as the database holds it
};

} // namespace nuvo
