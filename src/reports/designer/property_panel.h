#pragma once

#include "reports/designer/band_reference.h"

#include <QStringList>
#include <QWidget>
#include <optional>

class QFormLayout;
class QScrollArea;

namespace nuvo {
class Prompter;
}

namespace nuvo::report {

class DesignDocument;

// The settings of what is selected, as the report's field tables describe them: an element's
// (its kind's fields and its font's), a band's (and its group's), or, with nothing selected, the
// page's and its margins'. Numbers are millimetres (or points) with two decimals, choices are
// drop-downs; each edit is one undoable change of the document. Editors are named after the
// setting: "element.width", "font.size", "band.height", "group.key", "page.columns",
// "margins.top".
class PropertyPanel : public QWidget {
    Q_OBJECT
public:
    PropertyPanel(DesignDocument& document, Prompter& prompter, QWidget* parent = nullptr);

    void showElement(ElementRef ref);
    void showBand(BandRef ref);
    void showPage();
    // Offered for the content of data-field elements.
    void setFieldNames(const QStringList& fields);

signals:
    // The operator asked to design the report inside a sub-report element.
    void subreportRequested(ElementRef ref);

private:
    enum class Target { Page, Band, Element };

    void rebuildLater();
    void rebuild();
    void addElementRows(QFormLayout* form);
    void addBandRows(QFormLayout* form);
    void addPageRows(QFormLayout* form);

    DesignDocument& m_document;
    Prompter& m_prompter;
    QScrollArea* m_scroll = nullptr;
    Target m_target = Target::Page;
    ElementRef m_element;
    BandRef m_band;
    QStringList m_fields;
    bool m_rebuildQueued = false;
};

} // namespace nuvo::report
