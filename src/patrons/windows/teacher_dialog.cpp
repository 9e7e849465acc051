/*
 * Edits one teacher. The constructor lays out a read-only code box, upper-case address boxes, a
 * city chooser, four phone boxes, e-mail, UF, CEP and an "Ativo" check box. When a code is given,
 * it reads that teacher and fills the form. store asks patronEditingAllowed before anything else,
 * then saves the values together with the row read at opening, and keeps the returned code as
 * storedTeacher.
 */
#include "patrons/windows/teacher_dialog.h"

#include "core/session.h"
#include "patrons/patron_editing.h"
#include "patrons/teachers.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace nuvo {

TeacherDialog::TeacherDialog(Session& session, std::optional<int> cod_prof, QWidget* parent)
    : PersonDialog(session, QStringLiteral("Professores:"),
                   QStringLiteral("Dados do Professor:    "), parent) {
    setObjectName(QStringLiteral("TeacherDialog"));
    addBox(QStringLiteral("cod_prof"), QStringLiteral("Código:"))->setReadOnly(true);
    addBox(QStringLiteral("nome"), QStringLiteral("Nome:"), Letters::Upper);
    addBox(QStringLiteral("endereco"), QStringLiteral("Endereço:"), Letters::Upper);
    addBox(QStringLiteral("bairro"), QStringLiteral("Bairro:"), Letters::Upper);
    m_cities = addCityChooser(QStringLiteral("Cidade:"));
    // Builds the boxes fone1 to fone4, labelled "Fone 01:" to "Fone 04:".
    for (int i = 1; i <= 4; ++i)
        addBox(QStringLiteral("fone%1").arg(i), QStringLiteral("Fone 0%1:").arg(i));
    addEmailBox(QStringLiteral("email"), QStringLiteral("E-Mail:"));
    addBox(QStringLiteral("complemento"), QStringLiteral("Compl.:"), Letters::Upper);
    addBox(QStringLiteral("estado"), QStringLiteral("UF:"), Letters::Upper);
    // The CEP box takes at most 8 characters.
    addBox(QStringLiteral("cep"), QStringLiteral("CEP:"), Letters::Upper, 8);
    // The box starts checked for a new teacher. When editing, setValues sets it from the stored
    // situacao.
    addCheckBox(QStringLiteral("situacao"), QStringLiteral("Ativo "))->setChecked(true);

    if (cod_prof) {
        m_stored = Teachers(session).read(*cod_prof);
        if (m_stored)
            setValues(*m_stored);
    }
    startOnName();
}

bool TeacherDialog::store() {
    if (!patronEditingAllowed(m_session))
        return false;
    const std::optional<int> code = Teachers(m_session).save(values(), m_stored);
    // A refused save puts focus on the name box and keeps the dialog open.
    if (!code) {
        box(QStringLiteral("nome"))->setFocus();
        return false;
    }
    m_storedCode = code;
    return true;
}

} // namespace nuvo
