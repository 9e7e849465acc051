/*
 * Parses report expressions into a tree of immutable nodes and evaluates that tree against an
 * ExpressionScope, which supplies field values, bracketed variables and the locale. Parser reads
 * by recursive descent with one token of look-ahead: advance fills m_token, and each level hands
 * tokens it can't use back to its caller. Syntax errors throw ReportError while parsing, while
 * unknown functions and wrong argument counts throw only when the call is evaluated. Evaluation
 * carries null through arithmetic, joins text with '+', and turns values into text through
 * formatValue wherever they are joined or compared as text.
 */
#include "reports/engine/expression.h"

#include "reports/engine/display_format.h"
#include "reports/engine/report_error.h"
#include "reports/engine/value_types.h"

#include <QDateTime>
#include <QList>
#include <cmath>
#include <functional>

namespace nuvo::report {

// args holds an operator's operands or a call's arguments, in order.
struct Expression::Node {
    enum Kind { Literal, Field, Variable, Unary, Binary, Call } kind;
    QVariant value; // literal
    QString source; // field: its data source, or empty
    QString name;   // field, variable, operator or function name
    QList<std::shared_ptr<const Node>> args;
};

namespace {

using NodePtr = std::shared_ptr<const Expression::Node>;
using Node = Expression::Node;

// Number is a run of digits and dots, String a quoted text without its quotes, Bracket the trimmed
// text inside '[' and ']'.
struct Token {
    enum Kind { End, Number, String, Name, Bracket, Symbol } kind;
    QString text;
};

class Parser {
public:
    // Reading the first token here lets every parse level look at m_token at once.
    explicit Parser(const QString& text) : m_text(text) { advance(); }

    // Leftover tokens fail: "a = b = c" stops after "a = b" and fails on the second "=".
    NodePtr parseAll() {
        NodePtr node = parseOr();
        if (m_token.kind != Token::End)
            fail();
        return node;
    }

private:
    // The message carries the whole expression, not the failing place.
    [[noreturn]] void fail() const {
        throw ReportError(QStringLiteral("Expressão inválida no relatório: %1").arg(m_text));
    }

    bool isKeyword(const char* word) const {
        return m_token.kind == Token::Name &&
               m_token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char* symbol) const {
        return m_token.kind == Token::Symbol && m_token.text == QLatin1String(symbol);
    }
    void expect(const char* symbol) {
        if (!isSymbol(symbol))
            fail();
        advance();
    }

    void advance() {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
        if (m_pos >= m_text.size()) {
            m_token = {Token::End, {}};
            return;
        }
        const QChar c = m_text[m_pos];
        // Either quote opens a text closed by the same one; a doubled quote stands for one, so
        // 'it''s' reads it's. A text left open throws.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString value;
            ++m_pos;
            while (true) {
                if (m_pos >= m_text.size())
                    fail();
                if (m_text[m_pos] == c) {
                    if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == c) {
                        value += c;
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                value += m_text[m_pos++];
            }
            m_token = {Token::String, value};
        } else if (c.isDigit()) {
            // Digits and dots are taken together; parsePrimary rejects runs such as "1.2.3".
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() &&
                   (m_text[m_pos].isDigit() || m_text[m_pos] == QLatin1Char('.')))
                ++m_pos;
            m_token = {Token::Number, m_text.mid(start, m_pos - start)};
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() &&
                   (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == QLatin1Char('_')))
                ++m_pos;
            m_token = {Token::Name, m_text.mid(start, m_pos - start)};
        } else if (c == QLatin1Char('[')) {
            // Up to the first ']', with no nesting: "[ Cabecalho ]" names the variable
            // "Cabecalho".
            const qsizetype end = m_text.indexOf(QLatin1Char(']'), m_pos);
            if (end < 0)
                fail();
            m_token = {Token::Bracket, m_text.mid(m_pos + 1, end - m_pos - 1).trimmed()};
            m_pos = end + 1;
        } else {
            // Two-character operators are tried first so "<=" isn't read as "<" then "="; an
            // unknown character throws.
            static const QStringList twoChar = {QStringLiteral("<>"), QStringLiteral("<="),
                                                QStringLiteral(">=")};
            const QString pair = m_text.mid(m_pos, 2);
            if (twoChar.contains(pair)) {
                m_token = {Token::Symbol, pair};
                m_pos += 2;
            } else if (QStringLiteral("+-*/=<>(),.").contains(c)) {
                m_token = {Token::Symbol, QString(c)};
                ++m_pos;
            } else {
                fail();
            }
        }
    }

    // Built mutable, then held as pointers to const, so a finished tree is never changed.
    static std::shared_ptr<Node> make(Node::Kind kind, const QString& name, QList<NodePtr> args) {
        auto node = std::make_shared<Node>();
        node->kind = kind;
        node->name = name;
        node->args = std::move(args);
        return node;
    }

    static NodePtr literal(const QVariant& value) {
        auto node = make(Node::Literal, {}, {});
        node->value = value;
        return node;
    }

    // From loosest to tightest: or, and, not, one comparison, + and -, * and /, unary minus,
    // primary. The loops group to the left, so "a - b - c" is (a - b) - c.
    NodePtr parseOr() {
        NodePtr left = parseAnd();
        while (isKeyword("or")) {
            advance();
            left = make(Node::Binary, QStringLiteral("or"), {left, parseAnd()});
        }
        return left;
    }

    NodePtr parseAnd() {
        NodePtr left = parseNot();
        while (isKeyword("and")) {
            advance();
            left = make(Node::Binary, QStringLiteral("and"), {left, parseNot()});
        }
        return left;
    }

    // not binds looser than a comparison: "not a = b" is not (a = b).
    NodePtr parseNot() {
        if (isKeyword("not")) {
            advance();
            return make(Node::Unary, QStringLiteral("not"), {parseNot()});
        }
        return parseComparison();
    }

    // At most one comparison; the list order doesn't matter since "<=" and ">=" arrive as whole
    // tokens.
    NodePtr parseComparison() {
        NodePtr left = parseAdditive();
        for (const char* op : {"=", "<>", "<", ">", "<=", ">="}) {
            if (isSymbol(op)) {
                advance();
                return make(Node::Binary, QLatin1String(op), {left, parseAdditive()});
            }
        }
        return left;
    }

    NodePtr parseAdditive() {
        NodePtr left = parseMultiplicative();
        while (isSymbol("+") || isSymbol("-")) {
            const QString op = m_token.text;
            advance();
            left = make(Node::Binary, op, {left, parseMultiplicative()});
        }
        return left;
    }

    NodePtr parseMultiplicative() {
        NodePtr left = parseUnary();
        while (isSymbol("*") || isSymbol("/")) {
            const QString op = m_token.text;
            advance();
            left = make(Node::Binary, op, {left, parseUnary()});
        }
        return left;
    }

    NodePtr parseUnary() {
        // Binds tighter than * and /: "-2 * 3" is (-2) * 3.
        if (isSymbol("-")) {
            advance();
            return make(Node::Unary, QStringLiteral("-"), {parseUnary()});
        }
        return parsePrimary();
    }

    NodePtr parsePrimary() {
        const Token token = m_token;
        switch (token.kind) {
        case Token::Number: {
            bool ok = false;
            const double number = token.text.toDouble(&ok);
            if (!ok)
                fail();
            advance();
            // Without '.' the literal is a whole qlonglong, with one a double: "12" is 12, "12.0"
            // is 12.0.
            const bool whole = !token.text.contains(QLatin1Char('.'));
            return literal(whole ? QVariant(qlonglong(number)) : QVariant(number));
        }
        case Token::String:
            advance();
            return literal(token.text);
        case Token::Bracket:
            advance();
            return make(Node::Variable, token.text, {});
        case Token::Name:
            return parseName();
        case Token::Symbol:
            if (token.text == QLatin1String("(")) {
                advance();
                NodePtr inner = parseOr();
                expect(")");
                return inner;
            }
            fail();
        case Token::End:
            break;
        }
        fail();
    }

    // A name is true, false or null in any case, a call when '(' follows, or a field with its
    // source before a '.': "DBBiblioteca.EmpresaNome" gives source "DBBiblioteca" and name
    // "EmpresaNome".
    NodePtr parseName() {
        const QString name = m_token.text;
        advance();
        if (name.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
            const QString lower = name.toLower();
            return literal(lower == QLatin1String("null")
                               ? QVariant()
                               : QVariant(lower == QLatin1String("true")));
        }
        if (isSymbol("(")) {
            advance();
            QList<NodePtr> args;
            if (!isSymbol(")")) {
                args << parseOr();
                while (isSymbol(",")) {
                    advance();
                    args << parseOr();
                }
            }
            expect(")");
            // Names are lower-cased so calls match in any case; whether the function exists and
            // takes this many arguments is checked only when it runs.
            return make(Node::Call, name.toLower(), args);
        }
        auto node = make(Node::Field, name, {});
        if (isSymbol(".")) {
            advance();
            if (m_token.kind != Token::Name)
                fail();
            node->source = name;
            node->name = m_token.text;
            advance();
        }
        return node;
    }

    QString m_text;
    qsizetype m_pos = 0;
    Token m_token;
};

bool isText(const QVariant& v) {
    return v.typeId() == QMetaType::QString;
}

// A boolean counts as a number in arithmetic.
bool isNumber(const QVariant& v) {
    return holdsNumber(v) || v.typeId() == QMetaType::Bool;
}

// Every numeric kind but double and float, booleans included, so true + 1 is 2.
bool isWhole(const QVariant& v) {
    return isNumber(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

// Null on either side gives null. Whole operands add, subtract and multiply as qlonglong, while
// division and any double work in double, so 7 / 2 is 3.5. Dividing by zero gives null.
QVariant arithmetic(const QString& op, const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return {};
    if (isWhole(a) && isWhole(b) && op != QLatin1String("/")) {
        const qlonglong x = a.toLongLong();
        const qlonglong y = b.toLongLong();
        return op == QLatin1String("+") ? x + y : op == QLatin1String("-") ? x - y : x * y;
    }
    const double x = a.toDouble();
    const double y = b.toDouble();
    if (op == QLatin1String("+"))
        return x + y;
    if (op == QLatin1String("-"))
        return x - y;
    if (op == QLatin1String("*"))
        return x * y;
    return y == 0 ? QVariant() : QVariant(x / y);
}

// Numbers and booleans compare by value and two moments by date and time. Anything else compares
// by default text, case-sensitively by UTF-16 code units rather than by locale collation.
int compare(const QVariant& a, const QVariant& b, const QLocale& locale) {
    if (isNumber(a) && isNumber(b)) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (holdsMoment(a) && holdsMoment(b)) {
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const QString x = formatValue(a, {}, locale);
    const QString y = formatValue(b, {}, locale);
    return x.compare(y);
}

// Declared ahead because calls and nodes evaluate each other.
QVariant evaluateNode(const Node& node, const ExpressionScope& scope);

QVariant callFunction(const Node& node, const ExpressionScope& scope) {
    const QLocale locale = scope.locale();
    // arg evaluates on each use, so 'if' evaluates only the branch it returns; text is an
    // argument's default text, and need checks the count before any argument is read.
    auto arg = [&](int i) { return evaluateNode(*node.args.value(i), scope); };
    auto text = [&](int i) { return formatValue(arg(i), {}, locale); };
    auto need = [&](int count) {
        if (node.args.size() != count)
            throw ReportError(
                QStringLiteral("Função %1 espera %2 argumento(s).").arg(node.name).arg(count));
    };
    const QString& f = node.name;
    if (f == QLatin1String("if")) {
        need(3);
        return isTrue(arg(0)) ? arg(1) : arg(2);
    }
    if (f == QLatin1String("isempty")) {
        need(1);
        const QVariant v = arg(0);
        // Null or blank after trimming is empty; 0 isn't, its text being "0".
        return v.isNull() || formatValue(v, {}, locale).trimmed().isEmpty();
    }
    if (f == QLatin1String("trim")) {
        need(1);
        return text(0).trimmed();
    }
    if (f == QLatin1String("upper")) {
        need(1);
        return locale.toUpper(text(0));
    }
    if (f == QLatin1String("lower")) {
        need(1);
        return locale.toLower(text(0));
    }
    if (f == QLatin1String("left")) {
        need(2);
        // The count comes from the second argument as an int and cuts the first argument's default
        // text.
        return text(0).left(arg(1).toInt());
    }
    if (f == QLatin1String("right")) {
        need(2);
        return text(0).right(arg(1).toInt());
    }
    if (f == QLatin1String("length")) {
        need(1);
        return qlonglong(text(0).size());
    }
    if (f == QLatin1String("format")) {
        need(2);
        // The second argument's text is the display format, as in format(Valor, '#,0.00').
        return formatValue(arg(0), text(1), locale);
    }
    throw ReportError(QStringLiteral("Função desconhecida no relatório: %1").arg(node.name));
}

QVariant evaluateNode(const Node& node, const ExpressionScope& scope) {
    switch (node.kind) {
    case Node::Literal:
        return node.value;
    case Node::Field:
        return scope.fieldValue(node.source, node.name);
    case Node::Variable:
        return scope.variable(node.name);
    case Node::Call:
        return callFunction(node, scope);
    case Node::Unary: {
        const QVariant v = evaluateNode(*node.args[0], scope);
        // not null is true; minus leaves null as null and whole numbers whole.
        if (node.name == QLatin1String("not"))
            return !isTrue(v);
        if (v.isNull())
            return {};
        return isWhole(v) ? QVariant(-v.toLongLong()) : QVariant(-v.toDouble());
    }
    case Node::Binary:
        break;
    }
    const QString& op = node.name;
    // The right side runs only when the left doesn't decide, and the result is always a boolean.
    if (op == QLatin1String("and"))
        return isTrue(evaluateNode(*node.args[0], scope)) &&
               isTrue(evaluateNode(*node.args[1], scope));
    if (op == QLatin1String("or"))
        return isTrue(evaluateNode(*node.args[0], scope)) ||
               isTrue(evaluateNode(*node.args[1], scope));
    const QVariant a = evaluateNode(*node.args[0], scope);
    const QVariant b = evaluateNode(*node.args[1], scope);
    const QLocale locale = scope.locale();
    // Text or a moment on either side makes '+' join default texts: "Total: " + 5 is "Total: 5",
    // and a null side adds nothing. A date plus a number joins their texts rather than adding
    // days.
    if (op == QLatin1String("+") && (isText(a) || isText(b) || holdsMoment(a) || holdsMoment(b)))
        return formatValue(a, {}, locale) + formatValue(b, {}, locale);
    if (op == QLatin1String("+") || op == QLatin1String("-") || op == QLatin1String("*") ||
        op == QLatin1String("/"))
        return arithmetic(op, a, b);
    if (a.isNull() || b.isNull()) {
        // Null equals null and empty text only.
        const bool equal =
            formatValue(a, {}, locale).isEmpty() && formatValue(b, {}, locale).isEmpty();
        // Ordering against null is false and <> is the opposite of =, so null <> 0 is true.
        return op == QLatin1String("=") ? equal : op == QLatin1String("<>") ? !equal : false;
    }
    const int c = compare(a, b, locale);
    if (op == QLatin1String("="))
        return c == 0;
    if (op == QLatin1String("<>"))
        return c != 0;
    if (op == QLatin1String("<"))
        return c < 0;
    if (op == QLatin1String(">"))
        return c > 0;
    if (op == QLatin1String("<="))
        return c <= 0;
    return c >= 0;
}

} // namespace

// Text is true when not empty, so the text "0" or "false" is true; numbers and booleans are true
// when non-zero, and other types use QVariant's toBool.
bool isTrue(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return false;
    if (value.typeId() == QMetaType::QString)
        return !value.toString().isEmpty();
    if (isNumber(value))
        return value.toDouble() != 0;
    return value.toBool();
}

// Blank text gives no tree and evaluates to null; other text is parsed at once and throws
// ReportError on a syntax error.
Expression Expression::parse(const QString& text) {
    Expression e;
    if (!text.trimmed().isEmpty())
        e.m_root = Parser(text).parseAll();
    return e;
}

QVariant Expression::evaluate(const ExpressionScope& scope) const {
    return m_root ? evaluateNode(*m_root, scope) : QVariant();
}

} // namespace nuvo::report
