/*
 * Loads, saves and checks the library's profile row in table bib. Reading and saving both walk
 * LibraryProfile::fields(), so the text columns read and written are the same set, plus the logo
 * and the patron-editing flag. cod_bib tells a save whether to update the row it read or to insert
 * library 1. After a save, takeSavedProfile copies the same values into the session, but only for
 * library 1. The CNPJ helpers turn the masked box's text into what is stored, or into an error
 * message.
 */
#include "shell/library_profile.h"

#include "common/text_routines.h"
#include "core/session.h"
#include "data/database.h"

namespace nuvo {

namespace {

// The digit count of a complete CNPJ; cnpjFailure accepts only this count or none at all.
constexpr int cnpjDigits = 14;

} // namespace

const std::vector<LibraryProfile::Field>& LibraryProfile::fields() {
    // Built once on the first call and returned by reference, so a caller may keep the reference.
    static const std::vector<Field> list = {
        {QStringLiteral("EmpresaNome"), QStringLiteral("Instituição:")},
        {QStringLiteral("EmpresaEndereco"), QStringLiteral("Endereço:")},
        {QStringLiteral("EmpresaCidade"), QStringLiteral("Cidade:")},
        {QStringLiteral("EmpresaUf"), QStringLiteral("UF:")},
        {QStringLiteral("EmpresaCnpj"), QStringLiteral("CNPJ:")},
        {QStringLiteral("Responsavel"), QStringLiteral("Responsável:")},
        {QStringLiteral("Biblioteca"), QStringLiteral("Nome da Biblioteca:")},
        {QStringLiteral("ReciboRodape"), QStringLiteral("Rodapé dos Recibos:")},
    };
    return list;
}

LibraryProfile readLibraryProfile(Database& db) {
    LibraryProfile profile;
    QSqlQuery q = db.exec(QStringLiteral("select * from BIB order by cod_bib"));
    // With no row the profile stays default: cod_bib empty, no texts, no logo and patron editing
    // off. Saving that profile then inserts library 1.
    if (!q.next())
        return profile;
    profile.cod_bib = q.value(QStringLiteral("cod_bib")).toInt();
    for (const LibraryProfile::Field& field : LibraryProfile::fields())
        profile.texts.insert(field.column, q.value(field.column).toString());
    profile.logo = q.value(QStringLiteral("Logotipo")).toByteArray();
    profile.patronEditing =
        q.value(QLatin1String(LibraryProfile::patronEditingColumn)).toInt() != 0;
    return profile;
}

void saveLibraryProfile(Database& db, LibraryProfile& profile) {
    QStringList columns;
    Params params;
    for (const LibraryProfile::Field& field : LibraryProfile::fields()) {
        columns << field.column;
        params.insert(field.column, profile.texts.value(field.column));
    }
    columns << QStringLiteral("Logotipo");
    // An empty logo is bound as a typed null byte array, so the column receives NULL.
    params.insert(QStringLiteral("Logotipo"), profile.logo.isEmpty()
                                                  ? QVariant(QMetaType(QMetaType::QByteArray))
                                                  : QVariant(profile.logo));
    columns << QLatin1String(LibraryProfile::patronEditingColumn);
    params.insert(QLatin1String(LibraryProfile::patronEditingColumn),
                  profile.patronEditing ? 1 : 0);
    // When no row was read, the insert below creates library 1 with this key.
    params.insert(QStringLiteral("cod_bib"), profile.cod_bib.value_or(1));

    if (profile.cod_bib) {
        QStringList assignments;
        for (const QString& column : columns)
            assignments << column + QStringLiteral("=:") + column;
        db.execute(QStringLiteral("update bib set %1 where cod_bib=:cod_bib")
                       .arg(assignments.join(QStringLiteral(", "))),
                   params);
        return;
    }
    // The second join, after the leading ":", gives the placeholder list ":EmpresaNome,
    // :EmpresaEndereco, …".
    db.execute(QStringLiteral("insert into bib (cod_bib, %1) values (:cod_bib, :%2)")
                   .arg(columns.join(QStringLiteral(", ")), columns.join(QStringLiteral(", :"))),
               params);
    // Marks the row as stored, so a second save updates it instead of inserting again.
    profile.cod_bib = 1;
}

void takeSavedProfile(Session& session, const LibraryProfile& profile) {
    // The rest of the program works with library 1 only.
    if (profile.cod_bib != 1)
        return;
    for (const LibraryProfile::Field& field : LibraryProfile::fields())
        session.library_profile.setValue(field.column, profile.texts.value(field.column));
    session.library_profile.setValue(QStringLiteral("Logotipo"), profile.logo);
    session.institution_name = profile.texts.value(QStringLiteral("EmpresaNome"));
    session.library_name = profile.texts.value(QStringLiteral("Biblioteca"));
    session.receipt_footer = profile.texts.value(QStringLiteral("ReciboRodape"));
    session.library_profile.setValue(QLatin1String(LibraryProfile::patronEditingColumn),
                                     profile.patronEditing ? 1 : 0);
    session.patron_editing = profile.patronEditing;
}

QString cnpjToStore(const QString& maskedText) {
    return DigitsOnly(maskedText).isEmpty() ? QString() : maskedText;
}

QString cnpjFailure(const QString& maskedText) {
    const qsizetype digits = DigitsOnly(maskedText).size();
    // An empty box passes, and cnpjToStore stores it as empty; "12.345.678/0001-__" has 12 digits
    // and gets the message.
    if (digits == 0 || digits == cnpjDigits)
        return {};
    return QStringLiteral("CNPJ incompleto!\rInforme os 14 dígitos.");
}

} // namespace nuvo
