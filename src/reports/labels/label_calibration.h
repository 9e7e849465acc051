#pragma once

#include "reports/engine/laid_out_report.h"

namespace nuvo {

class WorkstationSettings;

// How far this workstation's printer puts the labels from where the model places them, in
// millimetres (right and down are positive). Each printer feeds sheets a little differently, so
// the offset is kept per workstation, in section "etiquetas" of its settings file, and every
// sheet printed there is moved by it.
struct LabelCalibration {
    double x = 0;
    double y = 0;

    // Beyond this the offset is a wrong number rather than a printer's shift.
    static constexpr double limit = 20;

    static LabelCalibration read(const WorkstationSettings& settings);
    void write(const WorkstationSettings& settings) const;

    // Moves every element of every page by the offset.
    void apply(report::LaidOutReport& report) const;

    bool operator==(const LabelCalibration&) const = default;
};

} // namespace nuvo
