#pragma once

#include "catalogue/title_record.h"
#include "catalogue/title_search.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QLineEdit;
class QStackedWidget;
class QStatusBar;
class QTableView;
class QTabWidget;
class QValidator;

namespace nuvo {

class LastConfirmedCodes;
class RecordToolBar;
class Session;
class TitleForm;
class CopyGridModel;
class TitleGridModel;
class WindowRegistry;

// "Cadastro Títulos": the catalogue's window, one at a time. The list page searches titles and
// lists them; the edit page describes one title. Opened again, the window comes to the front.
class TitleWindow : public QWidget {
    Q_OBJECT
public:
    TitleWindow(Session& session, LastConfirmedCodes& codes, QWidget* parent = nullptr);
    ~TitleWindow() override;

    static void open(Session& session, LastConfirmedCodes& codes, WindowRegistry& registry,
                     QWidget* parent);

    // The tool bar, as its buttons and keys run them; each does nothing while its button is
    // disabled.
    void insert();
    void edit();
    void remove();
    void confirm();
    void cancel();
    // "Pesquisar" and Enter in the search box.
    void search();

protected:
    // Refused, silently, while a title is being inserted or edited.
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* makeListPage();
    QWidget* makeEditPage();
    void useSearchField(int which);
    bool editing() const;
    void leaveEditPage();
    // The titles of the last search read again, the cursor on `codigoTitulo` when listed.
    void rerunSearch(int codigoTitulo);
    int currentTitle() const;
    // The current title's copies, filtered as the last search asks (an accession number, a
    // periodical subject).
    void loadCopies();

    Session& m_session;
    LastConfirmedCodes& m_codes;
    // The title being edited as it was read; none while inserting.
    std::optional<TitleRecord> m_stored;
    bool m_inserting = false;
    std::optional<std::pair<TitleSearchField, QString>> m_lastSearch;

    QStackedWidget* m_pages;
    QComboBox* m_searchField;
    QLineEdit* m_searchBox;
    const QValidator* m_digitsOnly;
    TitleGridModel* m_titles;
    QTableView* m_grid;
    CopyGridModel* m_copies;
    QTableView* m_copyGrid;
    QTabWidget* m_tabs;
    TitleForm* m_form;
    RecordToolBar* m_tools;
    QStatusBar* m_status;
};

} // namespace nuvo
