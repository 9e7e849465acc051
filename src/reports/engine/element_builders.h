#pragma once

#include "reports/engine/report.h"

namespace nuvo::report {

// A static text element in a font, at a place of its band (millimetres).
Element textElement(const QString& text, const FontSpec& font, double x, double y, double width,
                    double height);

// The element under a name the code finds it by before a run.
Element named(Element element, const QString& name);

} // namespace nuvo::report
