/*
 * Builds the fine receipt in three forms from one FineReceiptContent: raw text for the mini
 * printer, a banded report read from a temporary table, and an HTML e-mail queued for the patron.
 * issueFineReceipts drives them: it queues the e-mail first when the library sends mail, then lets
 * finePrintedReceipt choose none, text or report for this workstation. Amounts travel as integer
 * cents and are divided by 100 only when formatted or written to the table. The text and e-mail
 * forms share fineEntry and totalsText and differ only in the line break they pass.
 */
#include "fines/fine_receipts.h"

#include "circulation/receipt_printer_settings.h"
#include "circulation/receipts/email_receipt.h"
#include "circulation/receipts/raw_receipt.h"
#include "circulation/receipts/roll_elements.h"
#include "common/date_text.h"
#include "common/text_routines.h"
#include "core/session.h"
#include "data/dialect.h"
#include "patrons/patron_directory.h"
#include "reports/engine/display_format.h"
#include "reports/engine/layout.h"
#include "reports/engine/output.h"
#include "reports/engine/report_error.h"

#include <QStringList>

namespace nuvo {

using namespace report;

namespace {

// Temporary table that fillTable drops and recreates on every receipt; build queries it only after
// filling it.
const QString table = QStringLiteral("BIB_ReciboMulta");
// Both rules are 44 characters wide, matching the width of the text receipt.
const QString doubleRule = QString(44, QLatin1Char('='));
const QString singleRule = QString(44, QLatin1Char('-'));
// Titles are cut to this many characters before they go into the table's Exemplar column.
constexpr int titleLength = 60;

// Cents become a decimal only here, for display: 1234 gives 12.34, written with the session
// locale's separator.
QString amount(const Session& session, qint64 cents) {
    return formatNumber(double(cents) / 100, QStringLiteral("0.00"), session.locale);
}

// The running totals of the paid fines.
struct Totals {
    qint64 multa = 0;
    qint64 desconto = 0;
    qint64 pago = 0;
};

// Sums only the paid rows; gridRows plays no part in the totals themselves.
Totals totals(const FineReceiptContent& content) {
    Totals t;
    for (const FineRow& row : content.paid) {
        t.multa += row.ValorMulta;
        t.desconto += row.ValorDesconto;
        t.pago += row.ValorPago;
    }
    return t;
}

// One paid fine as the text and e-mail receipts tell it, `br` ending each of its lines.
QString fineEntry(const Session& session, const FineRow& row, const QString& br) {
    return QString::number(row.CodigoTombo) + QLatin1Char(' ') + row.Titulo + receiptLineBreak() +
           br + QStringLiteral("PREVISAO: ") + dayText(row.DataPrevistaDevolucao) +
           QStringLiteral("  DEVOLUCAO: ") + dayText(row.DataDevolucao) + receiptLineBreak() + br +
           QStringLiteral("MULTA (R$): ") + amount(session, row.ValorMulta) +
           QStringLiteral("  DESCONTO (R$): ") + amount(session, row.ValorDesconto) +
           receiptLineBreak() + br + QStringLiteral("VALOR PAGO (R$): ") +
           amount(session, row.ValorPago) + receiptLineBreak() + br;
}

QString totalsText(const Session& session, const Totals& t, const QString& br) {
    return QStringLiteral("TOTAL MULTA (R$): ") + amount(session, t.multa) + receiptLineBreak() +
           br + QStringLiteral("TOTAL DESC. (R$): ") + amount(session, t.desconto) +
           receiptLineBreak() + br + QStringLiteral("TOTAL PAGO (R$): ") + amount(session, t.pago) +
           receiptLineBreak() + br;
}

// An amount right-aligned beside its label.
Element moneyValue(const QString& field, double y, bool bold,
                   Aggregate aggregate = Aggregate::None) {
    Element value = roll::text(TextSource::Field, field, 40, y, 33, 3.5, 8, bold, HAlign::Right);
    value.format = QStringLiteral("$ ,0.00;");
    value.aggregate = aggregate;
    return value;
}

} // namespace

QString FineReceiptContent::moment() const {
    return momentText(now);
}

// Example: one paid row of 1.50 out of a grid of 3 rows shows totals. A grid of 1 row never does,
// whatever was paid, and neither does a set of paid rows that sum to zero.
bool FineReceiptContent::showsTotals() const {
    qint64 paidTotal = 0;
    for (const FineRow& row : paid)
        paidTotal += row.ValorPago;
    return paidTotal > 0 && gridRows > 1;
}

FinePrintedReceipt finePrintedReceipt(const Session& session) {
    // The ini value defaults to "1", so a workstation with no ImpressoraRecibos entry still
    // prints.
    if (!session.fine_receipt ||
        session.iniValue(QStringLiteral("config"), QStringLiteral("ImpressoraRecibos"),
                         QStringLiteral("1")) == QLatin1String("0"))
        return FinePrintedReceipt::None;
    // When the workstation has no printer settings, deskNoReceiptsDefault is passed as the
    // fallback; direct() then decides between raw text and the report.
    const ReceiptPrinterSettings settings = ReceiptPrinterSettings::read(
        session, QString::fromLatin1(ReceiptPrinterSettings::deskNoReceiptsDefault));
    return settings.direct() ? FinePrintedReceipt::Direct : FinePrintedReceipt::Report;
}

// --- Raw text ---------------------------------------------------------------------------------

QString FineTextReceipt::text(const Session& session, const FineReceiptContent& content,
                              const ReceiptCodes& codes) {
    const QString br = receiptLineBreak();
    QString text;
    // Each call appends its content followed by one receipt line break.
    const auto line = [&text, &br](const QString& content) { text += content + br; };
    const QString& N = codes.normal;
    const QString& B = codes.bold;
    const QString& U = codes.unbold;

    // The heading, the patron and the signature block appear only when something was paid; the
    // paper feed and cut below are written in every case.
    if (!content.paid.isEmpty()) {
        line(N + B + NormalizeText(session.institution_name) + U);
        line(N + B + NormalizeText(session.library_name) + U);
        line(N + QStringLiteral("RECIBO DE MULTA ") + content.moment());
        line(N + doubleRule);
        line(N + QStringLiteral("USUARIO: ") + content.patronCode + QLatin1Char(' ') +
             content.patronName);
        line(N + singleRule);
        line(N + QStringLiteral("Exemplares:"));
    }
    for (const FineRow& row : content.paid) {
        // Each entry is sent after the condensed code. Because fineEntry already ends its last
        // line, the break that line adds leaves a blank line after each entry.
        QString entry = codes.condensed + fineEntry(session, row, {});
        if (row.Observacao)
            entry += QStringLiteral("OBS.: ") + *row.Observacao + codes.uncondensed;
        line(entry);
    }
    if (content.showsTotals()) {
        line(singleRule);
        line(N + B + totalsText(session, totals(content), {}) + U);
    }
    if (!content.paid.isEmpty()) {
        line({});
        line({});
        line({});
        line(N + QStringLiteral("_______________           _________________"));
        // loginPadding pads the operator login so that "ASS. USUARIO" lands under the second
        // signature rule.
        line(N + session.operator_login + RawReceipt::loginPadding(session.operator_login) +
             QStringLiteral("            ASS. USUARIO"));
    }
    // Four blank lines feed the paper past the cutter before the cut code is sent.
    for (int i = 0; i < 4; ++i)
        line({});
    line(codes.cut);
    return text;
}

void FineTextReceipt::print(const FineReceiptContent& content) {
    try {
        // The text is built once and written copies (2) times, with a pause after every copy, the
        // last one included. Because the catch wraps the whole loop, a port error on the first
        // copy also skips the second.
        const QString receipt = text(m_session, content, ReceiptCodes::fromSettings(m_session));
        const QString port = receiptPort(m_session, QStringLiteral("LPT1"));
        for (int copy = 0; copy < copies; ++copy) {
            writeReceiptPort(port, receipt);
            m_pause(RawReceipt::pauseAfterCopy);
        }
    } catch (const ReceiptPortError&) {
        // A missing or jammed mini printer must not stop the desk: the fines are settled and the
        // e-mail receipt, when there is one, is already queued.
    }
}

// --- Banded report ----------------------------------------------------------------------------

Report FineReportReceipt::layout() {
    using roll::named;
    using roll::rule;
    using roll::text;
    const double w = roll::width;
    Report r = roll::receipt(QStringLiteral("ReciboMulta"));

    // The header stacks company name, library and CNPJ at 3.5 mm steps. Cabecalho, Usuario and
    // Funcionario are named so that build can replace their static text.
    r.pageHeader.height = 21;
    r.pageHeader.elements << text(TextSource::Field, QStringLiteral("DBBiblioteca.EmpresaNome"), 0,
                                  0, w, 3.5, 8, false, HAlign::Center)
                          << text(TextSource::Field, QStringLiteral("DBBiblioteca.Biblioteca"), 0,
                                  3.5, w, 3.5, 8, false, HAlign::Center)
                          << text(TextSource::Field, QStringLiteral("DBBiblioteca.EmpresaCnpj"), 0,
                                  7, w, 3.5, 8, false, HAlign::Center)
                          << named(text(TextSource::Static, QStringLiteral("RECIBO DE MULTA"), 0,
                                        11, w, 3.5, 8, false, HAlign::Center),
                                   QStringLiteral("Cabecalho"))
                          << named(text(TextSource::Static, QStringLiteral("USUÁRIO"), 1, 15, w - 2,
                                        3.5, 8),
                                   QStringLiteral("Usuario"))
                          << rule(0, 20, w);

    const auto label = [](const QString& caption, double y, bool bold) {
        return text(TextSource::Static, caption, 1, y, 38, 3.5, 8, bold);
    };
    // The note wraps and stretches, so a long Observacao makes the detail band grow past its 29 mm
    // height.
    Element note = text(TextSource::Field, QStringLiteral("Observacao"), 1, 24.5, w - 3, 3, 7, true,
                        HAlign::Justify);
    note.wordWrap = true;
    note.stretch = true;
    Element previsao = text(TextSource::Field, QStringLiteral("Previsao"), 1, 4, w - 2, 3.5, 8);
    // The quoted prefix is printed literally before the date, in the dd/mm/yyyy pattern.
    previsao.format = QStringLiteral("'Data Prevista: 'dd/mm/yyyy");
    Element devolucao = text(TextSource::Field, QStringLiteral("Devolucao"), 1, 8, w - 2, 3.5, 8);
    devolucao.format = QStringLiteral("'Data Devolução: 'dd/mm/yyyy");
    // Detail rows sit at y 0, 4, 8, 12, 16 and 20, each 3.5 mm high, the note at 24.5, and a
    // dotted separator at 28.
    r.detail.height = 29;
    r.detail.elements << text(TextSource::Expression,
                              QStringLiteral("'Exemplar: ' + CodigoTombo + ' - ' + Exemplar"), 1, 0,
                              w - 2, 3.5, 8, true)
                      << previsao << devolucao
                      << label(QStringLiteral("Valor da Multa:"), 12, false)
                      << moneyValue(QStringLiteral("Multa"), 12, false)
                      << label(QStringLiteral("Valor do Desconto:"), 16, false)
                      << moneyValue(QStringLiteral("Desconto"), 16, false)
                      << label(QStringLiteral("Valor Pago:"), 20, false)
                      << moneyValue(QStringLiteral("ValorPago"), 20, false) << note
                      << rule(0, 28, w, PenStyle::Dot);

    // Signature rules are drawn at x 3 and x 43, each 30 mm wide at y 23, with their captions just
    // below them.
    r.summary.height = 30;
    r.summary.elements << label(QStringLiteral("Valor Total Multa:"), 1, true)
                       << moneyValue(QStringLiteral("Multa"), 1, true, Aggregate::Sum)
                       << label(QStringLiteral("Valor Total Desconto:"), 5, true)
                       << moneyValue(QStringLiteral("Desconto"), 5, true, Aggregate::Sum)
                       << label(QStringLiteral("Valor Total Pago:"), 9, true)
                       << moneyValue(QStringLiteral("ValorPago"), 9, true, Aggregate::Sum)
                       << rule(3, 23, 30) << rule(43, 23, 30)
                       << named(text(TextSource::Static, QStringLiteral("FUNCIONÁRIO"), 3, 23.5, 30,
                                     3, 7, false, HAlign::Center),
                                QStringLiteral("Funcionario"))
                       << text(TextSource::Static, QStringLiteral("ASS. USUÁRIO"), 43, 23.5, 30, 3,
                               7, false, HAlign::Center);
    return r;
}

void FineReportReceipt::fillTable(const FineReceiptContent& content) {
    Database& db = m_session.BASE;
    // The column types are written as {ID}, {TEXT}, {DATETIME} and {MONEY} placeholders, which the
    // database dialect turns into its own types.
    db.execute(db.dialect().dropTemporaryTable(table));
    db.execute(db.dialect().createTemporaryTable(
        table, QStringLiteral("CodigoRecibo {ID}, CodigoTombo integer not null, "
                              "Exemplar {TEXT} not null, Previsao {DATETIME} not null, "
                              "Devolucao {DATETIME} not null, Multa {MONEY} not null, "
                              "Desconto {MONEY} not null, ValorPago {MONEY} not null, "
                              "Observacao {TEXT}")));
    // Rows are inserted in the order of content.paid, and build reads them back ordered by
    // CodigoRecibo. A missing Observacao is bound as a null QVariant of string type, so the column
    // gets NULL rather than empty text.
    for (const FineRow& row : content.paid)
        db.execute(QStringLiteral("insert into ") + table +
                       QStringLiteral("\n(CodigoTombo, Exemplar, Previsao, Devolucao, Multa, "
                                      "Desconto, ValorPago, Observacao)\nvalues\n"
                                      "(:CodigoTombo, :Exemplar, :Previsao, :Devolucao, :Multa, "
                                      ":Desconto, :ValorPago, :Observacao)"),
                   {{QStringLiteral("CodigoTombo"), row.CodigoTombo},
                    {QStringLiteral("Exemplar"), row.Titulo.left(titleLength)},
                    {QStringLiteral("Previsao"), row.DataPrevistaDevolucao},
                    {QStringLiteral("Devolucao"), row.DataDevolucao},
                    {QStringLiteral("Multa"), double(row.ValorMulta) / 100},
                    {QStringLiteral("Desconto"), double(row.ValorDesconto) / 100},
                    {QStringLiteral("ValorPago"), double(row.ValorPago) / 100},
                    {QStringLiteral("Observacao"), row.Observacao
                                                       ? QVariant(*row.Observacao)
                                                       : QVariant(QMetaType(QMetaType::QString))}});
}

LaidOutReport FineReportReceipt::build(const FineReceiptContent& content) {
    // The table has to be filled before the query below reads it.
    fillTable(content);
    const ReportData data =
        libraryReportData(m_session.library_profile,
                          DataSet::fromQuery(m_session.BASE, table,
                                             QStringLiteral("select * from ") + table +
                                                 QStringLiteral(" order by CodigoRecibo")));
    Report r = layout();
    // findElement is dereferenced without a check; this relies on layout() giving these three
    // names.
    r.findElement(QStringLiteral("Cabecalho"))->text =
        QStringLiteral("RECIBO DE MULTA - ") + content.moment();
    r.findElement(QStringLiteral("Usuario"))->text =
        QStringLiteral("USUÁRIO: ") + content.patronCode + QLatin1Char(' ') + content.patronName;
    r.findElement(QStringLiteral("Funcionario"))->text = m_session.operator_login;
    return layoutReport(r, data, {content.now, m_session.locale});
}

void FineReportReceipt::print(const FineReceiptContent& content) {
    // build runs before the empty check, so even with nothing paid the table is recreated and the
    // report laid out, and either of them can throw.
    const LaidOutReport receipt = build(content);
    if (content.paid.isEmpty())
        return;
    PrintOptions options;
    options.printerName =
        ReceiptPrinterSettings::read(
            m_session, QString::fromLatin1(ReceiptPrinterSettings::deskNoReceiptsDefault))
            .recibo_imp;
    options.copies = copies;
    // The pause runs after each print job, pauseAfterJob (500) being the value passed to m_pause.
    options.afterEachJob = [this] { m_pause(pauseAfterJob); };
    printReport(receipt, options);
}

// --- E-mail -----------------------------------------------------------------------------------

QString FineEmailReceipt::html(const Session& session, const FineReceiptContent& content) {
    const QString br = QStringLiteral("<br />");
    // Lines are joined with receiptLineBreak. The footer and the automatic-message line are added
    // even when nothing was paid.
    QStringList lines;
    lines << QStringLiteral("<html lang=\"pt-br\"><font face=verdana size=2>");
    if (!content.paid.isEmpty())
        lines << QStringLiteral("<b>") + session.institution_name + QStringLiteral("</b><br />")
              << QStringLiteral("<b>") + session.library_name + QStringLiteral("</b><br />")
              << QStringLiteral("RECIBO DE MULTA ") + content.moment() + br
              << QStringLiteral("<hr>")
              << QStringLiteral("USUARIO: ") + content.patronCode + QLatin1Char(' ') +
                     content.patronName
              << QStringLiteral("<hr>") << QStringLiteral("Exemplares:");
    for (const FineRow& row : content.paid) {
        lines << fineEntry(session, row, br);
        if (row.Observacao)
            lines << QStringLiteral("OBS.: ") + *row.Observacao + br;
    }
    if (content.showsTotals())
        lines << QStringLiteral("<hr>") << totalsText(session, totals(content), br);
    lines << QStringLiteral("<hr>") << session.receipt_footer
          << QStringLiteral("<br />Mensagem automática do Nuvo")
          << QStringLiteral("</font></html>");
    return lines.join(receiptLineBreak());
}

bool FineEmailReceipt::queue(const FineReceiptContent& content) {
    bool isNumber = false;
    // The patron code has to parse as an integer: "00123" gives 123, while "A12" queues nothing
    // and returns false.
    const int code = content.patronCode.toInt(&isNumber);
    if (!isNumber)
        return false;
    PatronDirectory directory(m_session.BASE);
    // A patron unknown to the directory, or one whose address fails IsValidEmail, gets no message.
    if (!directory.patronName(content.CodigoTipoUsuario, code))
        return false;
    const QString para = directory.patronEmail(content.CodigoTipoUsuario, code);
    if (!IsValidEmail(para))
        return false;
    EmailReceipt::enqueue(m_session.BASE, para, html(m_session, content));
    return true;
}

void issueFineReceipts(Session& session, const FineReceiptContent& content,
                       const ReceiptPause& pause) {
    // The e-mail is queued before any printing, so a printer failure cannot lose it; the false
    // result of queue is ignored.
    if (EmailReceipt::libraryMails(session.BASE))
        FineEmailReceipt(session).queue(content);
    // The busy indicator covers only the printing, not the e-mail.
    const BusyScope busy(session.prompter());
    switch (finePrintedReceipt(session)) {
    case FinePrintedReceipt::None:
        break;
    case FinePrintedReceipt::Direct:
        FineTextReceipt(session, pause).print(content);
        break;
    case FinePrintedReceipt::Report:
        // Report errors are shown to the operator under the title "Nuvo". DatabaseError is not
        // caught here and reaches the caller, and the text printer's port errors never leave its
        // own print.
        try {
            FineReportReceipt(session, pause).print(content);
        } catch (const ReportError& e) {
            session.prompter().error(e.text(), QStringLiteral("Nuvo"));
        }
        break;
    }
}

} // namespace nuvo
