#pragma once

#include "patrons/windows/person_dialog.h"

#include <QByteArray>
#include <optional>

class QLabel;

namespace nuvo {

// ":: Cadastro de Alunos:": one student, a new one (its code typed here) or one read for editing.
// "Confirmar" is enabled only where the library lets the desk edit students.
class StudentDialog : public PersonDialog {
    Q_OBJECT
public:
    // `cod_alu` none adds a student.
    StudentDialog(Session& session, std::optional<int> cod_alu, QWidget* parent = nullptr);

    // "Carregar Imagem": the photo from a JPEG file the operator picks.
    void loadPhoto();
    const QByteArray& photo() const { return m_photo; }
    // The code of the student stored; none before a store.
    std::optional<int> storedStudent() const { return m_storedCode; }

protected:
    bool store() override;

private:
    void showPhoto();

    std::optional<PatronValues> m_stored;
    QByteArray m_photo;
    QLabel* m_picture;
    std::optional<int> m_storedCode;
};

} // namespace nuvo
