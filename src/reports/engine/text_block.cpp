/*
 * Lays out element text at one fixed resolution so that measuring and drawing agree on every
 * output device. textDocument builds a QTextDocument from an element's font, alignment, wrap mode
 * and content. textHeight measures that document, and drawTextBlock places it vertically in a
 * rectangle, clips it and paints it. Millimetres become layout units through unitsPerMm, in which
 * the given painter must already work.
 */
#include "reports/engine/text_block.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextOption>

namespace nuvo::report {

namespace {

Qt::Alignment horizontal(HAlign align) {
    switch (align) {
    case HAlign::Center:
        return Qt::AlignHCenter;
    case HAlign::Right:
        return Qt::AlignRight;
    case HAlign::Justify:
        return Qt::AlignJustify;
    case HAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

QString plainText(QString text) {
    // CRLF is replaced first, so "a\r\nb" gets one line break, not two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

QPaintDevice* layoutDevice() {
    // A function-local static, built once on first use.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        // 100 units per millimetre is 100000 dots per metre, so one pixel of the image is one
        // layout unit.
        const int dotsPerMetre = int(unitsPerMm * 1000);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return &device;
}

std::unique_ptr<QTextDocument> textDocument(const Element& element, const QString& content,
                                            double widthMm) {
    auto doc = std::make_unique<QTextDocument>();
    doc->documentLayout()->setPaintDevice(layoutDevice());
    doc->setDocumentMargin(0);
    doc->setDefaultFont(element.font.toFont());
    QTextOption option;
    option.setAlignment(horizontal(element.align));
    // Rich text always wraps; plain text wraps only when wordWrap is set.
    option.setWrapMode(element.wordWrap || element.kind == ElementKind::RichText
                           ? QTextOption::WrapAtWordBoundaryOrAnywhere
                           : QTextOption::NoWrap);
    doc->setDefaultTextOption(option);
    if (element.kind == ElementKind::RichText)
        doc->setHtml(content);
    else
        doc->setPlainText(plainText(content));
    // A negative width is clamped to zero. For example, 50 mm becomes 5000 units.
    doc->setTextWidth(qMax(0.0, widthMm) * unitsPerMm);
    return doc;
}

double textHeight(const Element& element, const QString& content, double widthMm) {
    return textDocument(element, content, widthMm)->size().height() / unitsPerMm;
}

void drawTextBlock(QPainter& painter, const Element& element, const QString& content,
                   const QRectF& rectMm) {
    if (content.isEmpty())
        return;
    const auto doc = textDocument(element, content, rectMm.width());
    const QRectF rect(rectMm.topLeft() * unitsPerMm, rectMm.size() * unitsPerMm);
    const double used = doc->size().height();
    double top = rect.top();
    // For example, a box 1000 units high holding text that uses 400 units: Middle moves the top
    // down 300 units and Bottom moves it down 600.
    if (element.valign == VAlign::Middle)
        top += (rect.height() - used) / 2;
    else if (element.valign == VAlign::Bottom)
        top += rect.height() - used;

    // A box too low for one line still shows that line whole.
    const double firstLine = QFontMetricsF(element.font.toFont(), layoutDevice()).height();
    QRectF clip = rect;
    clip.setHeight(qMax(rect.height(), firstLine));
    // When the text is taller than the box and rises above it, the clip extends upward so the text
    // is not cut at the top.
    clip.setTop(qMin(clip.top(), top));

    painter.save();
    painter.setClipRect(clip, Qt::IntersectClip);
    painter.translate(rect.left(), top);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, element.color);
    // The context's clip is in document coordinates, so it moves by the same offset as the
    // painter.
    context.clip = clip.translated(-rect.left(), -top);
    doc->documentLayout()->draw(&painter, context);
    painter.restore();
}

} // namespace nuvo::report
