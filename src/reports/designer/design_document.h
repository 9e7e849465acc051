#pragma once

#include "reports/designer/band_reference.h"
#include "reports/designer/design_geometry.h"
#include "reports/engine/report.h"
#include "reports/engine/report_fields.h"

#include <QObject>
#include <QUndoStack>
#include <QVariant>
#include <functional>

namespace nuvo::report {

// The report being designed. Every change goes through the undo stack as a command of its own,
// so the operator can take back any of them; report() is what gets saved.
class DesignDocument : public QObject {
    Q_OBJECT
public:
    explicit DesignDocument(Report report = {}, QObject* parent = nullptr);

    const Report& report() const { return m_report; }
    QUndoStack& undoStack() { return m_undo; }
    // Changed since it was opened or last saved.
    bool isModified() const { return !m_undo.isClean(); }
    void markSaved() { m_undo.setClean(); }

    // The grid is the designer's, not the report's: changing it is not undone.
    const GridSettings& grid() const { return m_grid; }
    void setGrid(const GridSettings& grid);
    double snapped(double mm) const { return snapToGrid(mm, m_grid); }

    void setPageSetup(const PageSetup& page);
    void setDataViews(const QList<DataQuery>& queries, const QString& script);

    // Groups are added innermost; returns the new group's index.
    int addGroup(const Group& group);
    void removeGroup(int index);
    void setGroupField(int index, const ReportField<Group>& field, const QVariant& value);

    const Band* band(BandRef ref) const { return bandOf(m_report, ref); }
    void setBandHeight(BandRef ref, double height);
    void setBandField(BandRef ref, const ReportField<Band>& field, const QVariant& value);

    const Element* element(ElementRef ref) const;
    // Returns where the element landed: the end of the band's list.
    ElementRef addElement(BandRef band, const Element& element);
    void removeElements(const QList<ElementRef>& refs);
    // Moves by an offset in millimetres; elements do not leave their band's top or left edge.
    // Successive moves of the same elements with `merge` undo as one (keyboard nudges).
    void moveElements(const QList<ElementRef>& refs, double dx, double dy, bool merge = false);
    void setElementGeometry(ElementRef ref, const QRectF& mm);
    void setElementField(ElementRef ref, const ElementField& field, const QVariant& value);
    void setElementFontField(ElementRef ref, const ReportField<FontSpec>& field,
                             const QVariant& value);
    // The report a sub-report element lays out over its data source.
    void setSubreport(ElementRef ref, const Report& subreport);
    // Lines the elements up with the first of them.
    void align(const QList<ElementRef>& refs, Alignment alignment);

signals:
    // After every change, undo and redo.
    void changed();

private:
    friend class ReportChange;

    // Applies the edit to a copy of the report and pushes it as one command named `text`;
    // nothing is pushed when the edit leaves the report as it was.
    void change(const QString& text, const std::function<void(Report&)>& edit,
                const QString& mergeKey = {});
    void replaceReport(const Report& report);

    Report m_report;
    QUndoStack m_undo;
    GridSettings m_grid;
};

} // namespace nuvo::report
