#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>
#include <memory>

namespace nuvo::report {

// What the names in an expression stand for while a report runs.
class ExpressionScope {
public:
    virtual ~ExpressionScope() = default;
    // A field of a data source; `source` is empty for an unqualified name. Throws ReportError
    // when there is no such field.
    virtual QVariant fieldValue(const QString& source, const QString& field) const = 0;
    // A bracketed name: a system value ([Page], [PageCount], [Date], [Time], [DateTime],
    // [Line]), a variable the code set, or else a field.
    virtual QVariant variable(const QString& name) const = 0;
    virtual QLocale locale() const = 0;
};

// The small expression language of report elements, band conditions and group keys:
//   literals      'text' (a doubled quote inside), "text", 12, 3.5, true, false, null
//   names         Titulo, DBBiblioteca.EmpresaNome, [Page], [Nome com espaço]
//   operators     + (joins when either side is text, else adds), - * /, = <> < > <= >=,
//                 and, or, not, parentheses
//   functions     If(c, a, b), IsEmpty(x), Trim(s), Upper(s), Lower(s), Left(s, n), Right(s, n),
//                 Length(s), Format(value, 'format')
// Keywords and function names ignore letter case.
class Expression {
public:
    Expression() = default;
    // Throws ReportError naming the expression when it does not parse.
    static Expression parse(const QString& text);

    bool isEmpty() const { return !m_root; }
    QVariant evaluate(const ExpressionScope& scope) const;

    struct Node;

private:
    std::shared_ptr<const Node> m_root;
};

// Truth of a value in a condition: null, false, 0 and empty text are false.
bool isTrue(const QVariant& value);

} // namespace nuvo::report
