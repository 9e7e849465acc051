#pragma once

#include "catalogue/title_record.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

namespace nuvo {

class CodeLookup;
class Session;

// The "  Título  " tab of the title window: the title's own boxes, its drop-downs with the buttons
// that open their lists, and the tab set of its details ("Desc.Física", "Notas", "Observações";
// the window adds the lists and the cover).
class TitleForm : public QWidget {
    Q_OBJECT
public:
    explicit TitleForm(Session& session, QWidget* parent = nullptr);

    // Reads the drop-downs' lists again, keeping what each has chosen.
    void reloadLookups();
    // Shows a title; the material type can be chosen only while the title is being inserted.
    void showTitle(const TitleRecord& title, bool inserting);
    // The title shown with what the operator changed in the boxes (key and number included);
    // a stored title keeps, as it was read, every field the operator did not touch.
    TitleRecord title() const;
    // Something was typed or chosen since the title was shown.
    bool changed() const;
    void focusBox(TitleBox box);

    // The details' tab set, for the window to add its pages to.
    QTabWidget* details() const { return m_details; }
    // F2: the details' next page, from the last back to the first.
    void nextDetailPage();

private:
    // The title shown with every box's value over it.
    TitleRecord inBoxes() const;

    Session& m_session;
    TitleRecord m_shown;
    // What the boxes gave right after the title was shown.
    TitleRecord m_untouched;
    bool m_inserting = false;

    QLineEdit* m_key;
    CodeLookup* m_type;
    // Material types are chosen, and so added, only while a title is being inserted.
    QToolButton* m_typeButton;
    QLineEdit* m_number;
    QLineEdit* m_titulo;
    QLineEdit* m_original;
    CodeLookup* m_area;
    QLineEdit* m_cutter;
    QComboBox* m_colour1;
    QComboBox* m_colour2;
    CodeLookup* m_collection;
    QLineEdit* m_volume;
    CodeLookup* m_currentLanguage;
    CodeLookup* m_sourceLanguage;
    QLineEdit* m_year;
    QLineEdit* m_edition;
    QTabWidget* m_details;
    QLineEdit* m_physical;
    QPlainTextEdit* m_notes;
    QPlainTextEdit* m_remarks;
};

} // namespace nuvo
