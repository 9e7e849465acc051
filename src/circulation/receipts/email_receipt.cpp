/*
 * Builds the HTML e-mail receipt of a confirmation and queues it. queue first looks up the
 * patron's address and checks it, then checks the library's e-mail switch. Only after both checks
 * does it render html and insert a row into job_email. Nothing is sent from here: the message
 * waits in that table.
 */
#include "circulation/receipts/email_receipt.h"

#include "common/text_routines.h"
#include "core/session.h"
#include "patrons/patron_directory.h"

#include <QStringList>

namespace nuvo {

namespace {

// Each numbered row of a section: "1) 1001 - TITLE".
QString numbered(int n, const ReceiptRow& row) {
    return QString::number(n) + QStringLiteral(") ") + QString::number(row.CodigoTombo) +
           QStringLiteral(" - ") + NormalizeText(row.Titulo);
}

} // namespace

QString EmailReceipt::address(const ReceiptContent& content) {
    bool isNumber = false;
    // A patron code that is not a plain integer cannot be looked up. The address is then empty,
    // and queue's validity check rejects it.
    const int code = content.patronCode.toInt(&isNumber);
    if (!isNumber)
        return {};
    return PatronDirectory(m_session.BASE).patronEmail(content.CodigoTipoUsuario, code);
}

QString EmailReceipt::html(const Session& session, const ReceiptContent& content) {
    const QString br = receiptLineBreak();
    QStringList lines;
    lines << QStringLiteral("<html lang=\"pt-br\"><font face=verdana size=2>")
          << QStringLiteral("<b>") + session.institution_name + QStringLiteral("</b><br />")
          << QStringLiteral("<b>") + session.library_name + QStringLiteral("</b><br />")
          << QStringLiteral("COMPROVANTE DE MOVIMENTAÇÃO - ") + content.moment()
          << QStringLiteral("<br />")
          << QStringLiteral("USUÁRIO: ") + content.patronCode + QLatin1Char(' ') +
                 NormalizeText(content.patronLabel)
          << QStringLiteral("<hr>");

    if (!content.loans.isEmpty()) {
        lines << QStringLiteral("EMPRÉSTIMO(S):<br />");
        // The loan rows are collected into one string and added as a single list entry. The join
        // below therefore adds one CR LF after the whole section, not after each row.
        QString rows;
        for (int i = 0; i < content.loans.size(); ++i) {
            const ReceiptRow& row = content.loans[i];
            // Each loan takes two text lines, "1) 1001 - TITLE VOL" and "   * DATA DEVOLUÇÃO:
            // <b>dd/mm/yyyy</b>". The second line is marked CONSULTA LOCAL when the loan is due
            // the same day, and an HTML break ends the row.
            rows += numbered(i + 1, row) + QLatin1Char(' ') + row.Volume + br +
                    QStringLiteral("   * DATA DEVOLUÇÃO: <b>") + row.dueDate +
                    QStringLiteral("</b>") +
                    (row.consultation ? QStringLiteral(" (CONSULTA LOCAL)") : QString()) + br +
                    QStringLiteral("<br />");
        }
        lines << rows + QStringLiteral("<br />");
    }
    if (!content.renewals.isEmpty()) {
        lines << QStringLiteral("RENOVAÇÕES:<br />");
        QString rows;
        for (int i = 0; i < content.renewals.size(); ++i) {
            const ReceiptRow& row = content.renewals[i];
            rows += numbered(i + 1, row) + br + QStringLiteral("   * DATA DEVOLUCAO: <b>") +
                    row.dueDate + QStringLiteral("</b>") + br + QStringLiteral("<br />");
        }
        lines << rows + QStringLiteral("<br />");
    }
    if (!content.returns.isEmpty()) {
        lines << QStringLiteral("DEVOLUÇÕES:<br />");
        // Unlike loans, returns are appended entry by entry. Each numbered row, and its fine line
        // when there is one, gets its own CR LF from the join.
        for (int i = 0; i < content.returns.size(); ++i) {
            const ReceiptRow& row = content.returns[i];
            lines << numbered(i + 1, row) + QStringLiteral("<br />");
            if (row.fine)
                lines << QStringLiteral("<b>") + fineText(*row.fine) + QStringLiteral("</b><br />");
        }
    }

    lines << QStringLiteral("<hr>") << session.receipt_footer
          << QStringLiteral("<br />Mensagem automática do Nuvo")
          << QStringLiteral("</font></html>");
    // CR LF goes between list entries. What a mail reader shows as line breaks comes from the <br
    // /> tags.
    return lines.join(br);
}

bool EmailReceipt::queue(const ReceiptContent& content) {
    const QString para = address(content);
    // An invalid address returns before the bib table is queried for the e-mail switch.
    if (!IsValidEmail(para))
        return false;
    if (!libraryMails(m_session.BASE))
        return false;
    enqueue(m_session.BASE, para, html(m_session, content));
    return true;
}

bool EmailReceipt::libraryMails(Database& db) {
    // Any bib row with google=1 turns e-mail on; an empty result means off.
    return db.exec(QStringLiteral("select google from bib where google=1")).next();
}

void EmailReceipt::enqueue(Database& db, const QString& para, const QString& html) {
    // The unit is read from param on each call, and sede is always written as 0.
    db.execute(QStringLiteral("insert into job_email (unidade, texto_html, para, assunto, sede) "
                              "values (:unidade, :texto_html, :para, :assunto, 0)"),
               {{QStringLiteral("unidade"),
                 db.scalar(QStringLiteral("select unidade_app unidade from param"))},
                {QStringLiteral("texto_html"), html},
                {QStringLiteral("para"), para},
                {QStringLiteral("assunto"), QStringLiteral("RECIBO")}});
}

} // namespace nuvo
