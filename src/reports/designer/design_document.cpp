/*
 * Keeps the report being designed and sends every edit through change(). change() edits a copy,
 * compares it with the current report, and pushes a ReportChange that holds both whole reports
 * onto the undo stack. QUndoStack::push calls redo at once, so the new report is installed by
 * replaceReport, which emits changed(); undo installs the earlier copy the same way. Band and
 * element references are resolved against the copy inside each edit. An edit that names a missing
 * band or element therefore leaves the copy equal, and nothing is pushed. Moves may carry a merge
 * key so that consecutive nudges of the same selection fold into one command.
 */
#include "reports/designer/design_document.h"

#include "reports/designer/field_values.h"

#include <QUndoCommand>
#include <algorithm>

namespace nuvo::report {

// One change: the report before and after it. Reports are small and share their lists until
// written, so keeping whole copies costs little and makes every change undo exactly.
class ReportChange : public QUndoCommand {
public:
    ReportChange(DesignDocument& document, const QString& text, Report before, Report after,
                 const QString& mergeKey)
        : QUndoCommand(text), m_document(document), m_before(std::move(before)),
          m_after(std::move(after)), m_mergeKey(mergeKey) {}

    void undo() override { m_document.replaceReport(m_before); }
    void redo() override { m_document.replaceReport(m_after); }
    // QUndoStack tries mergeWith only between consecutive commands that share an id other than -1.
    // All mergeable changes use id 1, and mergeWith then compares their keys.
    int id() const override { return m_mergeKey.isEmpty() ? -1 : 1; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const ReportChange*>(other);
        // A different selection gives a different key, so its command stays separate.
        if (next->m_mergeKey != m_mergeKey)
            return false;
        // The merged command keeps its own before and takes the newer after, so one undo returns
        // to the state before the first nudge.
        m_after = next->m_after;
        return true;
    }

private:
    DesignDocument& m_document;
    Report m_before;
    Report m_after;
    QString m_mergeKey;
};

namespace {

// Each reference adds kind/group/index in the order given. Element 3 of the detail band gives
// "move:3/-1/3", and the same elements listed in another order give a different key.
QString mergeKeyOf(const QList<ElementRef>& refs) {
    QString key = QStringLiteral("move");
    for (const ElementRef& ref : refs)
        key +=
            QStringLiteral(":%1/%2/%3").arg(int(ref.band.kind)).arg(ref.band.group).arg(ref.index);
    return key;
}

Element* elementIn(Report& report, ElementRef ref) {
    Band* band = bandOf(report, ref.band);
    if (!band || ref.index < 0 || ref.index >= band->elements.size())
        return nullptr;
    return &band->elements[ref.index];
}

} // namespace

DesignDocument::DesignDocument(Report report, QObject* parent)
    : QObject(parent), m_report(std::move(report)) {}

void DesignDocument::setGrid(const GridSettings& grid) {
    m_grid = grid;
    emit changed();
}

void DesignDocument::change(const QString& text, const std::function<void(Report&)>& edit,
                            const QString& mergeKey) {
    Report after = m_report;
    edit(after);
    // An edit that changes nothing, such as setting the current value or naming a missing target,
    // pushes no command and leaves the clean state untouched.
    if (after == m_report)
        return;
    // push calls redo at once, which assigns the new report and emits changed().
    m_undo.push(new ReportChange(*this, text, m_report, std::move(after), mergeKey));
}

void DesignDocument::replaceReport(const Report& report) {
    m_report = report;
    emit changed();
}

void DesignDocument::setPageSetup(const PageSetup& page) {
    change(QStringLiteral("Configurar Página"), [&](Report& r) { r.page = page; });
}

void DesignDocument::setDataViews(const QList<DataQuery>& queries, const QString& script) {
    change(QStringLiteral("Dados"), [&](Report& r) {
        r.queries = queries;
        r.script = script;
    });
}

int DesignDocument::addGroup(const Group& group) {
    change(QStringLiteral("Adicionar grupo"), [&](Report& r) { r.groups << group; });
    // This is read after the push, when redo has already appended the group, so it is the new last
    // index.
    return int(m_report.groups.size()) - 1;
}

void DesignDocument::removeGroup(int index) {
    // Indexes outside the group list return before the report is copied.
    if (index < 0 || index >= m_report.groups.size())
        return;
    change(QStringLiteral("Excluir grupo"), [&](Report& r) { r.groups.removeAt(index); });
}

void DesignDocument::setGroupField(int index, const ReportField<Group>& field,
                                   const QVariant& value) {
    if (index < 0 || index >= m_report.groups.size())
        return;
    // The command is named after the field's label.
    change(QString::fromUtf8(field.label),
           [&](Report& r) { setFieldValue(r.groups[index], field.member, value); });
}

void DesignDocument::setBandHeight(BandRef ref, double height) {
    change(QStringLiteral("Altura da banda"), [&](Report& r) {
        if (Band* band = bandOf(r, ref))
            band->height = qMax(0.0, height);
    });
}

void DesignDocument::setBandField(BandRef ref, const ReportField<Band>& field,
                                  const QVariant& value) {
    change(QString::fromUtf8(field.label), [&](Report& r) {
        if (Band* band = bandOf(r, ref))
            setFieldValue(*band, field.member, value);
    });
}

const Element* DesignDocument::element(ElementRef ref) const {
    const Band* band = bandOf(m_report, ref.band);
    if (!band || ref.index < 0 || ref.index >= band->elements.size())
        return nullptr;
    return &band->elements[ref.index];
}

ElementRef DesignDocument::addElement(BandRef ref, const Element& element) {
    const Band* target = band(ref);
    // The band is checked on the current report, which the copy equals, so bandOf inside the edit
    // cannot return null. A missing band returns a default ElementRef with index -1.
    if (!target)
        return {};
    // The index is taken before the push: a band with 4 elements gets the new one at index 4.
    const ElementRef added{ref, int(target->elements.size())};
    change(QStringLiteral("Inserir elemento"),
           [&](Report& r) { bandOf(r, ref)->elements << element; });
    return added;
}

void DesignDocument::removeElements(const QList<ElementRef>& refs) {
    QList<ElementRef> ordered;
    // References to missing elements and repeated references are dropped, so each element is
    // removed exactly once.
    for (const ElementRef& ref : refs)
        if (element(ref) && !ordered.contains(ref))
            ordered << ref;
    // From the end of each band, so the indexes still to remove stay valid.
    std::sort(ordered.begin(), ordered.end(),
              [](const ElementRef& a, const ElementRef& b) { return a.index > b.index; });
    // Every remaining reference was found in the current report, so bandOf on the equal copy is
    // not null. The sort compares only indexes, which is enough because it puts the references of
    // each band in descending order.
    change(QStringLiteral("Excluir"), [&](Report& r) {
        for (const ElementRef& ref : ordered)
            bandOf(r, ref.band)->elements.removeAt(ref.index);
    });
}

void DesignDocument::moveElements(const QList<ElementRef>& refs, double dx, double dy, bool merge) {
    change(
        QStringLiteral("Mover"),
        [&](Report& r) {
            for (const ElementRef& ref : refs)
                if (Element* e = elementIn(r, ref)) {
                    // Each axis is clamped separately: an element at x 2 moved by dx -5 ends at 0,
                    // not -3.
                    e->x = qMax(0.0, e->x + dx);
                    e->y = qMax(0.0, e->y + dy);
                }
        },
        merge ? mergeKeyOf(refs) : QString());
}

void DesignDocument::setElementGeometry(ElementRef ref, const QRectF& mm) {
    change(QStringLiteral("Posição e tamanho"), [&](Report& r) {
        if (Element* e = elementIn(r, ref)) {
            // Negative positions and sizes are clamped to 0.
            e->x = qMax(0.0, mm.x());
            e->y = qMax(0.0, mm.y());
            e->width = qMax(0.0, mm.width());
            e->height = qMax(0.0, mm.height());
        }
    });
}

void DesignDocument::setElementField(ElementRef ref, const ElementField& field,
                                     const QVariant& value) {
    change(QString::fromUtf8(field.label), [&](Report& r) {
        if (Element* e = elementIn(r, ref))
            setFieldValue(*e, field.member, value);
    });
}

void DesignDocument::setElementFontField(ElementRef ref, const ReportField<FontSpec>& field,
                                         const QVariant& value) {
    change(QString::fromUtf8(field.label), [&](Report& r) {
        if (Element* e = elementIn(r, ref))
            setFieldValue(e->font, field.member, value);
    });
}

void DesignDocument::setSubreport(ElementRef ref, const Report& subreport) {
    change(QStringLiteral("Sub-relatório"), [&](Report& r) {
        if (Element* e = elementIn(r, ref))
            e->subreport = NestedReport(subreport);
    });
}

void DesignDocument::align(const QList<ElementRef>& refs, Alignment alignment) {
    QList<QRectF> rects;
    QList<ElementRef> present;
    for (const ElementRef& ref : refs)
        if (const Element* e = element(ref)) {
            rects << QRectF(e->x, e->y, e->width, e->height);
            present << ref;
        }
    // With fewer than two existing elements, nothing is aligned and no command is pushed.
    if (present.size() < 2)
        return;
    // The results come back in the same order as present, so result[i] belongs to present[i].
    const QList<QRectF> result = aligned(rects, alignment);
    change(QStringLiteral("Alinhar"), [&](Report& r) {
        for (qsizetype i = 0; i < present.size(); ++i) {
            // There is no null check: present holds only references found in the current report,
            // and the copy starts equal to it.
            Element* e = elementIn(r, present[i]);
            e->x = qMax(0.0, result[i].x());
            e->y = qMax(0.0, result[i].y());
            // Width and height are taken as computed, without the clamping applied to x and y.
            e->width = result[i].width();
            e->height = result[i].height();
        }
    });
}

} // namespace nuvo::report
