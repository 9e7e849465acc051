#pragma once

#include "patrons/windows/person_dialog.h"

#include <optional>

namespace nuvo {

// "Funcionários:": one staff member, a new one or one read for editing. Its boxes take text as
// typed.
class StaffDialog : public PersonDialog {
    Q_OBJECT
public:
    // `cod_func` none adds a staff member.
    StaffDialog(Session& session, std::optional<int> cod_func, QWidget* parent = nullptr);

    CityChooser* cities() const { return m_cities; }
    // The code of the staff member stored; none before a store.
    std::optional<int> storedMember() const { return m_storedCode; }

protected:
    bool store() override;

private:
    CityChooser* m_cities;
    std::optional<PatronValues> m_stored;
    std::optional<int> m_storedCode;
};

} // namespace nuvo
