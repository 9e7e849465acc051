/*
 * Reads and writes the listing window's three remembered values in the workstation's
 * relatorio_abnt section, with defaults for a workstation that has none stored yet.
 */
#include "reports/listing/listing_settings.h"

namespace nuvo::report {

namespace {
const QString section = QStringLiteral("relatorio_abnt");
}

ListingSettings ListingSettings::load(const WorkstationSettings& ini) {
    // The braces follow the struct's field order: area, then titulo1 into heading1 and titulo2
    // into heading2.
    return {ini.iniValue(section, QStringLiteral("area"), QStringLiteral("372.811.134.%")),
            ini.iniValue(section, QStringLiteral("titulo1"),
                         QStringLiteral("ACERVO TOTAL DA BIBLIOTECA")),
            ini.iniValue(section, QStringLiteral("titulo2"),
                         QStringLiteral("ENSINO FUNDAMENTAL - LÍNGUA PORTUGUESA"))};
}

void ListingSettings::save(const WorkstationSettings& ini) const {
    ini.setIniValue(section, QStringLiteral("area"), area);
    ini.setIniValue(section, QStringLiteral("titulo1"), heading1);
    ini.setIniValue(section, QStringLiteral("titulo2"), heading2);
}

} // namespace nuvo::report
