#pragma once

#include <QString>

namespace nuvo {

class Session;

// Where the school's own program keeps the students, teachers and enrolments, this library only
// reads them: the library profile says which ("Cadastro de usuários feito nesta biblioteca").
// True when they may be changed here; otherwise tells the operator why nothing happens.
bool patronEditingAllowed(Session& session);

// What the operator is told when the library does not keep its own patrons.
QString patronEditingOffText();

} // namespace nuvo
