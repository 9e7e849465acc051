#include "reports/engine/laid_out_report.h"

namespace nuvo::report {

QStringList LaidOutPage::texts() const {
    QStringList list;
    for (const PlacedElement& item : items)
        if (item.element.kind == ElementKind::Text)
            list << item.content;
    return list;
}

} // namespace nuvo::report
