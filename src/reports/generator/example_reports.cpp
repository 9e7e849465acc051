/*
 * Builds one demonstration report in code and stores it in the report database. The helpers text,
 * label and field fill in report elements. overdueLoansByClassReport uses them to set the report's
 * script, its single data query and its four bands. addExampleReports first creates a folder under
 * the root folder, then stores that report in it.
 */
#include "reports/generator/example_reports.h"

#include "reports/generator/report_store.h"

namespace nuvo::generator {

namespace {

// Fills the element's source, text, position and size. The height defaults to 5, so a caller that
// passes no height gets a one-line box.
report::Element text(report::TextSource source, const QString& value, double x, double y,
                     double width, double height = 5) {
    report::Element e;
    e.source = source;
    e.text = value;
    e.x = x;
    e.y = y;
    e.width = width;
    e.height = height;
    return e;
}

// A bold static text, 5 high, used for titles and column captions.
report::Element label(const QString& value, double x, double y, double width) {
    report::Element e = text(report::TextSource::Static, value, x, y, width);
    e.font.bold = true;
    return e;
}

// A data field placed at y 0.5 inside its band, with no format unless one is given. The x
// positions and widths passed in match the column captions at the same x.
report::Element field(const QString& name, double x, double width, const QString& format = {}) {
    report::Element e = text(report::TextSource::Field, name, x, 0.5, width);
    e.format = format;
    return e;
}

} // namespace

report::Report overdueLoansByClassReport() {
    report::Report r = newGeneratorReport();
    r.name = QStringLiteral("Empréstimos em atraso por turma");
    // The script shows only the first input, captioned "Turma:", under report code
    // "ATRASOS_POR_TURMA". The text typed there becomes p1 of the parameter table. The query's
    // last condition reads p1, and the header's expression reads the variable [p1].
    r.script = QStringLiteral(
        "// Asks for the class; the text typed reaches the SQL through #ParamGerador.\n"
        "ExecuteShowForm(true, false, false, false, false,\n"
        "                \"Turma:\", \"\", \"\", \"\", \"\", \"ATRASOS_POR_TURMA\");\n");
    // A student's class is the one of the latest school year they were enrolled in.
    r.queries << report::DataQuery{
        QStringLiteral("DBDADOS"),
        QStringLiteral(
            "select a.nome as Aluno, t.Titulo as Titulo, r.CodigoTombo as Registro,\n"
            "       r.DataRetirada as Retirada, r.DataPrevistaDevolucao as Previsto,\n"
            "       datediff_days(r.DataPrevistaDevolucao, getdate()) as Dias\n"
            "from bib_retirada r\n"
            "join alu a on a.cod_alu = r.CodigoUsuario\n"
            "join matric m on m.cod_alu = a.cod_alu\n"
            "join bib_titulo t on t.CodigoTitulo = r.CodigoTitulo\n"
            "where r.CodigoTipoUsuario = 1 and r.DataDevolucao is null\n"
            "  and datediff_days(r.DataPrevistaDevolucao, getdate()) > 0\n"
            "  and m.ano = (select max(m2.ano) from matric m2 where m2.cod_alu = a.cod_alu)\n"
            "  and m.cod_turma = (select p1 from #ParamGerador)\n"
            "order by a.nome, r.DataPrevistaDevolucao")};

    // The header is 22 high. The company name sits at y 0, the title and the class at y 6, and the
    // column captions at y 15, at x 0, 60, 124, 144 and 168, the same x values as the detail
    // fields below.
    r.pageHeader.height = 22;
    r.pageHeader.elements << text(report::TextSource::Field,
                                  QStringLiteral("DBBiblioteca.EmpresaNome"), 0, 0, 184)
                          << label(QStringLiteral("Empréstimos em atraso por turma"), 0, 6, 120)
                          << text(report::TextSource::Expression,
                                  QStringLiteral("'Turma: ' + [p1]"), 120, 6, 64)
                          << label(QStringLiteral("Aluno"), 0, 15, 60)
                          << label(QStringLiteral("Título"), 60, 15, 64)
                          << label(QStringLiteral("Registro"), 124, 15, 18)
                          << label(QStringLiteral("Previsto"), 144, 15, 22)
                          << label(QStringLiteral("Dias"), 168, 15, 16);
    // last() is the "Dias" caption here, so it is right-aligned to sit over its right-aligned
    // value at the same x.
    r.pageHeader.elements.last().align = report::HAlign::Right;

    r.detail.height = 6;
    r.detail.elements << field(QStringLiteral("Aluno"), 0, 60)
                      << field(QStringLiteral("Titulo"), 60, 64)
                      << field(QStringLiteral("Registro"), 124, 18)
                      << field(QStringLiteral("Previsto"), 144, 22, QStringLiteral("dd/mm/yyyy"))
                      << field(QStringLiteral("Dias"), 168, 16);
    // last() is now the "Dias" field, the final element appended.
    r.detail.elements.last().align = report::HAlign::Right;

    r.summary.height = 8;
    // Counts the "Registro" values over the data. In the format, the quoted text is a literal
    // prefix and 0 is the number, so 7 loans would show as "Empréstimos em atraso: 7".
    report::Element count = text(report::TextSource::Field, QStringLiteral("Registro"), 0, 2, 120);
    count.aggregate = report::Aggregate::Count;
    count.format = QStringLiteral("'Empréstimos em atraso: '0");
    count.font.bold = true;
    r.summary.elements << count;

    r.pageFooter.height = 6;
    // The footer box spans x 124 to 184. Right-aligned, its text ends at 184, the width of the
    // header's first line.
    report::Element page =
        text(report::TextSource::Expression,
             QStringLiteral("'Página ' + [Page] + ' de ' + [PageCount]"), 124, 0, 60);
    page.align = report::HAlign::Right;
    r.pageFooter.elements << page;
    return r;
}

void addExampleReports(Database& db, const QDateTime& when) {
    // The folder row is inserted first because its id is the parent of the report row.
    const int folder = insertFolderRow(db, rootFolderId, QStringLiteral("Exemplos"));
    const report::Report example = overdueLoansByClassReport();
    insertReportRow(db, folder, example.name, example, when);
}

} // namespace nuvo::generator
