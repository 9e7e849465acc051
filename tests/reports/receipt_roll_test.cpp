/*
 * Lays out a receipt for a 76 mm roll, prints it and checks the PDF text. rollReceipt builds the
 * template: a page header with library names, one group per movement kind, numbered detail rows
 * with a wrapping note, and a summary with signatures and a footer. The fixture names the test
 * library. receipt fills the named labels and lays out four rows, and printed writes the PDF and
 * checks that it is one 76 by 999 mm page.
 */
#include "reports/engine/layout.h"
#include "reports/engine/output.h"
#include "reports/report_builders.h"
#include "support/pdf_reader.h"
#include "support/test_database.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace nuvo;
using namespace nuvo::report;
using nuvo::test::expression;
using nuvo::test::field;
using nuvo::test::label;
using nuvo::test::total;

namespace {

FontSpec narrow(double size, bool bold = false) {
    return FontSpec{"Arial Narrow", size, bold};
}

// Takes the element by value and returns the changed copy, so the builder calls chain inside <<.
Element withFont(Element e, const FontSpec& font, HAlign align = HAlign::Left) {
    e.font = font;
    e.align = align;
    return e;
}

Element rule(double x, double y, double width) {
    Element e;
    e.kind = ElementKind::Line;
    e.x = x;
    e.y = y;
    e.width = width;
    return e;
}

// A loan receipt on a 76 mm roll: library heading, one group per kind of movement with its rows
// numbered, signatures and footer in the summary.
Report rollReceipt() {
    Report r;
    r.name = "Recibo";
    r.page.paperWidth = 76;
    // A page far taller than any receipt keeps the whole receipt on the one page that printed
    // expects.
    r.page.paperHeight = 999;
    // Top and bottom 4 mm with no side margins, so elements can span the full 76 mm.
    r.page.margins = {4, 4, 0, 0};
    r.pageHeader.height = 12.7;
    r.pageHeader.elements << withFont(field("DBBiblioteca.EmpresaNome", 0, 0, 76, {}, 3.5),
                                      narrow(8), HAlign::Center)
                          << withFont(field("DBBiblioteca.Biblioteca", 0, 3.4, 76, {}, 3.5),
                                      narrow(8), HAlign::Center)
                          << withFont(label("COMPROVANTE", 0, 6.8, 76, 3), narrow(7),
                                      HAlign::Center)
                          << withFont(label("USUÁRIO", 1, 9.6, 74, 3), narrow(7));
    // Indices follow the order of << above: 2 is the COMPROVANTE label and 3 the USUÁRIO one. The
    // names let receipt find them and replace their text.
    r.pageHeader.elements[2].name = "Cabecalho";
    r.pageHeader.elements[3].name = "Usuario";

    Group evento;
    evento.name = "Evento";
    // Rows are grouped on the Evento column, and each group prints its value once as a heading
    // above a rule.
    evento.key = "Evento";
    evento.header.height = 5;
    evento.header.elements << withFont(field("Evento", 1, 1, 74, {}, 3), narrow(7, true))
                           << rule(0, 4.5, 76);
    r.groups << evento;

    r.detail.height = 7;
    // Placed below the title line, wrapping and free to grow, so a long note makes its row taller.
    Element texto = withFont(field("Texto", 8, 3.5, 66, {}, 3), narrow(7, true));
    texto.wordWrap = true;
    texto.stretch = true;
    // A count that restarts in each Evento group, formatted 00')'. The rows of a group print 01)
    // and 02), and the first row of the next group starts again at 01).
    r.detail.elements << withFont(total(Aggregate::Count, {}, "Evento", "00')'", 1, 0, 7),
                                  narrow(7, true))
                      << withFont(expression("CodigoTombo + ' - ' + Exemplar", 8, 0, 66, 3.5),
                                  narrow(7, true))
                      << texto;

    r.summary.height = 18.5;
    r.summary.elements << rule(3, 8, 30) << rule(43, 8, 30)
                       << withFont(label("FUNCIONÁRIO", 3, 8.5, 30, 3), narrow(7), HAlign::Center)
                       << withFont(label("ASS. USUÁRIO", 43, 8.5, 30, 3), narrow(7), HAlign::Center)
                       << withFont(label("RODAPÉ", 1, 13, 74, 3), narrow(6));
    // Index 2 is the FUNCIONÁRIO label and 4 the RODAPÉ one. receipt replaces their text, so the
    // word FUNCIONÁRIO itself never prints.
    r.summary.elements[2].name = "Funcionario";
    r.summary.elements[4].name = "Rodape";
    return r;
}

QVariantMap row(const QString& evento, int tombo, const QString& exemplar,
                const QVariant& texto = {}) {
    // Leaving Texto null gives a row with no note, as for tombo 78.
    return {{"Evento", evento}, {"CodigoTombo", tombo}, {"Exemplar", exemplar}, {"Texto", texto}};
}

// The text holds the words in order, however many blanks the PDF reader puts between them.
bool holds(const QString& text, const char* words) {
    QString pattern = QRegularExpression::escape(QString::fromUtf8(words));
    // escape turns each blank into an escaped blank, and replacing that lets any run of whitespace
    // match, so 01) 1234 becomes 01\)\s+1234.
    pattern.replace("\\ ", "\\s+");
    return text.contains(QRegularExpression(pattern));
}

class ReceiptRollTest : public nuvo::test::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // The page header prints these two names through its DBBiblioteca fields, as the first
        // test expects.
        m_db->execute("update bib set EmpresaNome = 'ESCOLA MODELO', biblioteca = 'BIBLIOTECA "
                      "CENTRAL' where cod_bib = 1");
    }

    LaidOutReport receipt(bool shortReceipt) {
        Report r = rollReceipt();
        r.findElement("Cabecalho")->text = "COMPROVANTE DE MOVIMENTAÇÃO - 05/03/2024 10:30:00";
        r.findElement("Usuario")->text = "USUÁRIO: 12 - ANA SOUZA";
        r.findElement("Funcionario")->text = "OPERADOR1";
        r.findElement("Rodape")->text = "Volte sempre!";
        // A short receipt hides the whole summary band: the rules, the signature labels and the
        // footer.
        r.summary.visible = !shortReceipt;
        const DataSet rows = DataSet::fromRows(
            "DBDADOS", {row("EMPRÉSTIMO(S):", 1234, "DOM CASMURRO", "* DATA DEVOLUÇÃO: 12/03/2024"),
                        row("EMPRÉSTIMO(S):", 1235, "O CORTIÇO",
                            "* DATA DEVOLUÇÃO: 05/03/2024 (CONSULTA LOCAL)"),
                        row("DEVOLUÇÕES:", 77, "IRACEMA", "DIAS ATRASO: 3 VALOR MULTA: R$(1,50)"),
                        row("DEVOLUÇÕES:", 78, "SENHORA", {})});
        // A fixed clock and Brazilian Portuguese locale are handed to layout, so whatever it
        // formats does not depend on the machine.
        return layoutReport(r, libraryReportData(libraryProfileRow(), rows),
                            {QDateTime(QDate(2024, 3, 5), QTime(10, 30)),
                             QLocale(QLocale::Portuguese, QLocale::Brazil)});
    }

    QString printed(const LaidOutReport& laid) {
        const QString path = m_dir.filePath("recibo.pdf");
        writePdf(laid, path);
        const QSizeF size = nuvo::test::pdfPageSizeMm(path);
        EXPECT_NEAR(size.width(), 76, 0.5);
        EXPECT_NEAR(size.height(), 999, 0.5);
        const QStringList pages = nuvo::test::pdfPages(path);
        EXPECT_EQ(pages.size(), 1);
        return pages.join("\n");
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ReceiptRollTest, PrintsOnTheRollWithNumberedRowsPerMovement) {
    const QString text = printed(receipt(false));
    for (const char* expected :
         {"ESCOLA MODELO", "BIBLIOTECA CENTRAL",
          "COMPROVANTE DE MOVIMENTAÇÃO - 05/03/2024 10:30:00", "USUÁRIO: 12 - ANA SOUZA",
          "EMPRÉSTIMO(S):", "01) 1234 - DOM CASMURRO", "02) 1235 - O CORTIÇO", "(CONSULTA LOCAL)",
          "DEVOLUÇÕES:", "01) 77 - IRACEMA", "DIAS ATRASO: 3 VALOR MULTA: R$(1,50)",
          "02) 78 - SENHORA", "OPERADOR1", "ASS. USUÁRIO", "Volte sempre!"})
        EXPECT_TRUE(holds(text, expected)) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("FUNCIONÁRIO"));
}

TEST_F(ReceiptRollTest, AShortReceiptLosesItsWholeSummaryBand) {
    const QString text = printed(receipt(true));
    EXPECT_TRUE(holds(text, "02) 78 - SENHORA"));
    for (const char* absent : {"OPERADOR1", "ASS. USUÁRIO", "FUNCIONÁRIO", "Volte sempre!"})
        EXPECT_FALSE(holds(text, absent)) << absent;
}

TEST_F(ReceiptRollTest, ALongNoteGrowsItsRowAndPushesTheNextDown) {
    Report r = rollReceipt();
    // Seventeen characters repeated twelve times make 204 in all, far wider than the note's 66 mm
    // at 7 points, so the note must wrap.
    const QString note = QString("OBSERVAÇÃO LONGA ").repeated(12);
    const DataSet rows = DataSet::fromRows(
        "DBDADOS", {row("DEVOLUÇÕES:", 1, "A", note), row("DEVOLUÇÕES:", 2, "B", {})});
    const LaidOutReport laid = layoutReport(r, libraryReportData(libraryProfileRow(), rows), {});
    const LaidOutPage& page = laid.pages[0];
    QRectF noteRect;
    QRectF nextRow;
    for (const PlacedElement& item : page.items) {
        if (item.content == note)
            noteRect = item.rect;
        // The second row's expression gives 2 - B.
        if (item.content == "2 - B")
            nextRow = item.rect;
    }
    // Taller than two 3 mm lines, so the note wrapped to at least three.
    EXPECT_GT(noteRect.height(), 3 * 2); // several lines
    // The next row starts at or below the note's bottom, and 1e-6 absorbs rounding in the summed
    // heights.
    EXPECT_GE(nextRow.top() + 1e-6, noteRect.bottom());
}
