/*
 * Provides the designer's toolbox: the tools in palette order, their captions, a default element
 * for each tool, and designPlacement, which turns an element into a PlacedElement for drawing at
 * design time. Where real content exists only when the report runs, designPlacement draws text
 * instead. This covers field names in brackets, images from fields or expressions, barcodes whose
 * content does not encode, and sub-reports.
 */
#include "reports/designer/design_elements.h"

#include "reports/engine/barcode.h"
#include "reports/engine/report_error.h"

namespace nuvo::report {

QList<DesignTool> designTools() {
    return {DesignTool::Text,      DesignTool::DataField, DesignTool::Expression,
            DesignTool::RichText,  DesignTool::Image,     DesignTool::Line,
            DesignTool::Rectangle, DesignTool::QrCode,    DesignTool::Barcode,
            DesignTool::SubReport};
}

QString toolCaption(DesignTool tool) {
    switch (tool) {
    case DesignTool::Text:
        return QStringLiteral("Texto");
    case DesignTool::DataField:
        return QStringLiteral("Campo de Dados");
    case DesignTool::Expression:
        return QStringLiteral("Expressão");
    case DesignTool::RichText:
        return QStringLiteral("Texto Formatado");
    case DesignTool::Image:
        return QStringLiteral("Imagem");
    case DesignTool::Line:
        return QStringLiteral("Linha");
    case DesignTool::Rectangle:
        return QStringLiteral("Retângulo");
    case DesignTool::QrCode:
        return QStringLiteral("QR Code");
    case DesignTool::Barcode:
        return QStringLiteral("Código de Barras");
    case DesignTool::SubReport:
        return QStringLiteral("Sub-relatório");
    }
    // Reached only for a value outside the enum; the caption is then empty.
    return {};
}

Element newElement(DesignTool tool, double x, double y, const QString& field) {
    Element e;
    e.x = x;
    e.y = y;
    // Sizes are in the same millimetres as the document's geometry. Each case below overrides the
    // 40 by 5 default where its kind needs another size.
    e.width = 40;
    e.height = 5;
    switch (tool) {
    case DesignTool::Text:
        e.text = QStringLiteral("Texto");
        break;
    case DesignTool::DataField:
        e.source = TextSource::Field;
        // The field's name is kept in text, and designPlacement shows it in brackets.
        e.text = field;
        break;
    case DesignTool::Expression:
        e.source = TextSource::Expression;
        e.text = QStringLiteral("[Page]");
        break;
    case DesignTool::RichText:
        e.kind = ElementKind::RichText;
        e.text = QStringLiteral("<b>Texto</b>");
        e.width = 60;
        e.height = 10;
        break;
    case DesignTool::Image:
        e.kind = ElementKind::Image;
        e.width = 30;
        e.height = 30;
        e.fit = ImageFit::Proportional;
        break;
    case DesignTool::Line:
        e.kind = ElementKind::Line;
        e.width = 50;
        e.height = 0;
        break;
    case DesignTool::Rectangle:
        e.kind = ElementKind::Rectangle;
        e.height = 20;
        break;
    case DesignTool::QrCode:
        e.kind = ElementKind::QrCode;
        e.text = QStringLiteral("Nuvo");
        e.width = 20;
        e.height = 20;
        break;
    case DesignTool::Barcode:
        e.kind = ElementKind::Barcode;
        e.text = QStringLiteral("123456");
        e.width = 50;
        e.height = 12;
        break;
    case DesignTool::SubReport:
        e.kind = ElementKind::SubReport;
        e.width = 100;
        e.height = 20;
        e.frame = true;
        break;
    }
    return e;
}

PlacedElement designPlacement(const Element& element) {
    // The element is drawn at the origin of its own rectangle, sized as the element. Content and
    // data are filled in below.
    PlacedElement placed{element, QRectF(0, 0, element.width, element.height), {}, {}};
    switch (element.source) {
    case TextSource::Static:
        placed.content = element.text;
        break;
    case TextSource::Field:
        // A field "Nome" shows as "[Nome]".
        placed.content = QLatin1Char('[') + element.text + QLatin1Char(']');
        break;
    case TextSource::Expression:
        placed.content = element.text;
        break;
    }
    switch (element.kind) {
    case ElementKind::Image:
        // Only a static image has stored bytes to draw. Any other source is drawn as text, showing
        // its field name or expression.
        if (element.source == TextSource::Static)
            placed.data = element.imageData;
        else
            placed.element.kind = ElementKind::Text; // no picture until it runs: its name
        break;
    case ElementKind::Barcode:
        // A field's name in brackets is no Code 39 text: the name shows instead of bars.
        try {
            // Encoding only tests whether the content is valid for the barcode, and the result is
            // discarded. Empty content skips the test and keeps the Barcode kind.
            if (!placed.content.isEmpty())
                BarcodeBars::encode(element.barcode, placed.content);
        } catch (const ReportError&) {
            placed.element.kind = ElementKind::Text;
        }
        break;
    case ElementKind::SubReport:
        // A sub-report is drawn as framed text: "Sub-relatório: " followed by the element's text.
        placed.element.kind = ElementKind::Text;
        placed.element.frame = true;
        placed.content = QStringLiteral("Sub-relatório: ") + element.text;
        break;
    case ElementKind::Text:
    case ElementKind::RichText:
    case ElementKind::Line:
    case ElementKind::Rectangle:
    case ElementKind::QrCode:
        break;
    }
    return placed;
}

} // namespace nuvo::report
