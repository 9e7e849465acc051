#pragma once

#include "catalogue/copies.h"

#include <QWidget>
#include <optional>

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTabWidget;

namespace nuvo {

class CodeLookup;
class CopyGridModel;
class CopyHistoryPanel;
class ListNavigator;
class Session;

// The "  Exemplar(es)  " tab of the title window: the copies of the title being edited, the
// boxes of the current copy under its navigator, "Replicar", and the copy's tab set (purchase,
// remarks, status history, additional material, and the pages the window adds). The boxes take
// typing only while a copy is being inserted or edited.
class CopyPage : public QWidget {
    Q_OBJECT
public:
    explicit CopyPage(Session& session, QWidget* parent = nullptr);

    // The title being edited; 0 while none is stored, which leaves the page disabled. Its copies
    // are read again and a copy still pending is dropped.
    void setTitle(int codigoTitulo);

    // A copy being inserted or edited.
    bool hasPending() const { return m_mode != Mode::Browsing; }
    // Saves the copy being inserted or edited, as the title's confirm does first; false when it
    // was refused (the focus is then on the box to correct).
    bool postPending();
    // Saves a copy still being inserted, before rows that belong to it are added; true when the
    // current copy is stored.
    bool storeCurrentCopy();
    // Adds a page to the copy's tab set; showing it first saves a copy still being inserted,
    // and the tab set stays where it was when that is refused.
    void addDetailPage(QWidget* page, const QString& caption);
    // The "ISSN/ISBN:" box, where the operator starts on this tab.
    void focusFirstBox();

    // The navigator's buttons and "Replicar", as the operator presses them.
    void insertCopy();
    void editCopy();
    void deleteCopy();
    void cancelPending();
    void replicateCopy();

signals:
    // The current stored copy; 0 and 0 when none is stored (no copy, or one being inserted).
    void currentCopyChanged(int codigoTitulo, int codigoExemplar);

private:
    enum class Mode { Browsing, Inserting, Editing };

    QWidget* makeBoxes();
    QTabWidget* makeDetails();
    void reloadLookups();
    // The title's copies read again, the cursor on the copy `codigoTombo` when listed, else on
    // `row`.
    void reload(int codigoTombo, int row);
    int currentRow() const;
    void moveBy(int step);
    // Shows the current copy (none when the list is empty).
    void showCurrent();
    // Enables what the page's state allows.
    void updateState();
    void showCopy(const CopyRecord& copy);
    // The copy being inserted or edited with what the operator changed in the boxes; every
    // field the operator did not touch stays as it was read.
    CopyRecord copyInBoxes() const;
    // The copy being inserted or edited with every box's value over it.
    CopyRecord boxes() const;
    void focusBox(CopyField field);
    void announceCurrentCopy();
    void detailPageChanged(int index);

    Session& m_session;
    int m_titulo = 0;
    Mode m_mode = Mode::Browsing;
    // The copy being inserted or edited, as it started, and what the boxes gave right after it
    // was shown.
    CopyRecord m_pending;
    CopyRecord m_untouched;
    bool m_historyPending = false;
    std::pair<int, int> m_announced{0, 0};
    QList<QWidget*> m_savingPages;
    int m_detailIndex = 0;

    CopyGridModel* m_model;
    QTableView* m_grid;
    ListNavigator* m_navigator;
    QPushButton* m_replicate;
    QList<QWidget*> m_editable;
    QLineEdit* m_tombo;
    QLineEdit* m_issn;
    QLineEdit* m_registered;
    QLineEdit* m_number;
    CodeLookup* m_location;
    CodeLookup* m_origin;
    CodeLookup* m_loanType;
    QLineEdit* m_description;
    QLineEdit* m_volume;
    QLineEdit* m_pages;
    QLineEdit* m_status;
    QTabWidget* m_details;
    QLineEdit* m_currency;
    QDoubleSpinBox* m_price;
    QLineEdit* m_supplier;
    QPlainTextEdit* m_remarks;
    CopyHistoryPanel* m_history;
    QCheckBox* m_additional;
    QLineEdit* m_mainCopy;
    CodeLookup* m_materialType;
    QLineEdit* m_additionalNote;
};

} // namespace nuvo
