/*
 * Finished layout helpers: listing a page's texts and shortening a one-page portrait roll to its
 * content.
 */
#include "reports/engine/laid_out_report.h"

namespace nuvo::report {

QStringList LaidOutPage::texts() const {
    QStringList list;
    for (const PlacedElement& item : items)
        if (item.element.kind == ElementKind::Text)
            list << item.content;
    return list;
}

LaidOutReport LaidOutReport::endingAtContent() const {
    LaidOutReport fitted = *this;
    // Only a single portrait page is shortened.
    if (pages.size() != 1 || page.orientation != Orientation::Portrait)
        return fitted;
    double bottom = page.margins.top;
    for (const PlacedElement& item : pages.first().items)
        bottom = qMax(bottom, item.rect.bottom());
    // E.g. content ending at 120 with a bottom margin of 5 gives 125, never more than the paper.
    fitted.page.paperHeight = qMin(page.paperHeight, bottom + page.margins.bottom);
    return fitted;
}

} // namespace nuvo::report
