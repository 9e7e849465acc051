/*
 * Maps a stored CodigoTipoUsuario back to PatronKind through kindCode case labels; any other
 * number, such as 0 or 4, gives none.
 */
#include "patrons/patron_kind.h"

namespace nuvo {

std::optional<PatronKind> patronKind(int codigoTipoUsuario) {
    switch (codigoTipoUsuario) {
    case kindCode(PatronKind::Student):
        return PatronKind::Student;
    case kindCode(PatronKind::Teacher):
        return PatronKind::Teacher;
    case kindCode(PatronKind::Staff):
        return PatronKind::Staff;
    default:
        return std::nullopt;
    }
}

} // namespace nuvo
