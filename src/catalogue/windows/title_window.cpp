#include "catalogue/windows/title_window.h"

#include "catalogue/windows/copy_grid_model.h"
#include "catalogue/windows/title_form.h"
#include "core/guarded.h"
#include "core/session.h"
#include "shell/windows/window_registry.h"
#include "ui/record_tool_bar.h"
#include "ui/text_boxes.h"

#include <QAbstractTableModel>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace nuvo {

namespace {

const QString iniSection = QStringLiteral("bib");
const QString searchKey = QStringLiteral("titulo_pesquisa");

} // namespace

// The titles a search found, as the title grid shows them.
class TitleGridModel : public QAbstractTableModel {
public:
    enum Column { Material, Titulo, Numero, Classificacao, Cutter, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(QList<TitleRow> rows) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const QList<TitleRow>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : ColumnCount;
    }
    QVariant data(const QModelIndex& index, int role) const override {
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
        return QString::fromUtf8(captions[section]);
    }

private:
    QList<TitleRow> m_rows;
};

TitleWindow::TitleWindow(Session& session, LastConfirmedCodes& codes, QWidget* parent)
    : QWidget(parent, Qt::Window), m_session(session), m_codes(codes) {
    setObjectName(QStringLiteral("TitleWindow"));
    setWindowTitle(QStringLiteral("Cadastro Títulos"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    m_pages->addWidget(makeListPage());
    m_pages->addWidget(makeEditPage());
    m_tools = new RecordToolBar(this, QStringLiteral("Confirmar dados do Título (F9)"));
    connect(m_tools, &RecordToolBar::insertPressed, this, &TitleWindow::insert);
    connect(m_tools, &RecordToolBar::editPressed, this, &TitleWindow::edit);
    connect(m_tools, &RecordToolBar::deletePressed, this, &TitleWindow::remove);
    connect(m_tools, &RecordToolBar::confirmPressed, this, &TitleWindow::confirm);
    connect(m_tools, &RecordToolBar::cancelPressed, this, &TitleWindow::cancel);
    connect(m_tools, &RecordToolBar::exitPressed, this, &QWidget::close);
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_tools);
    layout->addWidget(m_status);
    resize(900, 640);

    useSearchField(session.iniValue(iniSection, searchKey, QStringLiteral("0")).toInt());
    m_searchBox->setFocus();
}

TitleWindow::~TitleWindow() {
    m_session.setIniValue(iniSection, searchKey, QString::number(m_searchField->currentIndex()));
}

void TitleWindow::open(Session& session, LastConfirmedCodes& codes, WindowRegistry& registry,
                       QWidget* parent) {
    registry.openSingle(SingleWindow::Catalogue, [&session, &codes, parent]() -> QWidget* {
        return new TitleWindow(session, codes, parent);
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
    m_digitsOnly = m_searchBox->validator();
    auto* run = new QPushButton(QStringLiteral("Pesquisar"), page);
    run->setObjectName(QStringLiteral("search"));
    run->setAutoDefault(false);
    connect(run, &QPushButton::clicked, this, &TitleWindow::search);
    connect(m_searchBox, &QLineEdit::returnPressed, this, &TitleWindow::search);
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
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { loadCopies(); });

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

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(m_searchField);
    searchRow->addWidget(m_searchBox, 1);
    searchRow->addWidget(run);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(searchRow);
    layout->addWidget(m_grid, 3);
    layout->addWidget(m_copyGrid, 2);
    return page;
}

QWidget* TitleWindow::makeEditPage() {
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("Inc"));
    m_form = new TitleForm(m_session, m_codes, m_tabs);
    m_tabs->addTab(m_form, QStringLiteral("  Título  "));
    return m_tabs;
}

bool TitleWindow::editing() const {
    return m_pages->currentIndex() == 1;
}

void TitleWindow::useSearchField(int which) {
    const QList<TitleSearchField>& fields = TitleSearch::fields();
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
    if (!rows) {
        m_searchBox->setFocus();
        return;
    }
    m_lastSearch = std::make_pair(field, text);
    m_titles->setRows(*rows);
    m_status->showMessage(TitleSearch::statusText(int(rows->size())));
    // Moving to a title loads its copies; with none listed the copy grid empties.
    if (!rows->isEmpty())
        m_grid->setCurrentIndex(m_titles->index(0, 0));
    else
        loadCopies();
}

void TitleWindow::rerunSearch(int codigoTitulo) {
    QList<TitleRow> rows;
    if (m_lastSearch)
        rows = TitleSearch(m_session).run(m_lastSearch->first, m_lastSearch->second).value_or(rows);
    m_titles->setRows(rows);
    bool listed = false;
    for (int r = 0; r < rows.size(); ++r) {
        if (rows.at(r).CodigoTitulo == codigoTitulo) {
            m_grid->setCurrentIndex(m_titles->index(r, 0));
            listed = true;
        }
    }
    if (!listed)
        loadCopies();
}

void TitleWindow::loadCopies() {
    CopyListFilter filter;
    if (m_lastSearch && m_lastSearch->first == TitleSearchField::AccessionNumber) {
        filter.kind = CopyListFilter::Kind::AccessionNumber;
        filter.codigoTombo = m_lastSearch->second.toInt();
    } else if (m_lastSearch && m_lastSearch->first == TitleSearchField::PeriodicalSubject) {
        filter.kind = CopyListFilter::Kind::PeriodicalSubject;
        filter.subjectText = m_lastSearch->second;
    }
    QList<ListedCopy> copies;
    const int codigoTitulo = currentTitle();
    if (codigoTitulo > 0)
        guarded(m_session, [&] { copies = Copies(m_session).copiesOf(codigoTitulo, filter); });
    m_copies->setCopies(copies);
}

int TitleWindow::currentTitle() const {
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? m_titles->rows().at(current.row()).CodigoTitulo : 0;
}

void TitleWindow::insert() {
    if (editing())
        return;
    useSearchField(0);
    m_stored.reset();
    m_inserting = true;
    m_form->showTitle({}, true);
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
    m_form->showTitle(*m_stored, false);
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
        if (TitleRecords(m_session).remove(codigoTitulo))
            rerunSearch(0);
    });
}

void TitleWindow::confirm() {
    if (!editing())
        return;
    TitleRecord title = m_form->title();
    std::optional<TitleRefusal> refusal;
    if (!guarded(m_session, [&] { refusal = TitleRecords(m_session).save(title, m_stored); }))
        return;
    if (refusal) {
        m_form->focusBox(refusal->box);
        return;
    }
    leaveEditPage();
    // A new title is listed on its own, as a search by its number would list it.
    if (m_inserting || !m_lastSearch)
        m_lastSearch = std::make_pair(TitleSearchField::TitleNumber, title.NumeroTitulo.toString());
    m_inserting = false;
    rerunSearch(title.CodigoTitulo.toInt());
}

void TitleWindow::cancel() {
    if (!editing())
        return;
    m_inserting = false;
    leaveEditPage();
}

void TitleWindow::leaveEditPage() {
    m_stored.reset();
    m_pages->setCurrentIndex(0);
    m_tools->setEditing(false);
    m_status->clearMessage();
    m_grid->setFocus();
}

void TitleWindow::closeEvent(QCloseEvent* event) {
    // A title being inserted or edited is confirmed or cancelled first.
    if (editing())
        event->ignore();
    else
        event->accept();
}

} // namespace nuvo
