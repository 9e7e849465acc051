#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace nuvo {

class Database;
class Session;

// The identifying part of the library profile (a row of `bib`) as the profile window edits it,
// and whether the library keeps its own patrons. The receipt flags and the version stamp of the
// row are set by other means and never written here.
struct LibraryProfile {
    struct Field {
        QString column;
        QString caption;
    };
    // The text columns, in the order the window shows them.
    static const std::vector<Field>& fields();
    static constexpr const char* cnpjColumn = "EmpresaCnpj";
    // The company number as typed, punctuation kept.
    static constexpr const char* cnpjMask = "99.999.999/9999-99;_";
    static constexpr const char* patronEditingColumn = "CadastroAluno";

    std::optional<int> cod_bib; // empty while the database has no profile row
    QHash<QString, QString> texts;
    QByteArray logo;
    // Students, teachers and enrolments are entered in this program, not fed by the school's.
    bool patronEditing = false;
};

// The first profile row; library 1 comes first when there are several.
LibraryProfile readLibraryProfile(Database& db);
// Updates the row read (or adds library 1 to a database without one).
void saveLibraryProfile(Database& db, LibraryProfile& profile);
// Brings the session's profile values (names, receipt footer, patron editing, the row the
// reports read) up to library 1 as just saved, so that every window works with it at once.
void takeSavedProfile(Session& session, const LibraryProfile& profile);

// The company number as the masked box shows it: an empty text when no digit was typed,
// otherwise the text with its dots, slash and hyphen.
QString cnpjToStore(const QString& maskedText);
// The message for a company number typed only in part; empty when it can be stored.
QString cnpjFailure(const QString& maskedText);

} // namespace nuvo
