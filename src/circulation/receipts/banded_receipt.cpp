/*
 * Prints the desk receipt through the report engine. fillTable rebuilds the temporary BIB_Recibo
 * table with one row per loan, renewal and return. build reads that table back ordered by
 * CodigoRecibo and lays it out on the roll template from layout, after filling its named
 * placeholders with the patron, moment, operator and footer. print reads the workstation settings
 * and sends the result to the configured printer. fillTable must run on the same connection right
 * before the read, which build ensures by calling it first.
 */
#include "circulation/receipts/banded_receipt.h"

#include "circulation/receipt_printer_settings.h"
#include "circulation/receipts/roll_elements.h"
#include "core/session.h"
#include "data/dialect.h"
#include "reports/engine/layout.h"
#include "reports/engine/output.h"

namespace nuvo {

using namespace report;

namespace {

const QString table = QStringLiteral("BIB_Recibo");
const QString loansEvent = QStringLiteral("EMPRÉSTIMO(S):");
const QString renewalsEvent = QStringLiteral("RENOVAÇÕES:");
const QString returnsEvent = QStringLiteral("DEVOLUÇÕES:");
// Titles are cut to this many characters before they are stored as Exemplar.
constexpr int titleLength = 60;
using roll::named;
using roll::rule;
using roll::text;
constexpr double rollWidth = roll::width;

// A consultation row gets " (CONSULTA LOCAL)" after the due date.
QString dueText(const ReceiptRow& row) {
    return QStringLiteral("* DATA DEVOLUÇÃO: ") + row.dueDate +
           (row.consultation ? QStringLiteral(" (CONSULTA LOCAL)") : QString());
}

} // namespace

Report BandedReceipt::layout() {
    Report r = roll::receipt(QStringLiteral("Recibo"));

    // The four header lines sit at 0, 3.4, 6.8 and 9.6 inside the 12.7 band. Cabecalho and Usuario
    // are placeholders whose text build replaces.
    r.pageHeader.height = 12.7;
    r.pageHeader.elements << text(TextSource::Field, QStringLiteral("DBBiblioteca.EmpresaNome"), 0,
                                  0, rollWidth, 3.5, 8, false, HAlign::Center)
                          << text(TextSource::Field, QStringLiteral("DBBiblioteca.Biblioteca"), 0,
                                  3.4, rollWidth, 3.5, 8, false, HAlign::Center)
                          << named(text(TextSource::Static,
                                        QStringLiteral("COMPROVANTE DE MOVIMENTAÇÃO"), 0, 6.8,
                                        rollWidth, 3, 7, false, HAlign::Center),
                                   QStringLiteral("Cabecalho"))
                          << named(text(TextSource::Static, QStringLiteral("USUÁRIO"), 1, 9.6,
                                        rollWidth - 2, 3, 7),
                                   QStringLiteral("Usuario"));

    Group evento;
    evento.name = QStringLiteral("Evento");
    evento.key = QStringLiteral("Evento");
    evento.header.height = 5;
    evento.header.elements << text(TextSource::Field, QStringLiteral("Evento"), 1, 1, rollWidth - 2,
                                   3, 7, true)
                           << rule(0, 4.5, rollWidth);
    r.groups << evento;

    // Counts rows and restarts at each Evento group. The format turns 1 into "01)", so numbering
    // begins again in every section.
    Element number = text(TextSource::Static, {}, 1, 0, 7, 3.5, 7, true);
    number.aggregate = Aggregate::Count;
    number.resetGroup = evento.name;
    number.format = QStringLiteral("00')'");
    // The text starts below the first detail line, at 3.5. Wrapping and stretch let a long text
    // grow the band past its height of 7.
    Element texto =
        text(TextSource::Field, QStringLiteral("Texto"), 8, 3.5, rollWidth - 10, 3, 7, true);
    texto.wordWrap = true;
    texto.stretch = true;
    r.detail.height = 7;
    r.detail.elements << number
                      << text(TextSource::Expression,
                              QStringLiteral("CodigoTombo + ' - ' + Exemplar"), 8, 0,
                              rollWidth - 10, 3.5, 7, true)
                      << texto;

    // Two signature lines with captions, then the footer. build hides this whole band when
    // short_receipt is set.
    r.summary.height = 18.5;
    r.summary.elements << rule(3, 8, 30) << rule(43, 8, 30)
                       << named(text(TextSource::Static, QStringLiteral("FUNCIONÁRIO"), 3, 8.5, 30,
                                     3, 7, false, HAlign::Center),
                                QStringLiteral("Funcionario"))
                       << text(TextSource::Static, QStringLiteral("ASS. USUÁRIO"), 43, 8.5, 30, 3,
                               7, false, HAlign::Center)
                       << named(text(TextSource::Static, {}, 1, 13, rollWidth - 2, 3, 6),
                                QStringLiteral("Rodape"));
    return r;
}

void BandedReceipt::fillTable(const ReceiptContent& content) {
    Database& db = m_session.BASE;
    // Dropping first means each receipt starts from an empty table, with nothing left from the
    // previous one.
    db.execute(db.dialect().dropTemporaryTable(table));
    db.execute(db.dialect().createTemporaryTable(
        table, QStringLiteral("CodigoRecibo {ID}, Evento {TEXT} not null, "
                              "CodigoTombo integer not null, Exemplar {TEXT} not null, "
                              "Texto {TEXT}")));
    // The detail expression joins CodigoTombo and Exemplar, so Exemplar holds the shortened title.
    const auto insert = [&db](const QString& evento, const ReceiptRow& row, const QVariant& texto) {
        db.execute(QStringLiteral("insert into ") + table +
                       QStringLiteral("\n(Evento, CodigoTombo, Exemplar, Texto)\nvalues\n"
                                      "(:Evento, :CodigoTombo, :Exemplar, :Texto)"),
                   {{QStringLiteral("Evento"), evento},
                    {QStringLiteral("CodigoTombo"), row.CodigoTombo},
                    {QStringLiteral("Exemplar"), row.Titulo.left(titleLength)},
                    {QStringLiteral("Texto"), texto}});
    };
    for (const ReceiptRow& row : content.loans)
        insert(loansEvent, row, dueText(row));
    for (const ReceiptRow& row : content.renewals)
        insert(renewalsEvent, row, dueText(row));
    for (const ReceiptRow& row : content.returns)
        insert(returnsEvent, row,
               row.fine ? QVariant(fineText(*row.fine)) : QVariant(QMetaType(QMetaType::QString)));
}

LaidOutReport BandedReceipt::build(const ReceiptContent& content) {
    fillTable(content);
    Database& db = m_session.BASE;
    const ReportData data =
        libraryReportData(m_session.library_profile,
                          DataSet::fromQuery(db, table,
                                             QStringLiteral("select * from ") + table +
                                                 QStringLiteral(" order by CodigoRecibo")));

    Report r = layout();
    // These names must match the ones given in layout, because findElement's result is used
    // without a check.
    r.findElement(QStringLiteral("Cabecalho"))->text =
        QStringLiteral("COMPROVANTE DE MOVIMENTAÇÃO - ") + content.moment();
    r.findElement(QStringLiteral("Usuario"))->text = QStringLiteral("USUÁRIO: ") +
                                                     content.patronCode + QStringLiteral(" - ") +
                                                     content.patronLabel;
    r.findElement(QStringLiteral("Funcionario"))->text = m_session.operator_login;
    r.findElement(QStringLiteral("Rodape"))->text = m_session.receipt_footer;
    // short_receipt drops the signature and footer band.
    r.summary.visible = !m_session.short_receipt;
    return layoutReport(r, data, {content.now, m_session.locale});
}

void BandedReceipt::print(const ReceiptContent& content) {
    const ReceiptPrinterSettings settings = ReceiptPrinterSettings::read(
        m_session, QString::fromLatin1(ReceiptPrinterSettings::deskNoReceiptsDefault));
    // Printing happens only when sem_recibo is exactly "0". Since the desk default is "1", a
    // workstation that never chose prints nothing, and a copy count of zero or less prints nothing
    // either.
    if (settings.sem_recibo != QLatin1String("0") || content.copies <= 0)
        return;
    PrintOptions options;
    options.printerName = settings.recibo_imp;
    options.copies = content.copies;
    options.afterEachJob = [this] { m_pause(pauseAfterJob); };
    printReport(build(content), options);
}

} // namespace nuvo
