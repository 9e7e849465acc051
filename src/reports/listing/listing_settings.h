#pragma once

#include "core/workstation_settings.h"

#include <QString>

namespace nuvo::report {

// What the collection listing's window remembers on this workstation (section
// `relatorio_abnt`): the classification pattern and the two heading lines.
struct ListingSettings {
    QString area;
    QString heading1;
    QString heading2;

    static ListingSettings load(const WorkstationSettings& ini);
    void save(const WorkstationSettings& ini) const;
};

} // namespace nuvo::report
