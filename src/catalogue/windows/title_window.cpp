/*
 * Runs the catalogue's title window: a stacked widget whose first page searches titles and lists
 * the found titles with the current title's copies, copy status, colours and cover thumbnail, and
 * whose second page edits one title in a tab set holding the title form (the five list pages and a
 * cover page among its detail tabs) and a copies tab. The record tool bar drives insert, edit,
 * remove, confirm and cancel, and editing() is true only while the second page is shown. m_stored
 * holds the title as read for editing and m_inserting marks a title not yet saved. saveTitleNow
 * saves such a title early whenever a list row, a copy or a cover needs its key. After a save,
 * delete or replication the last search is run again and the affected title selected.
 */
#include "catalogue/windows/title_window.h"

#include "catalogue/cover_picture.h"
#include "catalogue/title_lists.h"
#include "catalogue/title_replication.h"
#include "catalogue/windows/copy_grid_model.h"
#include "catalogue/windows/copy_page.h"
#include "catalogue/windows/copy_status_panels.h"
#include "catalogue/windows/copy_subjects_page.h"
#include "catalogue/windows/title_form.h"
#include "catalogue/windows/title_list_page.h"
#include "circulation/windows/reservation_dialog.h"
#include "core/guarded.h"
#include "core/session.h"
#include "shell/windows/window_registry.h"
#include "ui/key_preview.h"
#include "ui/record_tool_bar.h"
#include "ui/text_boxes.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace nuvo {

namespace {

// The search field's index is kept under this section and key: read by the constructor and written
// by the destructor.
const QString iniSection = QStringLiteral("bib");
const QString searchKey = QStringLiteral("titulo_pesquisa");
// Size of the list page's thumbnail; the edit page's cover uses the larger box below.
const QSize thumbnailBox(60, 80);
const QSize coverBox(180, 240);

QLabel* colourSwatch(QWidget* parent, const char* name) {
    auto* swatch = new QLabel(parent);
    swatch->setObjectName(QString::fromLatin1(name));
    swatch->setFixedSize(16, 16);
    swatch->setFrameShape(QFrame::Box);
    // Auto-fill makes the label paint its Window palette colour, which showSwatch sets.
    swatch->setAutoFillBackground(true);
    return swatch;
}

void showSwatch(QLabel* swatch, const QString& colour) {
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window,
                     QColor(colour.isEmpty() ? QStringLiteral("#000000") : colour));
    swatch->setPalette(palette);
    swatch->setToolTip(colour);
}

// Brings `page` to the front of the tab set it sits in.
void showPage(QWidget* page) {
    // Qt places tab pages inside the tab widget's inner stack, so the loop climbs past it to the
    // nearest QTabWidget; a page outside any tab set is left alone.
    for (QWidget* w = page->parentWidget(); w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            tabs->setCurrentWidget(page);
            return;
        }
}

} // namespace

// The titles a search found, as the title grid shows them.
class TitleGridModel : public QAbstractTableModel {
public:
    // ColumnCount is both the column count and the size of the caption array in headerData.
    enum Column { Material, Titulo, Numero, Classificacao, Cutter, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(QList<TitleRow> rows) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const QList<TitleRow>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override {
        // A flat table: only the invisible root has rows.
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : ColumnCount;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // Only display text is given; the grid has no editing, colours or alignment from the
        // model.
        if (!index.isValid() || role != Qt::DisplayRole)
            return {};
        const TitleRow& row = m_rows.at(index.row());
        switch (index.column()) {
        case Material:
            return row.materialType;
        case Titulo:
            return row.Titulo;
        case Numero:
            return row.NumeroTitulo;
        case Classificacao:
            return row.classification;
        case Cutter:
            return row.Cutter;
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const char* const captions[ColumnCount] = {
            "Material:", "Título:", "NumeroTítulo:", "Classificação:", "Cutter:"};
        // section is used as an array index, so it must be below ColumnCount, which columnCount
        // guarantees for views of this model.
        return QString::fromUtf8(captions[section]);
    }

private:
    QList<TitleRow> m_rows;
};

TitleWindow::TitleWindow(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), m_session(session) {
    setObjectName(QStringLiteral("TitleWindow"));
    setWindowTitle(QStringLiteral("Cadastro Títulos"));
    // Deleting on close runs the destructor, which stores the chosen search field.
    setAttribute(Qt::WA_DeleteOnClose);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    // The list page goes in at index 0 and the edit page at index 1; editing() depends on this
    // order.
    m_pages->addWidget(makeListPage());
    m_pages->addWidget(makeEditPage());
    m_tools = new RecordToolBar(this, QStringLiteral("Confirmar dados do Título (F9)"));
    connect(m_tools, &RecordToolBar::insertPressed, this, &TitleWindow::insert);
    connect(m_tools, &RecordToolBar::editPressed, this, &TitleWindow::edit);
    connect(m_tools, &RecordToolBar::deletePressed, this, &TitleWindow::remove);
    connect(m_tools, &RecordToolBar::confirmPressed, this, &TitleWindow::confirm);
    connect(m_tools, &RecordToolBar::cancelPressed, this, &TitleWindow::cancel);
    // Exit closes the window, so closeEvent's discard question still applies.
    connect(m_tools, &RecordToolBar::exitPressed, this, &QWidget::close);
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_tools);
    layout->addWidget(m_status);
    resize(900, 640);

    // F2 on the title tab: the details' next page.
    auto* nextPage = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(nextPage, &QShortcut::activated, this, [this] {
        // Only on the title tab of the edit page; elsewhere F2 does nothing.
        if (editing() && m_tabs->currentIndex() == 0)
            m_form->nextDetailPage();
    });

    // The stored index defaults to 0, and useSearchField maps an index out of range to the first
    // field.
    useSearchField(session.iniValue(iniSection, searchKey, QStringLiteral("0")).toInt());
    m_searchBox->setFocus();
}

TitleWindow::~TitleWindow() {
    m_session.setIniValue(iniSection, searchKey, QString::number(m_searchField->currentIndex()));
}

void TitleWindow::open(Session& session, WindowRegistry& registry, QWidget* parent) {
    // The window is built by a factory that the registry calls, not constructed here.
    registry.openSingle(SingleWindow::Catalogue, [&session, parent]() -> QWidget* {
        return new TitleWindow(session, parent);
    });
}

QWidget* TitleWindow::makeListPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("Default"));
    m_searchField = new QComboBox(page);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setMaxVisibleItems(15);
    for (TitleSearchField field : TitleSearch::fields())
        m_searchField->addItem(TitleSearch::caption(field));
    m_searchBox = new QLineEdit(page);
    m_searchBox->setObjectName(QStringLiteral("searchBox"));
    acceptDigitsOnly(m_searchBox);
    // The validator is kept so useSearchField can remove it for text fields and put it back for
    // number fields.
    m_digitsOnly = m_searchBox->validator();
    auto* run = new QPushButton(QStringLiteral("Pesquisar"), page);
    run->setObjectName(QStringLiteral("search"));
    run->setAutoDefault(false);
    connect(run, &QPushButton::clicked, this, &TitleWindow::search);
    connect(m_searchBox, &QLineEdit::returnPressed, this, &TitleWindow::search);
    auto* replicateButton = new QPushButton(QStringLiteral("Replicar Título"), page);
    replicateButton->setObjectName(QStringLiteral("replicate"));
    replicateButton->setAutoDefault(false);
    connect(replicateButton, &QPushButton::clicked, this, &TitleWindow::replicate);
    // activated fires only on the operator's choice, so the programmatic setCurrentIndex in
    // useSearchField does not come back here.
    connect(m_searchField, &QComboBox::activated, this, [this](int which) {
        useSearchField(which);
        m_searchBox->setFocus();
    });

    m_titles = new TitleGridModel(this);
    m_grid = new QTableView(page);
    m_grid->setObjectName(QStringLiteral("titles"));
    m_grid->setModel(m_titles);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(TitleGridModel::Titulo, QHeaderView::Stretch);
    connect(m_grid, &QTableView::doubleClicked, this, [this] { edit(); });
    // Changing the current title reloads its copies, colours and thumbnail.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showCurrentTitle(); });

    m_copies = new CopyGridModel(this);
    m_copyGrid = new QTableView(page);
    m_copyGrid->setObjectName(QStringLiteral("copies"));
    m_copyGrid->setModel(m_copies);
    m_copyGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_copyGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_copyGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_copyGrid->verticalHeader()->hide();
    m_copyGrid->horizontalHeader()->setSectionResizeMode(CopyGridModel::Descricao,
                                                         QHeaderView::Stretch);
    m_copyGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* reserveAction = new QAction(QStringLiteral("Reservar"), m_copyGrid);
    reserveAction->setObjectName(QStringLiteral("reserve"));
    connect(reserveAction, &QAction::triggered, this, &TitleWindow::reserve);
    auto* statusAction = new QAction(QStringLiteral("Reservas / Empréstimo"), m_copyGrid);
    statusAction->setObjectName(QStringLiteral("copyStatus"));
    connect(statusAction, &QAction::triggered, this, &TitleWindow::showCopyStatus);
    m_copyGrid->addActions({reserveAction, statusAction});
    m_copyStatus = new CopyStatusPanels(m_session, page);
    // The status panels follow the current copy, or 0 when no copy row is current.
    connect(m_copyGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { m_copyStatus->follow(currentCopy()); });

    m_thumbnail = new QLabel(page);
    m_thumbnail->setObjectName(QStringLiteral("thumbnail"));
    m_thumbnail->setFixedSize(thumbnailBox);
    m_thumbnail->setAlignment(Qt::AlignCenter);
    m_thumbnail->setFrameShape(QFrame::StyledPanel);
    m_colour1 = colourSwatch(page, "cor1Shown");
    m_colour2 = colourSwatch(page, "cor2Shown");
    auto* colours = new QVBoxLayout;
    colours->addWidget(m_colour1);
    colours->addWidget(m_colour2);
    colours->addStretch();
    auto* coverPanel = new QGroupBox(QStringLiteral("Capa do Livro"), page);
    auto* coverLayout = new QHBoxLayout(coverPanel);
    coverLayout->addWidget(m_thumbnail);
    coverLayout->addLayout(colours);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(m_searchField);
    searchRow->addWidget(m_searchBox, 1);
    searchRow->addWidget(run);
    searchRow->addWidget(replicateButton);
    auto* top = new QHBoxLayout;
    top->addLayout(searchRow, 1);
    top->addWidget(coverPanel);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    // The grids share the height three to two to two with the status panels.
    layout->addWidget(m_grid, 3);
    layout->addWidget(m_copyStatus, 2);
    layout->addWidget(m_copyGrid, 2);
    return page;
}

QWidget* TitleWindow::makeEditPage() {
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("Inc"));
    m_form = new TitleForm(m_session, m_tabs);
    // The form is tab 0; F2, the quick-add keys and titleTabChanged test for index 0.
    m_tabs->addTab(m_form, QStringLiteral("  Título  "));
    makeListPages();
    // Added after makeListPages, the cover page comes after all the inserted lists.
    m_form->details()->addTab(makeCoverPage(), QStringLiteral("Imagem/Capa"));
    makeCopyPage();
    connect(m_tabs, &QTabWidget::currentChanged, this, &TitleWindow::titleTabChanged);
    return m_tabs;
}

void TitleWindow::makeListPages() {
    QTabWidget* details = m_form->details();
    // The lists sit among the title's own pages: "Autoria", "Resp.", "Local Edição", "Editora",
    // "Desc.Física", "Notas", "Assunto", "Observações".
    const std::pair<TitleList, int> placed[] = {{TitleList::Authors, 0},
                                                {TitleList::ResponsibleParties, 1},
                                                {TitleList::PlacesOfEdition, 2},
                                                {TitleList::Publishers, 3},
                                                {TitleList::Subjects, 6}};
    QList<QKeySequence> quickAddKeys;
    for (const auto& [list, at] : placed) {
        auto* page = new TitleListPage(m_session, list, details);
        details->insertTab(at, page, page->caption());
        // A list page on a title still being inserted saves the title through the window and gets
        // its key.
        page->setStoreTitle([this] { return saveTitleNow(); });
        connect(page, &DetailListPage::showRequested, this, [this, page] {
            m_tabs->setCurrentIndex(0);
            // The title tab must be current before showPage, or the list page would come forward
            // in a hidden tab set.
            showPage(page);
        });
        // Ctrl+A, Ctrl+R, Ctrl+L, Ctrl+E, Ctrl+U while the title tab is on screen.
        auto* quickAdd = new QShortcut(page->quickAddKey(), this);
        connect(quickAdd, &QShortcut::activated, this, [this, page] {
            // The shortcut fires anywhere in the window, so the guard keeps it to the title tab of
            // the edit page.
            if (quickAddKeysActive())
                page->quickAdd();
        });
        quickAddKeys << page->quickAddKey();
        // quickAddKeys collects each page's key for the KeyPreview below; m_lists keeps the pages
        // for showDependents and postDependents.
        m_lists << page;
    }
    // The keys reach the window whichever box of the title tab has the focus.
    new KeyPreview(this, quickAddKeys, [this] { return quickAddKeysActive(); });
    details->setCurrentIndex(0);
}

void TitleWindow::makeCopyPage() {
    m_copyPage = new CopyPage(m_session, m_tabs);
    m_tabs->addTab(m_copyPage, QStringLiteral("  Exemplar(es)  "));
    m_copySubjects = new CopySubjectsPage(m_session, m_copyPage);
    m_copyPage->addDetailPage(m_copySubjects, QStringLiteral("Assuntos (Periódicos)"));
    m_copySubjects->setStoreCopy(
        [this] { return m_copyPage->storeCurrentCopy() ? m_currentExemplar : 0; });
    connect(m_copyPage, &CopyPage::currentCopyChanged, this,
            [this](int codigoTitulo, int codigoExemplar) {
                m_currentExemplar = codigoExemplar;
                m_copySubjects->setCopy(codigoTitulo, codigoExemplar);
            });
    connect(m_copySubjects, &DetailListPage::showRequested, this, [this] {
        // Same order as for the list pages: the copies tab first, then the subjects page inside
        // it.
        m_tabs->setCurrentWidget(m_copyPage);
        showPage(m_copySubjects);
    });
}

void TitleWindow::showDependents(int codigoTitulo) {
    // Key 0 empties every list page and the copy page.
    for (TitleListPage* page : m_lists)
        page->setTitle(codigoTitulo);
    m_copyPage->setTitle(codigoTitulo);
}

void TitleWindow::titleTabChanged(int index) {
    // Only moves to the copies tab while editing matter.
    if (m_tabs->widget(index) != m_copyPage || !editing())
        return;
    // Copies point to the title by its key: a title still being inserted is saved first, and
    // when its checks refuse it the title tab stays.
    if (m_inserting && saveTitleNow() <= 0) {
        // Blocking signals keeps the switch back to tab 0 from calling this slot again.
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(0);
        return;
    }
    m_copyPage->focusFirstBox();
}

// Posts every dependent page's pending row before the title is saved; the first refusal stops and
// confirm does nothing.
bool TitleWindow::postDependents() {
    if (!m_copyPage->postPending()) {
        // A refused copy is shown by bringing its tab forward.
        m_tabs->setCurrentWidget(m_copyPage);
        return false;
    }
    if (!m_copySubjects->postPending())
        return false;
    // The subjects first, then the authors, responsibilities, places and publishers.
    const TitleList order[] = {TitleList::Subjects, TitleList::Authors,
                               TitleList::ResponsibleParties, TitleList::PlacesOfEdition,
                               TitleList::Publishers};
    for (TitleList list : order)
        for (TitleListPage* page : m_lists)
            if (page->list() == list && !page->postPending())
                return false;
    return true;
}

bool TitleWindow::hasPendingDependents() const {
    // Used by mayDiscard: a pending row counts as an unsaved change even when the form itself is
    // unchanged.
    if (m_copyPage->hasPending() || m_copySubjects->hasPending())
        return true;
    for (const TitleListPage* page : m_lists)
        if (page->hasPending())
            return true;
    return false;
}

QWidget* TitleWindow::makeCoverPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("coverPage"));
    m_cover = new QLabel(page);
    m_cover->setObjectName(QStringLiteral("cover"));
    m_cover->setFixedSize(coverBox);
    m_cover->setAlignment(Qt::AlignCenter);
    m_cover->setFrameShape(QFrame::StyledPanel);
    auto* load = new QPushButton(QStringLiteral("Carregar Imagem"), page);
    load->setObjectName(QStringLiteral("loadCover"));
    load->setAutoDefault(false);
    connect(load, &QPushButton::clicked, this, &TitleWindow::loadCover);
    m_coverLabel = new QLabel(page);
    m_coverLabel->setObjectName(QStringLiteral("coverLabel"));
    auto* side = new QVBoxLayout;
    side->addWidget(load);
    side->addWidget(m_coverLabel);
    side->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(m_cover);
    layout->addLayout(side);
    layout->addStretch();
    // The label tells about the file just loaded, not about the picture shown.
    connect(m_form->details(), &QTabWidget::currentChanged, this, [this, page](int index) {
        // Clears the label each time the cover page is shown, so the text of an earlier load does
        // not remain.
        if (m_form->details()->widget(index) == page)
            m_coverLabel->clear();
    });
    return page;
}

void TitleWindow::showCover(QLabel* picture, int codigoTitulo, const QSize& box) {
    QImage image;
    // Key 0, or a read that fails inside guarded, leaves a null image, and the label then shows no
    // picture.
    if (codigoTitulo > 0)
        guarded(m_session, [&] {
            image = CoverPicture::thumbnail(CoverPicture(m_session).cover(codigoTitulo), box);
        });
    picture->setPixmap(QPixmap::fromImage(image));
}

bool TitleWindow::editing() const {
    return m_pages->currentIndex() == 1;
}

bool TitleWindow::quickAddKeysActive() const {
    return editing() && m_tabs->currentIndex() == 0;
}

void TitleWindow::useSearchField(int which) {
    const QList<TitleSearchField>& fields = TitleSearch::fields();
    // For example, an index of 99 read from the settings selects field 0.
    if (which < 0 || which >= fields.size())
        which = 0;
    m_searchField->setCurrentIndex(which);
    // Numbers are typed in digits; letters never reach the box.
    m_searchBox->setValidator(TitleSearch::digitsOnly(fields.at(which)) ? m_digitsOnly : nullptr);
}

void TitleWindow::search() {
    const TitleSearchField field = TitleSearch::fields().at(m_searchField->currentIndex());
    const QString text = m_searchBox->text();
    const std::optional<QList<TitleRow>> rows = TitleSearch(m_session).run(field, text);
    // When the search gives no list, the previous results stay and the typed text can be
    // corrected.
    if (!rows) {
        m_searchBox->setFocus();
        return;
    }
    // Only a search that ran is remembered for rerunSearch and loadCopies.
    m_lastSearch = std::make_pair(field, text);
    m_titles->setRows(*rows);
    m_status->showMessage(TitleSearch::statusText(int(rows->size())));
    // Moving to a title loads its copies; with none listed the copy grid empties.
    if (!rows->isEmpty())
        m_grid->setCurrentIndex(m_titles->index(0, 0));
    else
        showCurrentTitle();
}

// Runs the remembered search again and selects the row for codigoTitulo; with no earlier search,
// or a failed one, the grid empties. Passing 0 selects nothing.
void TitleWindow::rerunSearch(int codigoTitulo) {
    QList<TitleRow> rows;
    if (m_lastSearch)
        rows = TitleSearch(m_session).run(m_lastSearch->first, m_lastSearch->second).value_or(rows);
    m_titles->setRows(rows);
    bool listed = false;
    for (int r = 0; r < rows.size(); ++r) {
        // The loop does not stop at a match, so if a key were listed twice the last row would stay
        // current.
        if (rows.at(r).CodigoTitulo == codigoTitulo) {
            m_grid->setCurrentIndex(m_titles->index(r, 0));
            listed = true;
        }
    }
    if (!listed)
        showCurrentTitle();
}

void TitleWindow::loadCopies() {
    CopyListFilter filter;
    // The copy list follows the last search: an accession-number search for "123" lists only copy
    // 123, a periodical-subject search filters by its text, and any other search lists all copies.
    if (m_lastSearch && m_lastSearch->first == TitleSearchField::AccessionNumber) {
        filter.kind = CopyListFilter::Kind::AccessionNumber;
        filter.codigoTombo = m_lastSearch->second.toInt();
    } else if (m_lastSearch && m_lastSearch->first == TitleSearchField::PeriodicalSubject) {
        filter.kind = CopyListFilter::Kind::PeriodicalSubject;
        filter.subjectText = m_lastSearch->second;
    }
    QList<ListedCopy> copies;
    const int codigoTitulo = currentTitle();
    // No current title lists no copies.
    if (codigoTitulo > 0)
        guarded(m_session, [&] { copies = Copies(m_session).copiesOf(codigoTitulo, filter); });
    m_copies->setCopies(copies);
}

void TitleWindow::showCurrentTitle() {
    loadCopies();
    const QModelIndex current = m_grid->currentIndex();
    // With no current row the swatches show black and the thumbnail empties.
    const TitleRow* row = current.isValid() ? &m_titles->rows().at(current.row()) : nullptr;
    showSwatch(m_colour1, row ? row->cor1 : QString());
    showSwatch(m_colour2, row ? row->cor2 : QString());
    showCover(m_thumbnail, row ? row->CodigoTitulo : 0, thumbnailBox);
}

// Returns 0 when no copy row is current; currentTitle below does the same for titles.
int TitleWindow::currentCopy() const {
    const QModelIndex current = m_copyGrid->currentIndex();
    return current.isValid() ? m_copies->copies().at(current.row()).copy.CodigoTombo : 0;
}

int TitleWindow::currentTitle() const {
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? m_titles->rows().at(current.row()).CodigoTitulo : 0;
}

void TitleWindow::insert() {
    if (editing())
        return;
    // Resets the search field to the first entry and reapplies its validator.
    useSearchField(0);
    m_stored.reset();
    // m_inserting lasts until the title is first saved; m_newTitle lasts until the next insert or
    // edit, so confirm and cancel still know the title began as new.
    m_inserting = true;
    m_newTitle = true;
    m_form->showTitle({}, true);
    showCover(m_cover, 0, coverBox);
    // A new title has no key, so every list and the copy page start empty.
    showDependents(0);
    m_form->details()->setCurrentIndex(0);
    m_tabs->setCurrentIndex(0);
    m_pages->setCurrentIndex(1);
    m_tools->setEditing(true);
    m_form->focusBox(TitleBox::MaterialType);
    m_status->showMessage(QStringLiteral("Inserindo..."));
}

void TitleWindow::edit() {
    const int codigoTitulo = currentTitle();
    if (editing() || codigoTitulo <= 0)
        return;
    if (!guarded(m_session, [&] { m_stored = TitleRecords(m_session).read(codigoTitulo); }) ||
        !m_stored) {
        rerunSearch(0);
        return;
    }
    m_inserting = false;
    m_newTitle = false;
    m_form->showTitle(*m_stored, false);
    showCover(m_cover, codigoTitulo, coverBox);
    showDependents(codigoTitulo);
    m_form->details()->setCurrentIndex(0);
    m_tabs->setCurrentIndex(0);
    m_pages->setCurrentIndex(1);
    m_tools->setEditing(true);
    m_form->focusBox(TitleBox::Title);
    m_status->showMessage(QStringLiteral("Editando...."));
}

void TitleWindow::remove() {
    const int codigoTitulo = currentTitle();
    if (editing() || codigoTitulo <= 0)
        return;
    if (!m_session.prompter().ask(QStringLiteral("Deseja realmente Excluir?"),
                                  QStringLiteral("Pergunta")))
        return;
    guarded(m_session, [&] {
        // After a delete the list is read again with no title selected.
        if (TitleRecords(m_session).remove(codigoTitulo))
            rerunSearch(0);
    });
}

void TitleWindow::confirm() {
    // Dependents are posted before the title is saved; a refusal there leaves the window editing.
    if (!editing() || !postDependents())
        return;
    TitleRecord title = m_form->title();
    std::optional<TitleRefusal> refusal;
    if (!guarded(m_session, [&] { refusal = TitleRecords(m_session).save(title, m_stored); }))
        return;
    if (refusal) {
        // A refused title stays on the edit page with the cursor in the box that failed its
        // checks.
        m_form->focusBox(refusal->box);
        return;
    }
    leaveEditPage();
    // A new title is listed on its own, as a search by its number would list it.
    if (m_newTitle || !m_lastSearch)
        m_lastSearch = std::make_pair(TitleSearchField::TitleNumber, title.NumeroTitulo.toString());
    m_inserting = false;
    // m_inserting is cleared here because a title saved now is no longer being inserted.
    rerunSearch(title.CodigoTitulo.toInt());
}

void TitleWindow::cancel() {
    if (!editing() || !mayDiscard())
        return;
    // m_stored is set for an edited title and for a new title already saved by saveTitleNow; only
    // then is there something to list after leaving.
    const int codigoTitulo = m_stored ? m_stored->CodigoTitulo.toInt() : 0;
    m_inserting = false;
    leaveEditPage();
    // A new title already stored by the steps that needed its key stays stored, and is listed.
    if (codigoTitulo > 0) {
        if (m_newTitle || !m_lastSearch)
            m_lastSearch = std::make_pair(TitleSearchField::TitleNumber,
                                          m_form->title().NumeroTitulo.toString());
        rerunSearch(codigoTitulo);
    }
}

bool TitleWindow::mayDiscard() {
    // Nothing changed and nothing pending: leave without asking.
    if (!m_form->changed() && !hasPendingDependents())
        return true;
    return m_session.prompter().ask(
        QStringLiteral("As alterações feitas neste título ainda não foram gravadas.\r"
                       "Deseja descartá-las?"),
        QStringLiteral("Pergunta"));
}

// Saves the title being edited and returns its key, or 0 when not editing, when the save fails or
// is refused, or when the reread fails.
int TitleWindow::saveTitleNow() {
    if (!editing())
        return 0;
    TitleRecord title = m_form->title();
    std::optional<TitleRefusal> refusal;
    if (!guarded(m_session, [&] { refusal = TitleRecords(m_session).save(title, m_stored); }))
        return 0;
    if (refusal) {
        // A refusal brings the title tab forward so the failing box can be seen.
        m_tabs->setCurrentIndex(0);
        m_form->focusBox(refusal->box);
        return 0;
    }
    const int codigoTitulo = title.CodigoTitulo.toInt();
    // From now on the title is edited: its material type is fixed, its lists and copies may be
    // added to, and the next save is written over it as stored now.
    if (!guarded(m_session, [&] { m_stored = TitleRecords(m_session).read(codigoTitulo); }) ||
        !m_stored)
        return 0;
    const bool wasNew = m_inserting;
    m_inserting = false;
    m_form->showTitle(*m_stored, false);
    // Only a title that was new needs its key handed to the list and copy pages; an edited title's
    // pages already have it.
    if (wasNew)
        showDependents(codigoTitulo);
    m_status->showMessage(QStringLiteral("Editando...."));
    return codigoTitulo;
}

void TitleWindow::replicate() {
    const int codigoTitulo = currentTitle();
    if (editing() || codigoTitulo <= 0)
        return;
    TitleReplication replication(m_session);
    // The replication asks the operator first; declining does nothing.
    if (!replication.confirmed(codigoTitulo))
        return;
    std::optional<int> copy;
    {
        BusyScope busy(m_session.prompter());
        copy = replication.replicate(codigoTitulo, [this](const QString& text) {
            m_status->showMessage(text);
            // repaint draws each progress message at once, while the work keeps the event loop
            // from running.
            m_status->repaint();
        });
    }
    // The busy scope has ended here; a failed replication leaves the list as it was.
    if (!copy)
        return;
    // The list is read again on the title replicated, keeping the last message.
    const QString done = m_status->currentMessage();
    // The source title is selected again, not the copy.
    rerunSearch(codigoTitulo);
    m_status->showMessage(done);
}

void TitleWindow::reserve() {
    const int codigoTombo = currentCopy();
    if (editing() || codigoTombo <= 0)
        return;
    ReserveStep step = ReserveStep::Nothing;
    guarded(m_session, [&] { step = TitleLists(m_session).reserveCopy(codigoTombo); });
    // The copy list is only refreshed when the reservation step says to open the reservation
    // window.
    if (step != ReserveStep::OpenReservationWindow)
        return;
    const QModelIndex title = m_grid->currentIndex();
    // A copy row exists only while a title is current, since loadCopies lists none without one, so
    // the title index is valid here.
    ReservationDialog::open(m_session, this, codigoTombo, m_titles->rows().at(title.row()).Titulo);
    m_copyStatus->open(codigoTombo);
    loadCopies();
    // Reading the copies again clears the selection, so the reserved copy is found and selected
    // again.
    for (int r = 0; r < m_copies->copies().size(); ++r)
        if (m_copies->copies().at(r).copy.CodigoTombo == codigoTombo)
            m_copyGrid->setCurrentIndex(m_copies->index(r, 0));
}

void TitleWindow::showCopyStatus() {
    const int codigoTombo = currentCopy();
    if (codigoTombo > 0)
        m_copyStatus->open(codigoTombo);
}

void TitleWindow::loadCover() {
    if (!editing())
        return;
    CoverPicture covers(m_session);
    // An empty path means the file dialog was cancelled.
    const QString path = covers.chooseFile();
    if (path.isEmpty())
        return;
    std::optional<QByteArray> bytes;
    // The file is prepared before the title is saved, so a cancelled or unusable file leaves a new
    // title unsaved.
    if (!guarded(m_session, [&] { bytes = covers.prepare(path); }) || !bytes)
        return;
    // The cover is stored under the title's key, so a title still being inserted is saved first.
    const int codigoTitulo = saveTitleNow();
    if (codigoTitulo <= 0)
        return;
    bool stored = false;
    guarded(m_session, [&] { stored = covers.store(codigoTitulo, *bytes); });
    if (!stored)
        return;
    showCover(m_cover, codigoTitulo, coverBox);
    m_coverLabel->setText(CoverPicture::label(path, *bytes));
}

void TitleWindow::leaveEditPage() {
    // Dropping m_stored means a later save starts from nothing unless edit or saveTitleNow reads
    // it again.
    m_stored.reset();
    m_pages->setCurrentIndex(0);
    m_tools->setEditing(false);
    m_status->clearMessage();
    m_grid->setFocus();
}

void TitleWindow::closeEvent(QCloseEvent* event) {
    // Unsaved changes the operator keeps stop the close and leave the window open.
    if (editing() && !mayDiscard()) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace nuvo
