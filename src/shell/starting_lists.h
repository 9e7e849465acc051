#pragma once

#include <array>

namespace nuvo {

// The lists a new library is furnished with before its first title (furnishNewLibrary): label
// models, material types, languages, copy origins, the location, the classification tree and the
// holidays. A database whose rows are these and the schema's reference rows holds no library yet.
inline constexpr std::array<const char*, 7> furnishedListTables{
    "bib_tipotitulo", "bib_idioma",   "bib_origem",          "bib_localizacao",
    "bib_area",       "BIB_Feriados", "BIB_TemplateEtiqueta"};

} // namespace nuvo
