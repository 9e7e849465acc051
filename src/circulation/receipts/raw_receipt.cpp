/*
 * Renders the paper receipt as raw text for the mini printer and writes it out. text builds one
 * copy from the session's names, the ReceiptContent and the decoded control codes, wrapping bold
 * parts between the bold and unbold codes. print reads the workstation settings and renders the
 * text once. It then writes the same text to the port for each copy, pausing after each. A printer
 * failure becomes a message to the operator and a false result, not an exception.
 */
#include "circulation/receipts/raw_receipt.h"

#include "circulation/receipt_printer_settings.h"
#include "common/text_routines.h"
#include "core/session.h"

namespace nuvo {

namespace {

const QString doubleRule = QString(44, QLatin1Char('='));
const QString singleRule = QString(44, QLatin1Char('-'));

QString numbered(int n, const ReceiptRow& row) {
    return QString::number(n) + QStringLiteral(") ") + QString::number(row.CodigoTombo) +
           QStringLiteral(" - ") + NormalizeText(row.Titulo);
}

} // namespace

QString RawReceipt::loginPadding(const QString& login) {
    // For example, "ana" (3 characters) gets 13 blanks, so the text after it starts at column 17.
    // A login of 15 characters or more gets no padding.
    return login.size() < 15 ? QString(16 - login.size(), QLatin1Char(' ')) : QString();
}

QString RawReceipt::text(const Session& session, const ReceiptContent& content,
                         const ReceiptCodes& codes) {
    const QString br = receiptLineBreak();
    QString text;
    // Every line ends with CR LF. The loan and renewal sections pass blocks that already end with
    // their own breaks, so each of those sections is followed by an empty line.
    const auto line = [&text, &br](const QString& content) { text += content + br; };
    const QString& N = codes.normal;
    const QString& B = codes.bold;
    const QString& U = codes.unbold;

    line(N + B + NormalizeText(session.institution_name) + U);
    line(N + B + NormalizeText(session.library_name) + U);
    line(N + QStringLiteral("COMPROVANTE DE MOVIMENTACAO ") + content.moment());
    line(N + doubleRule);
    line(N + QStringLiteral("USUARIO: ") + B + content.patronCode + U + QLatin1Char(' ') +
         NormalizeText(content.patronLabel));
    line(N + singleRule);

    if (!content.loans.isEmpty()) {
        // Condensed mode is switched on only here. The body then prints condensed until the
        // uncondensed code at the signature rules or after the footer.
        line(codes.condensed + QStringLiteral("EMPRESTIMO(S):"));
        QString rows;
        for (int i = 0; i < content.loans.size(); ++i) {
            const ReceiptRow& row = content.loans[i];
            rows += numbered(i + 1, row) + QLatin1Char(' ') + row.Volume + br +
                    QStringLiteral("   * DATA DEVOLUCAO: ") + B + row.dueDate + U +
                    (row.consultation ? QStringLiteral(" (CONSULTA LOCAL)") : QString()) + br;
        }
        line(rows);
    }
    if (!content.renewals.isEmpty()) {
        line(QStringLiteral("RENOVACOES:"));
        QString rows;
        for (int i = 0; i < content.renewals.size(); ++i) {
            const ReceiptRow& row = content.renewals[i];
            rows += numbered(i + 1, row) + br + QStringLiteral("   * DATA DEVOLUCAO: ") + B +
                    row.dueDate + U + br;
        }
        line(rows);
    }
    if (!content.returns.isEmpty()) {
        line(QStringLiteral("DEVOLUCOES"));
        for (int i = 0; i < content.returns.size(); ++i) {
            const ReceiptRow& row = content.returns[i];
            line(numbered(i + 1, row));
            if (row.fine)
                line(B + fineText(*row.fine) + U);
        }
    }

    // A short receipt leaves out the blank lines, both signature lines, and the uncondensed code
    // on the first of them.
    if (!session.short_receipt) {
        line({});
        line({});
        line(codes.uncondensed + N + QStringLiteral("_______________           _________________"));
        line(N + session.operator_login + loginPadding(session.operator_login) +
             QStringLiteral("            ASS. USUARIO"));
    }
    line(N + doubleRule);
    line(codes.condensed + session.receipt_footer + codes.uncondensed);
    line({});
    line({});
    line(codes.cut);
    return text;
}

QString RawReceipt::failureMessage(const QString& reason) {
    return QStringLiteral("Erro ao imprimir recibo!\r\rCaso não tenha miniimpressora instalada, "
                          "marque \"não imprimir recibos\" em utilitarios/configuração mini "
                          "impressora\rou coloque o número de vias = 0\r\r") +
           reason;
}

bool RawReceipt::print(const ReceiptContent& content) {
    const ReceiptPrinterSettings settings = ReceiptPrinterSettings::read(
        m_session, QString::fromLatin1(ReceiptPrinterSettings::deskNoReceiptsDefault));
    // "1" for no receipts, or a copy count of zero or less, counts as success with nothing
    // written.
    if (settings.sem_recibo == QLatin1String("1") || content.copies <= 0)
        return true;
    try {
        // The codes are decoded inside the try. A bad control-code setting is therefore reported
        // like a port failure, and nothing is printed.
        const QString receipt = text(m_session, content, ReceiptCodes::fromSettings(m_session));
        for (int copy = 0; copy < content.copies; ++copy) {
            // A failure on a later copy leaves the earlier copies printed and skips the rest.
            writeReceiptPort(settings.recibo_porta, receipt);
            // The pause follows every copy, the last one included. For example, 3 copies wait 3 ×
            // 500 ms in total.
            m_pause(pauseAfterCopy);
        }
    } catch (const ReceiptPortError& e) {
        m_session.prompter().error(failureMessage(e.message()));
        return false;
    }
    return true;
}

} // namespace nuvo
