#pragma once

#include "patrons/windows/person_dialog.h"

#include <optional>

namespace nuvo {

// "Professores:": one teacher, a new one or one read for editing. "Confirmar" is enabled only
// where the library lets the desk edit patrons.
class TeacherDialog : public PersonDialog {
    Q_OBJECT
public:
    // `cod_prof` none adds a teacher.
    TeacherDialog(Session& session, std::optional<int> cod_prof, QWidget* parent = nullptr);

    CityChooser* cities() const { return m_cities; }
    // The code of the teacher stored; none before a store.
    std::optional<int> storedTeacher() const { return m_storedCode; }

protected:
    bool store() override;

private:
    CityChooser* m_cities;
    std::optional<PatronValues> m_stored;
    std::optional<int> m_storedCode;
};

} // namespace nuvo
