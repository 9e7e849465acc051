/*
 * Tests the report expression language by parsing text with Expression::parse and evaluating it
 * against FakeScope, which serves fixed fields plus the Page and PageCount variables in the
 * Brazilian locale. One table-driven test covers literals, operators and precedence, comparisons
 * with null, and the built-in functions; the other checks that malformed text fails in parse with
 * a message quoting it, and that unknown names, an unknown function and a wrong argument count
 * also raise ReportError.
 */
#include "reports/engine/expression.h"
#include "reports/engine/report_error.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace nuvo::report;

namespace {

class FakeScope : public ExpressionScope {
public:
    // A qualified name is looked up as "source.field", so DBBiblioteca.EmpresaNome matches its
    // key; a missing key throws the same message the engine gives.
    QVariant fieldValue(const QString& source, const QString& field) const override {
        const QString key = source.isEmpty() ? field : source + QLatin1Char('.') + field;
        if (!m_fields.contains(key))
            throw ReportError(QStringLiteral("Campo não encontrado no relatório: %1").arg(key));
        return m_fields.value(key);
    }
    QVariant variable(const QString& name) const override {
        // Names not among the variables fall back to the fields, so a bracketed field name such as
        // [Nome completo] still resolves.
        return m_variables.contains(name) ? m_variables.value(name) : fieldValue({}, name);
    }
    QLocale locale() const override { return QLocale(QLocale::Portuguese, QLocale::Brazil); }

    // Texto holds a null string value, used to test how null compares with empty text and with
    // null.
    QHash<QString, QVariant> m_fields{
        {QStringLiteral("Titulo"), QStringLiteral("Dom Casmurro")},
        {QStringLiteral("Valor"), 12.5},
        {QStringLiteral("Dias"), 3},
        {QStringLiteral("Texto"), QVariant(QMetaType(QMetaType::QString))},
        {QStringLiteral("DBBiblioteca.EmpresaNome"), QStringLiteral("ESCOLA")},
        {QStringLiteral("Nome completo"), QStringLiteral("ANA")},
        {QStringLiteral("Previsao"), QDate(2024, 3, 5)},
    };
    QHash<QString, QVariant> m_variables{{QStringLiteral("Page"), 2},
                                         {QStringLiteral("PageCount"), 5}};
};

// A fresh scope per evaluation, so no case depends on another.
QVariant eval(const char* text) {
    return Expression::parse(QString::fromUtf8(text)).evaluate(FakeScope());
}

} // namespace

TEST(Expression, Evaluates) {
    struct Case {
        const char* expression;
        QVariant expected;
    };
    // Dias + 2 * 3 gives 9, not 15, so * binds tighter than +; 10 / 4 gives 2.5, so division
    // yields a real; 1 / 0 gives a null value instead of throwing.
    const Case cases[] = {
        {"'Página ' + [Page] + ' de ' + [PageCount]", QStringLiteral("Página 2 de 5")},
        {"DBBiblioteca.EmpresaNome", QStringLiteral("ESCOLA")},
        {"'It''s ' + \"ok\"", QStringLiteral("It's ok")},
        {"[Nome completo]", QStringLiteral("ANA")},
        {"Dias * Valor", 37.5},
        {"Dias + 2 * 3", 9},
        {"(Dias + 2) * 3", 15},
        {"-Dias", -3},
        {"10 / 4", 2.5},
        {"1 / 0", QVariant()},
        {"'Multa: ' + Format(Valor, ',0.00')", QStringLiteral("Multa: 12,50")},
        {"Format(Previsao, 'dd/mm/yyyy')", QStringLiteral("05/03/2024")},
        {"'Até ' + Previsao", QStringLiteral("Até 05/03/2024")},
        {"Dias > 2 and Valor < 13", true},
        {"Dias = 3 or Titulo = 'x'", true},
        {"not (Dias = 3)", false},
        {"Titulo <> 'Dom Casmurro'", false},
        {"Texto = ''", true}, // null equals empty text
        {"Texto = null", true},
        {"IsEmpty(Texto)", true},
        {"IsEmpty(Titulo)", false},
        {"If(Dias > 0, 'atrasado', 'em dia')", QStringLiteral("atrasado")},
        {"Upper('ação') + Lower('ABC')", QStringLiteral("AÇÃOabc")},
        {"Left(Titulo, 3) + Right(Titulo, 3) + Length(Titulo)", QStringLiteral("Domrro12")},
        {"Trim('  x  ')", QStringLiteral("x")},
        {"TRUE and not FALSE", true},
    };
    // Comparing QVariants checks the type too, so 9 must come back as an integer and 37.5 as a
    // real.
    for (const Case& c : cases)
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
}

// Each text is malformed in its own way: an open quote, a missing operand, an open parenthesis,
// two names in a row, an open bracket and an unknown symbol.
TEST(Expression, MalformedTextAndUnknownNamesAreReportedByName) {
    for (const char* text : {"'open", "1 +", "(1", "Dias Valor", "[Page", "1 $ 2"}) {
        try {
            Expression::parse(QString::fromUtf8(text));
            ADD_FAILURE() << "parsed: " << text;
        } catch (const ReportError& e) {
            EXPECT_EQ(
                e.text(),
                QStringLiteral("Expressão inválida no relatório: %1").arg(QString::fromUtf8(text)));
        }
    }
    // These parse but fail on evaluation through eval: an unknown field, an unknown function and
    // If with two arguments instead of three.
    EXPECT_THROW(eval("Inexistente"), ReportError);
    EXPECT_THROW(eval("Sem(1)"), ReportError);
    EXPECT_THROW(eval("If(1, 2)"), ReportError);
}
