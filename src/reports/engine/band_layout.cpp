#include "reports/engine/band_layout.h"

#include "reports/engine/barcode.h"
#include "reports/engine/display_format.h"
#include "reports/engine/layout.h"
#include "reports/engine/qr_code.h"
#include "reports/engine/run_scope.h"
#include "reports/engine/text_block.h"

#include <algorithm>

namespace nuvo::report {

namespace {

// Tolerance when deciding whether an element lies below a growing one.
constexpr double touching = 0.01;
constexpr double endlessPage = 1e6; // millimetres

PlacedElement resolve(const Element& element, const RunScope& scope) {
    PlacedElement placed{
        element, QRectF(element.x, element.y, element.width, element.height), {}, {}};
    switch (element.kind) {
    case ElementKind::Text:
        placed.content = formatValue(scope.value(element), element.format, scope.locale());
        break;
    // Symbols are encoded here once so that a payload they cannot hold stops the run with its
    // reason instead of failing while pages are drawn.
    case ElementKind::QrCode:
        placed.content = formatValue(scope.value(element), element.format, scope.locale());
        if (!placed.content.isEmpty())
            QrMatrix::encode(placed.content.toUtf8());
        break;
    case ElementKind::Barcode:
        placed.content = formatValue(scope.value(element), element.format, scope.locale());
        if (!placed.content.isEmpty())
            BarcodeBars::encode(element.barcode, placed.content);
        break;
    case ElementKind::RichText:
        placed.content = scope.value(element).toString();
        break;
    case ElementKind::Image:
        placed.data = element.source == TextSource::Static ? element.imageData
                                                           : scope.value(element).toByteArray();
        break;
    case ElementKind::Line:
    case ElementKind::Rectangle:
    case ElementKind::SubReport:
        break;
    }
    return placed;
}

// The sub-report laid out on one endless page as wide as its element, its origin the element's
// top-left corner. Its page footer has no page to stand at the bottom of and is left out.
QList<PlacedElement> layoutSubreport(const Element& element, const RunScope& scope) {
    if (!element.subreport)
        return {};
    Report inner = *element.subreport.get();
    const PageSetup nested = inner.page;
    inner.page = PageSetup();
    inner.page.paperWidth = element.width;
    inner.page.paperHeight = endlessPage;
    inner.page.margins = {0, 0, 0, 0};
    inner.page.columns = nested.columns;
    inner.page.columnWidth = nested.columnWidth;
    inner.page.columnSpacing = nested.columnSpacing;
    inner.page.columnOrder = nested.columnOrder;
    inner.pageFooter = Band();
    return layoutReport(inner, scope.data().over(element.text), scope.options())
        .pages.value(0)
        .items;
}

// Drawn shapes a page break may cut in two: each part is still the same shape.
bool divisible(const PlacedElement& item) {
    const Element& e = item.element;
    switch (e.kind) {
    case ElementKind::Rectangle:
    case ElementKind::SubReport:
        return true;
    case ElementKind::Line:
        return e.width <= 0 || e.height <= 0; // a slanting rule would change its slope
    default:
        return false;
    }
}

bool crosses(const PlacedElement& item, double at) {
    return item.rect.top() < at - touching && item.rect.bottom() > at + touching;
}

} // namespace

bool bandPrints(const Band& band, const RunScope& scope) {
    return !band.isEmpty() && band.visible && scope.holds(band.visibleWhen);
}

BuiltBand buildBand(const Band& band, const RunScope& scope) {
    struct Item {
        PlacedElement placed;
        bool grows = false;
        double grow = 0;
        double shift = 0;
        QList<PlacedElement> inner; // a sub-report's, relative to the element
    };
    QList<Item> items;
    for (const Element& element : band.elements) {
        if (!element.visible || !scope.holds(element.visibleWhen))
            continue;
        Item item{resolve(element, scope)};
        const bool textual =
            element.kind == ElementKind::Text || element.kind == ElementKind::RichText;
        if (element.stretch && textual) {
            item.grows = true;
            const double needed = textHeight(element, item.placed.content, element.width);
            item.grow = qMax(0.0, needed - element.height);
        } else if (element.kind == ElementKind::SubReport) {
            item.grows = true;
            item.inner = layoutSubreport(element, scope);
            double used = 0;
            for (const PlacedElement& placed : item.inner)
                used = qMax(used, placed.rect.bottom());
            item.grow = qMax(0.0, used - element.height);
        }
        items << item;
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.placed.element.y < b.placed.element.y;
    });

    BuiltBand built;
    built.height = band.height;
    for (qsizetype i = 0; i < items.size(); ++i) {
        Item& item = items[i];
        const Element& e = item.placed.element;
        for (qsizetype j = 0; j < i; ++j) {
            const Item& above = items[j];
            const Element& a = above.placed.element;
            if (above.grows && a.y + a.height <= e.y + touching)
                item.shift = qMax(item.shift, above.shift + above.grow);
        }
        if (item.shift > 0 || item.grow > 0) {
            const double gapBelow = qMax(0.0, band.height - (e.y + e.height));
            built.height = qMax(built.height, e.y + item.shift + e.height + item.grow + gapBelow);
        }
    }
    for (Item& item : items) {
        QRectF& rect = item.placed.rect;
        rect.translate(0, item.shift);
        rect.setHeight(rect.height() + item.grow);
        if (item.placed.element.toBandBottom)
            rect.setBottom(qMax(rect.bottom(), built.height));
        built.items << item.placed;
        for (PlacedElement inner : item.inner) {
            inner.rect.translate(rect.topLeft());
            built.items << inner;
        }
    }
    return built;
}

BandParts splitBand(const BuiltBand& band, double at) {
    BandParts parts;
    parts.head.height = at;
    parts.rest.height = qMax(0.0, band.height - at);
    for (const PlacedElement& item : band.items) {
        if (item.rect.bottom() <= at + touching || (crosses(item, at) && !divisible(item))) {
            parts.head.items << item;
        } else if (item.rect.top() >= at - touching) {
            PlacedElement moved = item;
            moved.rect.translate(0, -at);
            parts.rest.items << moved;
        } else {
            PlacedElement above = item;
            above.rect.setBottom(at);
            parts.head.items << above;
            PlacedElement below = item;
            below.rect.setTop(0);
            below.rect.setBottom(item.rect.bottom() - at);
            parts.rest.items << below;
        }
    }
    return parts;
}

std::optional<double> cleanCut(const BuiltBand& band, double room) {
    // Right above an element, or at the room's end itself.
    QList<double> places{room};
    for (const PlacedElement& item : band.items)
        if (item.rect.top() > touching && item.rect.top() < room)
            places << item.rect.top();
    std::sort(places.begin(), places.end(), std::greater<>());
    // Shapes that would go whole to the next page (a table's cell) are better not cut either;
    // those taller than the room (a frame round a long table) are cut where the rest allows.
    for (const bool sparingShapes : {true, false}) {
        for (const double at : places) {
            if (at <= touching)
                break;
            const bool clean = std::none_of(
                band.items.cbegin(), band.items.cend(), [&](const PlacedElement& item) {
                    return crosses(item, at) &&
                           (!divisible(item) || (sparingShapes && item.rect.height() <= room));
                });
            if (clean)
                return at;
        }
    }
    return std::nullopt;
}

} // namespace nuvo::report
