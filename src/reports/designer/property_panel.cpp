/*
 * Builds the property panel that edits what the designer shows: one element, one band with its
 * group, or the page. Each rebuild makes a new form from the report field tables. It picks an
 * editor widget by the type of each setting and connects the editor to a commit callback that
 * writes through the DesignDocument. The document signals every change, and each signal queues one
 * rebuild, so the form is rebuilt from the stored values after each commit. Fonts and margins
 * become one row per part, and a sub-report setting becomes a button that asks the window for a
 * nested designer.
 */
#include "reports/designer/property_panel.h"

#include "core/prompter.h"
#include "reports/designer/design_document.h"
#include "reports/designer/field_values.h"
#include "ui/image_file.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <type_traits>
#include <variant>

namespace nuvo::report {

namespace {

using Commit = std::function<void(const QVariant&)>;

// What text settings are offered to pick from.
struct Suggestions {
    QStringList fields; // for the content of an element that shows a field
    QStringList groups; // for the group that restarts a total
    // True when the element's content is a field name, so the text row offers the field list.
    bool contentIsField = false;
};

// Display patterns offered for the "format" setting; the operator may still type any other
// pattern.
const QStringList displayFormats = {
    QStringLiteral("0"),          QStringLiteral("0.00"),       QStringLiteral(",0.00"),
    QStringLiteral("'R$ ',0.00"), QStringLiteral("dd/mm/yyyy"), QStringLiteral("dd/mm/yyyy hh:nn"),
    QStringLiteral("hh:nn"),
};

// Commits only when editing finishes and only if the value differs from the starting one, so
// leaving the box untouched writes nothing. Units other than millimetres and points get no suffix.
QWidget* numberEditor(double value, Unit unit, const Commit& commit) {
    auto* box = new QDoubleSpinBox;
    box->setDecimals(2);
    box->setRange(-10000, 10000);
    box->setSuffix(unit == Unit::Millimetres ? QStringLiteral(" mm")
                   : unit == Unit::Points    ? QStringLiteral(" pt")
                                             : QString());
    box->setValue(value);
    QObject::connect(box, &QDoubleSpinBox::editingFinished, box, [box, value, commit] {
        if (box->value() != value)
            commit(box->value());
    });
    return box;
}

QWidget* wholeNumberEditor(int value, const Commit& commit) {
    auto* box = new QSpinBox;
    // Whole-number settings are limited to 0 through 999.
    box->setRange(0, 999);
    box->setValue(value);
    QObject::connect(box, &QSpinBox::editingFinished, box, [box, value, commit] {
        if (box->value() != value)
            commit(box->value());
    });
    return box;
}

QWidget* flagEditor(bool value, const Commit& commit) {
    auto* box = new QCheckBox;
    box->setChecked(value);
    QObject::connect(box, &QCheckBox::toggled, box, [commit](bool checked) { commit(checked); });
    return box;
}

// Captions are listed in enum order, so the combo index is the choice value. currentIndexChanged
// is connected after setCurrentIndex, so building the editor commits nothing.
QWidget* choiceEditor(std::span<const char* const> captions, int value, const Commit& commit) {
    auto* box = new QComboBox;
    for (const char* caption : captions)
        box->addItem(QString::fromUtf8(caption));
    box->setCurrentIndex(value);
    QObject::connect(box, &QComboBox::currentIndexChanged, box,
                     [commit](int index) { commit(index); });
    return box;
}

// A text typed or picked from a list; committed when picked or when typing ends.
QWidget* pickedTextEditor(const QStringList& choices, const QString& value, const Commit& commit) {
    auto* box = new QComboBox;
    box->setEditable(true);
    box->addItems(choices);
    box->setCurrentText(value);
    // Picking an entry and finishing the typing share one check against the starting text, so an
    // unchanged text is not written.
    const auto finish = [box, value, commit] {
        if (box->currentText() != value)
            commit(box->currentText());
    };
    QObject::connect(box, &QComboBox::activated, box, finish);
    QObject::connect(box->lineEdit(), &QLineEdit::editingFinished, box, finish);
    return box;
}

QWidget* textEditor(const QString& key, const QString& value, const Suggestions& suggestions,
                    const Commit& commit) {
    // Chooses by key: "format" offers the display patterns, and "resetGroup" offers the group
    // names. An element's "text" offers the field list only when the element shows a field, and
    // "family" gets a font picker. Every other text gets a plain line edit.
    if (key == QLatin1String("format"))
        return pickedTextEditor(displayFormats, value, commit);
    if (key == QLatin1String("text") && suggestions.contentIsField)
        return pickedTextEditor(suggestions.fields, value, commit);
    if (key == QLatin1String("resetGroup"))
        return pickedTextEditor(suggestions.groups, value, commit);
    if (key == QLatin1String("family")) {
        auto* box = new QFontComboBox;
        box->setCurrentFont(QFont(value));
        // The font picker is connected after it is seeded, so it commits only on the operator's
        // changes.
        QObject::connect(box, &QFontComboBox::currentFontChanged, box,
                         [commit](const QFont& font) { commit(font.family()); });
        return box;
    }
    auto* edit = new QLineEdit(value);
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit, value, commit] {
        if (edit->text() != value)
            commit(edit->text());
    });
    return edit;
}

QWidget* colourEditor(const QColor& value, const Commit& commit) {
    // An invalid colour means no colour and shows as "Nenhuma", and the colour dialog then starts
    // from black. A cancelled dialog returns an invalid colour and commits nothing.
    auto* button = new QPushButton(value.isValid() ? value.name() : QStringLiteral("Nenhuma"));
    auto* menu = new QMenu(button);
    menu->addAction(QStringLiteral("Escolher cor..."), button, [button, value, commit] {
        const QColor chosen = QColorDialog::getColor(value.isValid() ? value : Qt::black, button);
        if (chosen.isValid())
            commit(chosen);
    });
    menu->addAction(QStringLiteral("Nenhuma"), button, [commit] { commit(QColor()); });
    button->setMenu(menu);
    return button;
}

QWidget* pictureEditor(const QByteArray& value, Prompter& prompter, const Commit& commit) {
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* load = new QPushButton(QStringLiteral("Carregar..."));
    load->setObjectName(QStringLiteral("loadPicture"));
    // The prompter is captured by reference, so it must outlive the editor. A cancelled file
    // choice commits nothing.
    QObject::connect(load, &QPushButton::clicked, box, [&prompter, commit] {
        if (const auto bytes =
                chooseImageFile(prompter, QStringLiteral("Abrir imagem"),
                                QStringLiteral("Imagens (*.png *.jpg *.jpeg *.bmp *.gif)")))
            commit(*bytes);
    });
    auto* clear = new QPushButton(QStringLiteral("Remover"));
    // "Remover" is enabled only when a picture is set; clicking it commits an empty array.
    clear->setEnabled(!value.isEmpty());
    QObject::connect(clear, &QPushButton::clicked, box, [commit] { commit(QByteArray()); });
    layout->addWidget(load);
    layout->addWidget(clear);
    return box;
}

// The editor of one setting, after the kind of value it holds. Fonts and margins are rows of
// their own, and a sub-report's report is designed in a designer of its own (see the panel).
template <typename Owner>
QWidget* editorFor(const ReportField<Owner>& field, const Owner& owner, Prompter& prompter,
                   const Suggestions& suggestions, const Commit& commit) {
    // The value is read once through fieldValue and converted to the type of the chosen editor.
    // Member types with no editor show a dash.
    const QVariant value = fieldValue(owner, field.member);
    return std::visit(
        [&](const auto& member) -> QWidget* {
            using M = std::decay_t<decltype(member)>;
            if constexpr (std::is_same_v<M, ChoiceMember<Owner>>) {
                return choiceEditor(member.captions, value.toInt(), commit);
            } else {
                using V = std::decay_t<decltype(owner.*member)>;
                if constexpr (std::is_same_v<V, double>)
                    return numberEditor(value.toDouble(), field.unit, commit);
                else if constexpr (std::is_same_v<V, int>)
                    return wholeNumberEditor(value.toInt(), commit);
                else if constexpr (std::is_same_v<V, bool>)
                    return flagEditor(value.toBool(), commit);
                else if constexpr (std::is_same_v<V, QString>)
                    return textEditor(QString::fromLatin1(field.key), value.toString(), suggestions,
                                      commit);
                else if constexpr (std::is_same_v<V, QColor>)
                    return colourEditor(value.value<QColor>(), commit);
                else if constexpr (std::is_same_v<V, QByteArray>)
                    return pictureEditor(value.toByteArray(), prompter, commit);
                else
                    return new QLabel(QStringLiteral("—"));
            }
        },
        field.member);
}

template <typename Owner>
void addRow(QFormLayout* form, const QString& prefix, const QString& label,
            const ReportField<Owner>& field, const Owner& owner, Prompter& prompter,
            const Suggestions& suggestions, const Commit& commit) {
    QWidget* editor = editorFor(field, owner, prompter, suggestions, commit);
    // Object names are the prefix, a dot and the field key, so a page field gets "page." plus its
    // key and each row can be found by name.
    editor->setObjectName(prefix + QLatin1Char('.') + QString::fromLatin1(field.key));
    form->addRow(label, editor);
}

// True when the field's member pointer points to a member of type Member.
template <typename Owner, typename Member> bool holds(const ReportField<Owner>& field) {
    return std::holds_alternative<Member Owner::*>(field.member);
}

} // namespace

PropertyPanel::PropertyPanel(DesignDocument& document, Prompter& prompter, QWidget* parent)
    : QWidget(parent), m_document(document), m_prompter(prompter) {
    setObjectName(QStringLiteral("propertyPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    layout->addWidget(m_scroll);
    // Every document change queues a rebuild; the first form is built right away.
    connect(&m_document, &DesignDocument::changed, this, &PropertyPanel::rebuildLater);
    rebuild();
}

void PropertyPanel::showElement(ElementRef ref) {
    m_target = Target::Element;
    m_element = ref;
    rebuild();
}

void PropertyPanel::showBand(BandRef ref) {
    m_target = Target::Band;
    m_band = ref;
    rebuild();
}

void PropertyPanel::showPage() {
    m_target = Target::Page;
    rebuild();
}

void PropertyPanel::setFieldNames(const QStringList& fields) {
    // A new field list is applied through the same queue as document changes, so an editor whose
    // dialog added the fields is not destroyed while its own signal is still running.
    m_fields = fields;
    rebuildLater();
}

// The editor that changed the document may still be in its signal: the rows are built again
// once it has returned.
void PropertyPanel::rebuildLater() {
    // Any number of changes before the event loop runs give a single rebuild. rebuild clears the
    // flag first, so changes made during it queue another rebuild.
    if (m_rebuildQueued)
        return;
    m_rebuildQueued = true;
    QMetaObject::invokeMethod(this, &PropertyPanel::rebuild, Qt::QueuedConnection);
}

void PropertyPanel::rebuild() {
    m_rebuildQueued = false;
    auto* rows = new QWidget;
    auto* form = new QFormLayout(rows);
    // A target that no longer exists falls back to the page before any row reads it. The row
    // builders dereference the lookup without checking it, so this fallback must come first.
    if (m_target == Target::Element && !m_document.element(m_element))
        m_target = Target::Page;
    if (m_target == Target::Band && !m_document.band(m_band))
        m_target = Target::Page;
    switch (m_target) {
    case Target::Element:
        addElementRows(form);
        break;
    case Target::Band:
        addBandRows(form);
        break;
    case Target::Page:
        addPageRows(form);
        break;
    }
    // The old form is deleted later rather than now, because the editor whose signal led here may
    // still be on the stack.
    if (QWidget* old = m_scroll->takeWidget())
        old->deleteLater();
    m_scroll->setWidget(rows);
}

void PropertyPanel::addElementRows(QFormLayout* form) {
    // The element is copied, so the editors show a snapshot of it. Each commit writes back through
    // the document by reference, not through this copy.
    const Element element = *m_document.element(m_element);
    Suggestions suggestions{m_fields, {}, element.source == TextSource::Field};
    for (const Group& group : m_document.report().groups)
        suggestions.groups << group.name;
    const ElementRef ref = m_element;
    form->addRow(
        new QLabel(QStringLiteral("<b>%1</b>")
                       .arg(QString::fromLatin1(elementKindNames()[std::size_t(element.kind)]))));
    for (const ElementField* field : elementFieldsFor(element.kind)) {
        // A font setting expands into one row per font part. Each row is labelled with the
        // setting's label and the part's label, and commits through setElementFontField.
        if (holds<Element, FontSpec>(*field)) {
            for (const ReportField<FontSpec>& fontField : fontFields())
                addRow(form, QStringLiteral("font"),
                       QString::fromUtf8(field->label) + QStringLiteral(": ") +
                           QString::fromUtf8(fontField.label),
                       fontField, element.font, m_prompter, suggestions,
                       [this, ref, &fontField](const QVariant& value) {
                           m_document.setElementFontField(ref, fontField, value);
                       });
            continue;
        }
        if (holds<Element, NestedReport>(*field)) {
            // A sub-report gets a button instead of an editor; the window handles
            // subreportRequested and opens a designer of its own for it.
            auto* design = new QPushButton(QStringLiteral("Desenhar..."));
            design->setObjectName(QStringLiteral("element.") + QString::fromLatin1(field->key));
            connect(design, &QPushButton::clicked, this,
                    [this, ref] { emit subreportRequested(ref); });
            form->addRow(QString::fromUtf8(field->label), design);
            continue;
        }
        addRow(form, QStringLiteral("element"), QString::fromUtf8(field->label), *field, element,
               m_prompter, suggestions, [this, ref, field](const QVariant& value) {
                   m_document.setElementField(ref, *field, value);
               });
    }
}

void PropertyPanel::addBandRows(QFormLayout* form) {
    const BandRef ref = m_band;
    const Band band = *m_document.band(ref);
    form->addRow(
        new QLabel(QStringLiteral("<b>%1</b>").arg(bandCaption(m_document.report(), ref))));
    // Every band gets the band rows; only a group's header or footer also gets the group rows.
    for (const ReportField<Band>& field : bandFields())
        addRow(form, QStringLiteral("band"), QString::fromUtf8(field.label), field, band,
               m_prompter, {}, [this, ref, &field](const QVariant& value) {
                   m_document.setBandField(ref, field, value);
               });
    if (!ref.isGroupBand())
        return;
    // ref.group indexes the report's groups; the band lookup in rebuild has already confirmed that
    // the band exists.
    const Group group = m_document.report().groups[ref.group];
    for (const ReportField<Group>& field : groupFields())
        addRow(form, QStringLiteral("group"), QString::fromUtf8(field.label), field, group,
               m_prompter, {}, [this, ref, &field](const QVariant& value) {
                   m_document.setGroupField(ref.group, field, value);
               });
}

void PropertyPanel::addPageRows(QFormLayout* form) {
    const PageSetup page = m_document.report().page;
    form->addRow(new QLabel(QStringLiteral("<b>Página</b>")));
    for (const ReportField<PageSetup>& field : pageFields()) {
        // Margins expand into one row per side, labelled with the setting's label and the side's
        // label.
        if (holds<PageSetup, Margins>(field)) {
            for (const ReportField<Margins>& margin : marginFields())
                addRow(form, QStringLiteral("margins"),
                       QString::fromUtf8(field.label) + QStringLiteral(": ") +
                           QString::fromUtf8(margin.label),
                       margin, page.margins, m_prompter, {},
                       [this, &margin](const QVariant& value) {
                           // The page is read again at commit time instead of taken from the
                           // snapshot, so changes made since the form was built are kept. The
                           // whole page then goes back through setPageSetup.
                           PageSetup changed = m_document.report().page;
                           setFieldValue(changed.margins, margin.member, value);
                           m_document.setPageSetup(changed);
                       });
            continue;
        }
        addRow(form, QStringLiteral("page"), QString::fromUtf8(field.label), field, page,
               m_prompter, {}, [this, &field](const QVariant& value) {
                   PageSetup changed = m_document.report().page;
                   setFieldValue(changed, field.member, value);
                   m_document.setPageSetup(changed);
               });
    }
}

} // namespace nuvo::report
