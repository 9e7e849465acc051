/*
 * Short constructors for the report tests' elements. textElement sets position, size, source, text
 * and format on a default Element. label, field and expression differ only in the TextSource they
 * pass. total builds a field and adds the aggregate and the group it restarts on.
 */
#pragma once

#include "reports/engine/report.h"

#include <QBuffer>
#include <QImage>

namespace nuvo::test {

// Short ways for tests to write report elements.

// A small red picture, as an image element embeds it.
inline QByteArray pngPicture() {
    // The picture is encoded to PNG bytes in memory and is 4 by 3 pixels, not square.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline report::Element textElement(report::TextSource source, const QString& text, double x,
                                   double y, double width, double height = 5,
                                   const QString& format = {}) {
    report::Element e;
    e.source = source;
    e.text = text;
    e.x = x;
    e.y = y;
    e.width = width;
    e.height = height;
    e.format = format;
    return e;
}

inline report::Element label(const QString& text, double x, double y, double width,
                             double height = 5) {
    return textElement(report::TextSource::Static, text, x, y, width, height);
}

inline report::Element field(const QString& name, double x, double y, double width,
                             const QString& format = {}, double height = 5) {
    return textElement(report::TextSource::Field, name, x, y, width, height, format);
}

inline report::Element expression(const QString& text, double x, double y, double width,
                                  double height = 5) {
    return textElement(report::TextSource::Expression, text, x, y, width, height);
}

inline report::Element total(report::Aggregate aggregate, const QString& fieldName,
                             const QString& resetGroup, const QString& format, double x, double y,
                             double width) {
    // Uses field's default 5 mm height, with format passed through.
    report::Element e = field(fieldName, x, y, width, format);
    e.aggregate = aggregate;
    e.resetGroup = resetGroup;
    return e;
}

} // namespace nuvo::test
