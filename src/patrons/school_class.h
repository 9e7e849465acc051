#pragma once

#include <QString>

namespace nuvo {

// A class code (`cod_turma`) as the school's programs and the student roll hand it over, and the
// one way every statement compares two of them. Spreadsheets leave blanks and the empty columns'
// ";" at the end of a roll line, and rows stored before classes were tidied still carry them:
// "5A ", "5A;;" and "5a" are the class "5A" of `turma`.
namespace school_class {

// The code as it is stored: without the blanks around it and the ";" after it.
QString tidy(const QString& code);

// Why a tidied code cannot be a class: a ";" inside it (a roll line with one field too many) or
// a control character (line breaks of a roll read as one line). Empty when it can.
QString problem(const QString& code);

// The SQL condition that two class expressions (columns or placeholders) name the same class:
// blanks around them and ";" after them aside, letter case aside.
QString same(const QString& left, const QString& right);

} // namespace school_class

} // namespace nuvo
