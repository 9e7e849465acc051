#include "reports/labels/label_calibration.h"

#include "core/workstation_settings.h"

#include <algorithm>
#include <cmath>

namespace nuvo {

namespace {

const QString section = QStringLiteral("etiquetas");
const QString keyX = QStringLiteral("deslocamento_x_mm");
const QString keyY = QStringLiteral("deslocamento_y_mm");

// A number as the file keeps it (a decimal point whatever the workstation's locale); a value
// someone mistyped in the file counts as no offset.
double readOffset(const WorkstationSettings& settings, const QString& key) {
    bool ok = false;
    const double value = settings.iniValue(section, key, QStringLiteral("0")).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0;
    return std::clamp(value, -LabelCalibration::limit, LabelCalibration::limit);
}

} // namespace

LabelCalibration LabelCalibration::read(const WorkstationSettings& settings) {
    return {readOffset(settings, keyX), readOffset(settings, keyY)};
}

void LabelCalibration::write(const WorkstationSettings& settings) const {
    settings.setIniValue(section, keyX, QString::number(x, 'f', 1));
    settings.setIniValue(section, keyY, QString::number(y, 'f', 1));
}

void LabelCalibration::apply(report::LaidOutReport& report) const {
    if (x == 0 && y == 0)
        return;
    for (report::LaidOutPage& page : report.pages)
        for (report::PlacedElement& item : page.items)
            item.rect.translate(x, y);
}

} // namespace nuvo
