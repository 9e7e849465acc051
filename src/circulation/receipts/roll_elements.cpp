/*
 * Builds the blank roll receipt and the text and rule elements that receipts are laid out with.
 * Each builder starts from a default report object, fills it field by field and returns it by
 * value.
 */
#include "circulation/receipts/roll_elements.h"

namespace nuvo::roll {

using namespace report;

Report receipt(const QString& name, double height) {
    Report r;
    r.name = name;
    r.page.paperWidth = width;
    r.page.paperHeight = height;
    r.page.margins = {4, 4, 0, 0};
    return r;
}

Element text(TextSource source, const QString& content, double x, double y, double width,
             double height, double points, bool bold, HAlign align) {
    Element e;
    e.source = source;
    e.text = content;
    e.x = x;
    e.y = y;
    e.width = width;
    e.height = height;
    // Every roll text uses this one face, so only the point size and the weight vary between
    // elements.
    e.font = FontSpec{QStringLiteral("Arial Narrow"), points, bold};
    e.align = align;
    return e;
}

Element rule(double x, double y, double width, PenStyle style) {
    Element e;
    e.kind = ElementKind::Line;
    e.x = x;
    e.y = y;
    e.width = width;
    e.lineStyle = style;
    return e;
}

} // namespace nuvo::roll
