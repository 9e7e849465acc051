#pragma once

#include "catalogue/title_record.h"
#include "catalogue/title_search.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QStatusBar;
class QTableView;
class QTabWidget;
class QValidator;

namespace nuvo {

class RecordToolBar;
class Session;
class TitleForm;
class CopyGridModel;
class CopyPage;
class CopyStatusPanels;
class CopySubjectsPage;
class TitleListPage;
class TitleGridModel;
class WindowRegistry;

// "Cadastro Títulos": the catalogue's window, one at a time. The list page searches titles and
// lists them; the edit page describes one title. Opened again, the window comes to the front.
class TitleWindow : public QWidget {
    Q_OBJECT
public:
    explicit TitleWindow(Session& session, QWidget* parent = nullptr);
    ~TitleWindow() override;

    static void open(Session& session, WindowRegistry& registry, QWidget* parent);

    // The tool bar, as its buttons and keys run them; each does nothing while its button is
    // disabled.
    void insert();
    void edit();
    void remove();
    void confirm();
    void cancel();
    // "Pesquisar" and Enter in the search box.
    void search();
    // "Replicar Título": the current title copied into a new one, lists included.
    void replicate();
    // "Reservar" on the current copy of the list page.
    void reserve();
    // "Reservas / Empréstimo": the current copy's loan and reservations.
    void showCopyStatus();
    // "Carregar Imagem": the title is saved as it stands, then the chosen JPEG becomes its cover.
    void loadCover();

protected:
    // While a title is being inserted or edited, typed changes are discarded only once the
    // operator agrees.
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* makeListPage();
    QWidget* makeEditPage();
    void useSearchField(int which);
    bool editing() const;
    // The quick-add keys work while the edit page shows the title tab.
    bool quickAddKeysActive() const;
    void leaveEditPage();
    // The titles of the last search read again, the cursor on `codigoTitulo` when listed.
    void rerunSearch(int codigoTitulo);
    int currentTitle() const;
    // The current title's copies, filtered as the last search asks (an accession number, a
    // periodical subject).
    void loadCopies();
    // The current title's cover and colours beside the search.
    void showCurrentTitle();
    int currentCopy() const;
    // Saves the title as the boxes hold it and stays on the edit page (a new title gets its key
    // and number and is edited from then on). Returns the key, or 0 when its checks refused it.
    int saveTitleNow();
    // Unsaved changes are discarded only once the operator agrees.
    bool mayDiscard();
    QWidget* makeCoverPage();
    void makeListPages();
    void makeCopyPage();
    // The title's lists and copies follow the title being edited (0: not stored yet).
    void showDependents(int codigoTitulo);
    // "  Exemplar(es)  " shown: a title still being inserted is saved first.
    void titleTabChanged(int index);
    // Rows of the lists and copies waiting to be stored, in the order confirm stores them;
    // false when one was refused (its page is then on screen).
    bool postDependents();
    bool hasPendingDependents() const;
    void showCover(QLabel* picture, int codigoTitulo, const QSize& box);

    Session& m_session;
    // The title being edited as it was read; none while inserting.
    std::optional<TitleRecord> m_stored;
    bool m_inserting = false;
    // The title on the edit page was new when the page opened (it may be stored since).
    bool m_newTitle = false;
    std::optional<std::pair<TitleSearchField, QString>> m_lastSearch;

    QStackedWidget* m_pages;
    QComboBox* m_searchField;
    QLineEdit* m_searchBox;
    const QValidator* m_digitsOnly;
    TitleGridModel* m_titles;
    QTableView* m_grid;
    CopyGridModel* m_copies;
    QTableView* m_copyGrid;
    CopyStatusPanels* m_copyStatus;
    QLabel* m_thumbnail;
    QLabel* m_colour1;
    QLabel* m_colour2;
    QLabel* m_cover;
    QLabel* m_coverLabel;
    QList<TitleListPage*> m_lists;
    CopyPage* m_copyPage;
    CopySubjectsPage* m_copySubjects;
    int m_currentExemplar = 0;
    QTabWidget* m_tabs;
    TitleForm* m_form;
    RecordToolBar* m_tools;
    QStatusBar* m_status;
};

} // namespace nuvo
