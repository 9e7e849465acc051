#pragma once

#include <QString>
#include <optional>

namespace nuvo {

// The kinds of patron the library keeps a table of. The number is what the database stores as
// `CodigoTipoUsuario` (in loans, renewals, reservations and terms); `BIB_TipoUsuario` may list
// further kinds, which have no patron table and so no patrons to find.
enum class PatronKind {
    Student = 1, // `alu`, enrolled year by year in `matric`
    Teacher = 2, // `prof`
    Staff = 3,   // `func`
};

// The stored number of a kind.
constexpr int kindCode(PatronKind kind) {
    return static_cast<int>(kind);
}

// The kind a stored `CodigoTipoUsuario` stands for; none for a kind without a patron table.
std::optional<PatronKind> patronKind(int codigoTipoUsuario);

constexpr bool isStudent(int codigoTipoUsuario) {
    return codigoTipoUsuario == kindCode(PatronKind::Student);
}

// A row of `BIB_TipoUsuario`, as the kind drop-downs list them.
struct PatronKindRow {
    int CodigoTipoUsuario = 0;
    QString Descricao;
};

} // namespace nuvo
