/*
 * Checks that a console result exports to delimited text, HTML, XML and an Excel workbook, and
 * that each format reads back field by field. The fixture stores one author name holding a
 * semicolon, quotes, a comma and angle brackets, plus one author whose name is null. It runs a
 * single query through SqlConsole and keeps the result in m_result. written() exports that result
 * to the format's default file name in the temporary folder and returns the bytes, so each test
 * only has to parse the output.
 */
#include "support/session_fixture.h"

#include "maintenance/result_export.h"
#include "maintenance/sql_console.h"

#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>

using namespace nuvo;

namespace {

class ResultExportTest : public test::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_db->execute("insert into bib_autor (CodigoAutor, Nome) values (7, :n)",
                      {{"n", QStringLiteral("JOSÉ; \"ZÉ\", <O MOÇO>")}});
        m_db->execute("insert into bib_autor (CodigoAutor, Nome) values (12, null)");
        SqlConsole console(session().BASE, prompts());
        // Ordered by code, so the rows come back as 7 and then 12.
        m_result = console
                       .execute("select CodigoAutor as Codigo, Nome from bib_autor "
                                "order by CodigoAutor")
                       .result;
        ASSERT_EQ(m_result.rows.size(), 2);
    }

    QByteArray written(ExportFormat format) {
        const QString path = tempPath(exportFormatInfo(format).fileName);
        QString error;
        // EXPECT is used rather than ASSERT because gtest's ASSERT cannot stand in a function that
        // returns a value. On failure, the read below yields empty bytes.
        EXPECT_TRUE(exportResult(m_result, format, path, &error)) << error.toStdString();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    ConsoleResult m_result;
};

// The same value as the one inserted in SetUp, compared with what each format reads back.
const QString name = QStringLiteral("JOSÉ; \"ZÉ\", <O MOÇO>");

// Splits delimited text as a spreadsheet reads it: quoted fields may hold the separator and
// doubled quotes.
QList<QStringList> readDelimited(QString text, QChar separator) {
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes, a doubled quote adds one quote and skips the second, while a single
            // quote ends the quoting.
            if (c == '"' && i + 1 < text.size() && text.at(i + 1) == '"')
                field += c, ++i;
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == separator) {
            row << field;
            field.clear();
        } else if (c == '\n') {
            // A row is pushed only at a newline, so the last line must end in one to be kept.
            // Carriage returns outside quotes are dropped, so files with CRLF and with LF endings
            // parse alike.
            row << field;
            rows << row;
            row.clear();
            field.clear();
        } else if (c != '\r') {
            field += c;
        }
    }
    return rows;
}

TEST_F(ResultExportTest, DelimitedTextReadsBackFieldByField) {
    const std::pair<ExportFormat, QChar> cases[] = {
        {ExportFormat::Text, '\t'},
        {ExportFormat::TextSemicolon, ';'},
        {ExportFormat::TextComma, ','},
    };
    for (const auto& [format, separator] : cases) {
        const QByteArray bytes = written(format);
        // The file must begin with this three-byte prefix, which is cut off before the text is
        // parsed.
        ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        const QList<QStringList> rows = readDelimited(QString::fromUtf8(bytes.mid(3)), separator);
        ASSERT_EQ(rows.size(), 3) << int(format);
        // The header is compared case-insensitively, joined with a bar.
        EXPECT_EQ(rows.at(0).join('|').toLower(), "codigo|nome");
        EXPECT_EQ(rows.at(1), (QStringList{"7", name}));
        // The null name comes back as an empty field.
        EXPECT_EQ(rows.at(2), (QStringList{"12", ""}));
    }
}

TEST_F(ResultExportTest, HtmlHoldsATableOfTheRows) {
    const QString html = QString::fromUtf8(written(ExportFormat::Html));
    EXPECT_TRUE(html.contains("<meta charset=\"utf-8\">"));
    // The name must appear HTML-escaped inside a cell, and the null name must appear as an empty
    // cell.
    EXPECT_TRUE(html.contains("<td>7</td><td>" + name.toHtmlEscaped() + "</td>"));
    EXPECT_TRUE(html.contains("<td>12</td><td></td>"));
}

TEST_F(ResultExportTest, XmlReadsBackRowsOfNamedFields) {
    QXmlStreamReader xml(written(ExportFormat::Xml));
    QList<QStringList> rows;
    QStringList nulls;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // Each registro element opens a new row. Each campo adds name=text to the latest row, and
        // nulo="sim" also records the field as null.
        if (xml.name() == QLatin1String("registro")) {
            rows << QStringList();
        } else if (xml.name() == QLatin1String("campo")) {
            const QString field = xml.attributes().value("nome").toString().toLower();
            if (xml.attributes().value("nulo") == QLatin1String("sim"))
                nulls << field;
            rows.last() << field + "=" + xml.readElementText();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0), (QStringList{"codigo=7", "nome=" + name}));
    EXPECT_EQ(rows.at(1), (QStringList{"codigo=12", "nome="}));
    // The null name reads back as empty text and is told apart from an empty string only by the
    // nulo attribute.
    EXPECT_EQ(nulls, QStringList{"nome"});
}

// The workbook is read back from inside its zip container, as Excel reads it.
TEST_F(ResultExportTest, ExcelWorkbookHoldsNumbersAndTexts) {
    written(ExportFormat::Excel);
    QProcess unzip;
    // unzip -p prints the sheet's XML to standard output, so this test needs the unzip program on
    // the path.
    unzip.start("unzip", {"-p", tempPath("data_export.xlsx"), "xl/worksheets/sheet1.xml"});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
    ASSERT_FALSE(sheet.isEmpty());
    // Codes are written as numeric value cells, not as text.
    EXPECT_TRUE(sheet.contains("<c r=\"A2\"><v>7</v></c>")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("<c r=\"A3\"><v>12</v></c>"));
    // The text is escaped as in HTML, except that double quotes stay literal.
    EXPECT_TRUE(sheet.contains(name.toHtmlEscaped().replace("&quot;", "\"")))
        << sheet.toStdString();
    // The null name produces no B3 cell at all.
    EXPECT_FALSE(sheet.contains("r=\"B3\""));
}

} // namespace
