#include "patrons/school_class.h"

namespace nuvo::school_class {

namespace {

bool trailing(QChar c) {
    return c.isSpace() || c == QLatin1Char(';');
}

// The expression's class as compared: upper case, trailing blanks and ";" and leading blanks
// removed (both backends know these functions with these arguments).
QString key(const QString& expression) {
    return QStringLiteral("upper(ltrim(rtrim(%1, ' ;'), ' '))").arg(expression);
}

} // namespace

QString tidy(const QString& code) {
    qsizetype end = code.size();
    while (end > 0 && trailing(code.at(end - 1)))
        --end;
    qsizetype start = 0;
    while (start < end && code.at(start).isSpace())
        ++start;
    return code.mid(start, end - start);
}

QString problem(const QString& code) {
    for (const QChar c : code)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("A turma contém um caractere de controle (código %1).")
                .arg(c.unicode());
    if (code.contains(QLatin1Char(';')))
        return QStringLiteral("A turma \"%1\" contém o separador \";\".").arg(code);
    return {};
}

QString same(const QString& left, const QString& right) {
    return key(left) + QStringLiteral(" = ") + key(right);
}

} // namespace nuvo::school_class
