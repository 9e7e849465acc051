/*
 * Builds the staff-member form and stores it. The constructor lays out one box per staff column
 * and a city chooser, and when a code is given it reads that member and fills the boxes. The base
 * dialog's confirm calls store, which hands the boxes' values to the staff table together with the
 * row read at opening.
 */
#include "patrons/windows/staff_dialog.h"

#include "core/session.h"
#include "patrons/staff.h"

#include <QLineEdit>

namespace nuvo {

StaffDialog::StaffDialog(Session& session, std::optional<int> cod_func, QWidget* parent)
    : PersonDialog(session, QStringLiteral("Funcionários:"), QStringLiteral("Dados:    "), parent) {
    setObjectName(QStringLiteral("StaffDialog"));
    // The code box can't be typed in, in either mode; the code of a stored member is the one save
    // returns.
    addBox(QStringLiteral("cod_func"), QStringLiteral("Código:"))->setReadOnly(true);
    addBox(QStringLiteral("nome"), QStringLiteral("Nome:"));
    addBox(QStringLiteral("endereco"), QStringLiteral("Endereço:"));
    addBox(QStringLiteral("bairro"), QStringLiteral("Bairro:"));
    addBox(QStringLiteral("complemento"), QStringLiteral("Comp.:"));
    m_cities = addCityChooser(QStringLiteral("Cidade:"));
    addBox(QStringLiteral("estado"), QStringLiteral("Estado:"));
    addBox(QStringLiteral("cep"), QStringLiteral("CEP:"));
    addBox(QStringLiteral("fone1"), QStringLiteral("Fone 1:"));
    addBox(QStringLiteral("fone2"), QStringLiteral("Fone 2:"));
    addBox(QStringLiteral("email"), QStringLiteral("Email:"));
    addBox(QStringLiteral("funcao"), QStringLiteral("Função:"));
    if (cod_func) {
        // When no row comes back for the code, m_stored stays empty and the boxes stay blank, so
        // save is given no stored row.
        m_stored = Staff(session).read(*cod_func);
        if (m_stored)
            setValues(*m_stored);
    }
    startOnName();
}

bool StaffDialog::store() {
    // A refused save comes back as no code. Focus returns to the name box, and the false return
    // keeps the dialog open.
    const std::optional<int> code = Staff(m_session).save(values(), m_stored);
    if (!code) {
        box(QStringLiteral("nome"))->setFocus();
        return false;
    }
    m_storedCode = code;
    return true;
}

} // namespace nuvo
