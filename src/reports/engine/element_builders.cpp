/*
 * Builds report elements as values: one fills a new element's text, font, place and size, and the
 * other returns a copy given a name.
 */
#include "reports/engine/element_builders.h"

namespace nuvo::report {

Element textElement(const QString& text, const FontSpec& font, double x, double y, double width,
                    double height) {
    Element e;
    e.text = text;
    e.font = font;
    e.x = x;
    e.y = y;
    e.width = width;
    e.height = height;
    return e;
}

Element named(Element element, const QString& name) {
    element.name = name;
    return element;
}

} // namespace nuvo::report
