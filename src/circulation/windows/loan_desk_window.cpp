/*
 * Runs the circulation desk window, a thin view over `LoanDesk`, which holds the patron, the
 * terms, both loan lists and the reservations. Each user action calls one desk method under
 * `guarded` and then `refresh` redraws every box and grid from the desk. Signal blockers keep that
 * redraw from calling back into the desk. The desk reaches other windows, receipts and the fines
 * window through hooks that this window sets. Only one desk is open at a time through the
 * registry, and it is kept only if `start` could open the desk.
 */
#include "circulation/windows/loan_desk_window.h"

#include "circulation/receipts/desk_receipts.h"
#include "circulation/windows/copy_statement_window.h"
#include "circulation/windows/current_loans_model.h"
#include "circulation/windows/lookup_popup.h"
#include "circulation/windows/new_loans_model.h"
#include "circulation/windows/patron_search_panel.h"
#include "circulation/windows/patron_statement_window.h"
#include "circulation/windows/reservation_queue_dialog.h"
#include "common/date_text.h"
#include "core/guarded.h"
#include "reports/engine/report_error.h"
#include "shell/windows/window_registry.h"
#include "ui/text_boxes.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace nuvo {

namespace {

// The photo box has a fixed 90×110 size, and `showPhoto` scales the image to fit inside it.
constexpr int photoWidth = 90;
constexpr int photoHeight = 110;

QToolButton* toolButton(QWidget* parent, const QString& name, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    return button;
}

// Both loan grids: whole rows, several at a time, in the desk's order, only the boxes editable.
void setUpGrid(QTableView* grid, int stretchColumn) {
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Check boxes still toggle with editing off, because the delegate handles clicks and Space on
    // them itself.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With sorting off, a view row number is the desk's row number, which the models pass straight
    // to the desk.
    grid->setSortingEnabled(false);
    grid->setWordWrap(false);
    // Tab leaves the grid for the next control; the arrows move inside it and Space ticks.
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->hide();
    // Each row is the font's height plus 8 pixels.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->horizontalHeader()->setSectionsMovable(false);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The title column takes the spare width and every other column fits its contents.
    grid->horizontalHeader()->setSectionResizeMode(stretchColumn, QHeaderView::Stretch);
    // The actions added to a grid become its right-click menu.
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
}

} // namespace

LoanDeskWindow::LoanDeskWindow(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), m_session(session), m_desk(session) {
    setObjectName(QStringLiteral("LoanDeskWindow"));
    setWindowTitle(QStringLiteral("Empréstimos / Renovações / Devoluções:"));

    // The hooks make this window the parent of every window the desk opens.
    m_desk.hooks.openCopyStatement = [this](int codigoTombo) {
        CopyStatementWindow::open(m_session, this, codigoTombo);
    };
    m_desk.hooks.openPatronStatement = [this](const QString& name, int codigoUsuario,
                                              int codigoTipoUsuario) {
        PatronStatementWindow::open(m_session, this, codigoTipoUsuario, codigoUsuario, name);
    };
    m_desk.hooks.openReservationList = [this](int codigoTombo) {
        ReservationQueueDialog::open(m_session, this, codigoTombo);
    };
    m_desk.hooks.issueReceipts = [this](const ConfirmedTransactions& done) {
        // The confirmed visit is kept so that "Recibo em PDF" can save its receipt later.
        m_lastVisit = done;
        issueDeskReceipts(m_session, done);
    };

    auto* layout = new QVBoxLayout(this);
    // `buildFooter` creates the fines button, so `setFinesOpener` may only be called after
    // construction, as `open` does.
    buildPatronPanel(layout);
    buildGrids(layout);
    buildFooter(layout);
    connectKeys();
    resize(1000, 660);
}

void LoanDeskWindow::open(Session& session, WindowRegistry& registry, QWidget* parent,
                          FinesOpener openFines) {
    // The factory deletes the window and returns null when `start` fails.
    registry.openSingle(SingleWindow::LoanDesk, [&session, parent, openFines]() -> QWidget* {
        auto* window = new LoanDeskWindow(session, parent);
        if (openFines)
            window->setFinesOpener(openFines);
        if (window->start())
            return window;
        delete window;
        return nullptr;
    });
}

void LoanDeskWindow::setFinesOpener(FinesOpener openFines) {
    // The patron code given to the fines window is kept so that `reloadFinesPatron` can load that
    // patron afterwards.
    m_desk.hooks.openFines = [this, openFines](int kind, const QString& code) {
        openFines(this, kind, code);
        m_finesPatron = code;
    };
    m_multas->setEnabled(true);
}

void LoanDeskWindow::reloadFinesPatron() {
    // The pending code is consumed once: it is reset before any early return, so a second call
    // does nothing.
    if (!m_finesPatron)
        return;
    const QString code = *m_finesPatron;
    m_finesPatron.reset();
    // An empty code is never loaded, and neither is a code while another patron is loaded, so a
    // visit in progress is never replaced.
    if (code.isEmpty() || m_desk.patronLoaded())
        return;
    m_code->setText(code);
    loadPatron();
}

void LoanDeskWindow::buildPatronPanel(QVBoxLayout* layout) {
    auto* panel = new QGridLayout;
    const auto caption = [this, panel](const QString& text, int row, int column) {
        panel->addWidget(new QLabel(text, this), row, column, Qt::AlignRight | Qt::AlignVCenter);
    };

    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("kind"));
    // The term list uses two columns, the description and the number of days; the term code is
    // kept in the first column's `Qt::UserRole`.
    m_termRows = new QStandardItemModel(0, 2, this);
    m_termRows->setHorizontalHeaderLabels({QStringLiteral("Descrição"), QStringLiteral("Prazo")});
    m_term = new QComboBox(this);
    m_term->setObjectName(QStringLiteral("term"));
    m_term->setModel(m_termRows);
    dropDownAsTable(m_term, true);
    m_copies = new QSpinBox(this);
    m_copies->setObjectName(QStringLiteral("copies"));
    // The desk's receipt copies range from 0 to 2.
    m_copies->setRange(0, 2);
    // The filter sends the focus back after clicks on the spin box's arrows; see `eventFilter`.
    m_copies->installEventFilter(this);
    m_operator = new QLabel(m_session.pc_name + QLatin1Char(' ') + m_session.operator_login, this);
    m_operator->setObjectName(QStringLiteral("operator"));

    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("code"));
    acceptDigitsOnly(m_code);
    m_searchButton = toolButton(this, QStringLiteral("search"), QStringLiteral("Pesquisar - F3"));
    m_searchButton->setText(QStringLiteral("..."));
    m_loadButton = toolButton(this, QStringLiteral("load"), QStringLiteral("Carregar Usuário"));
    m_loadButton->setArrowType(Qt::RightArrow);
    m_tombo = new QLineEdit(this);
    m_tombo->setObjectName(QStringLiteral("accessionNumber"));
    acceptDigitsOnly(m_tombo);
    m_addButton = toolButton(this, QStringLiteral("add"), QStringLiteral("Incluir Exemplar"));
    m_addButton->setArrowType(Qt::RightArrow);
    // Enter and F3 do what these buttons do; the keyboard never stops on them.
    for (QToolButton* button : {m_searchButton, m_loadButton, m_addButton})
        button->setFocusPolicy(Qt::NoFocus);
    m_patronStatement =
        toolButton(this, QStringLiteral("patronStatement"), QStringLiteral("Extrato do Usuário"));
    m_patronStatement->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_copyStatement =
        toolButton(this, QStringLiteral("copyStatement"), QStringLiteral("Extrato do Exemplar"));
    m_copyStatement->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));

    m_patron = new QLabel(this);
    m_patron->setObjectName(QStringLiteral("patron"));
    QFont bold = m_patron->font();
    bold.setBold(true);
    // The patron's name is bold at 1.15 times the normal size, and the copy title shares this
    // font.
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    m_patron->setFont(bold);
    m_copyTitle = new QLabel(this);
    m_copyTitle->setObjectName(QStringLiteral("copyTitle"));
    m_copyTitle->setFont(bold);
    m_copyTitle->setStyleSheet(QStringLiteral("color: #800000"));
    m_photo = new QLabel(this);
    m_photo->setObjectName(QStringLiteral("photo"));
    m_photo->setToolTip(QStringLiteral("Foto do Aluno"));
    m_photo->setFixedSize(photoWidth, photoHeight);
    m_photo->setFrameShape(QFrame::StyledPanel);
    m_photo->setAlignment(Qt::AlignCenter);

    caption(QStringLiteral("Usuário:"), 0, 0);
    panel->addWidget(m_kind, 0, 1);
    caption(QStringLiteral("Prazo:"), 0, 2);
    panel->addWidget(m_term, 0, 3);
    caption(QStringLiteral("N. de Vias:"), 0, 4);
    panel->addWidget(m_copies, 0, 5, Qt::AlignLeft);
    caption(QStringLiteral("Operador:"), 0, 6);
    panel->addWidget(m_operator, 0, 7);

    auto* codeRow = new QHBoxLayout;
    codeRow->setSpacing(2);
    codeRow->addWidget(m_code, 1);
    codeRow->addWidget(m_searchButton);
    codeRow->addWidget(m_loadButton);
    auto* copyRow = new QHBoxLayout;
    copyRow->setSpacing(2);
    copyRow->addWidget(m_tombo, 1);
    copyRow->addWidget(m_addButton);
    auto* statements = new QHBoxLayout;
    statements->addWidget(m_patronStatement);
    statements->addWidget(m_copyStatement);
    statements->addStretch();
    caption(QStringLiteral("Código:"), 1, 0);
    panel->addLayout(codeRow, 1, 1);
    caption(QStringLiteral("Registro:"), 1, 2);
    panel->addLayout(copyRow, 1, 3);
    panel->addLayout(statements, 1, 4, 1, 4);
    panel->addWidget(m_patron, 2, 0, 1, 8);
    panel->addWidget(m_copyTitle, 3, 0, 1, 8);
    // The photo spans the panel's four rows in column 8, to the right of the eight columns the
    // labels fill.
    panel->addWidget(m_photo, 0, 8, 4, 1, Qt::AlignRight | Qt::AlignTop);
    panel->setColumnStretch(1, 2);
    panel->setColumnStretch(3, 3);
    panel->setColumnStretch(7, 2);

    // The search panel stays under the patron panel until a patron is loaded.
    m_search = new PatronSearchPanel(this);

    m_search->setObjectName(QStringLiteral("searchPanel"));

    layout->addLayout(panel);
    layout->addWidget(m_search);

    connect(m_kind, &QComboBox::currentIndexChanged, this, &LoanDeskWindow::kindChanged);
    connect(m_term, &QComboBox::currentIndexChanged, this, &LoanDeskWindow::termChanged);
    connect(m_copies, &QSpinBox::valueChanged, this,
            [this](int copies) { m_desk.setReceiptCopies(copies); });
    // Every keystroke in the code box goes to the desk, and `refresh` writes the desk's text back
    // only when it differs.
    connect(m_code, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_desk.setCodeText(text); });
    connect(m_code, &QLineEdit::returnPressed, this, &LoanDeskWindow::loadPatron);
    connect(m_loadButton, &QToolButton::clicked, this, &LoanDeskWindow::loadPatron);
    connect(m_searchButton, &QToolButton::clicked, this, &LoanDeskWindow::openSearch);
    connect(m_search, &PatronSearchPanel::chosen, this, &LoanDeskWindow::patronChosen);
    // Enter passes true, so the copy box is cleared when the desk asks for it; the button passes
    // false and keeps the text.
    connect(m_tombo, &QLineEdit::returnPressed, this, [this] { addCopy(true); });
    connect(m_addButton, &QToolButton::clicked, this, [this] { addCopy(false); });
    connect(m_patronStatement, &QToolButton::clicked, this, &LoanDeskWindow::patronStatement);
    connect(m_copyStatement, &QToolButton::clicked, this, &LoanDeskWindow::copyStatement);
}

void LoanDeskWindow::buildGrids(QVBoxLayout* layout) {
    m_newLoans = new NewLoansModel(m_session, m_desk, this);
    m_newGrid = new QTableView(this);
    m_newGrid->setObjectName(QStringLiteral("newLoans"));
    m_newGrid->setModel(m_newLoans);
    setUpGrid(m_newGrid, NewLoansModel::TituloColumn);
    auto* dueDate = new QAction(QStringLiteral("Alterar Data da Devolução"), m_newGrid);
    m_newGrid->addAction(dueDate);

    // The reservation grid has seven fixed columns, and column 4 (the title) stretches.
    m_reservationRows = new QStandardItemModel(0, 7, this);
    m_reservationRows->setHorizontalHeaderLabels(
        {QStringLiteral("Registro:"), QStringLiteral("Status:"), QStringLiteral("Data:"),
         QStringLiteral("Limite:"), QStringLiteral("Título:"), QStringLiteral("Volume:"),
         QStringLiteral("Número Título")});
    m_reservationsGrid = new QTableView(this);
    m_reservationsGrid->setObjectName(QStringLiteral("reservations"));
    m_reservationsGrid->setModel(m_reservationRows);
    m_reservationsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_reservationsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_reservationsGrid->verticalHeader()->hide();
    m_reservationsGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_reservationsGrid->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    m_reservationsPanel = new QGroupBox(QStringLiteral("Reservas:"), this);
    m_reservationsPanel->setObjectName(QStringLiteral("reservationsPanel"));
    auto* reservations = new QVBoxLayout(m_reservationsPanel);
    reservations->addWidget(m_reservationsGrid);
    m_reservationsPanel->setMaximumHeight(150);
    // The reservation panel starts hidden; `showReservations` shows it when the desk says so.
    m_reservationsPanel->hide();

    m_currentLoans = new CurrentLoansModel(m_session, m_desk, this);
    m_currentGrid = new QTableView(this);
    m_currentGrid->setObjectName(QStringLiteral("currentLoans"));
    m_currentGrid->setModel(m_currentLoans);
    setUpGrid(m_currentGrid, CurrentLoansModel::TituloColumn);
    // The loan number and the `Local` flag are kept in the model but never shown.
    m_currentGrid->hideColumn(CurrentLoansModel::CodigoRetiradaColumn);
    m_currentGrid->hideColumn(CurrentLoansModel::ConsultaLocalColumn);
    auto* returnAll = new QAction(QStringLiteral("Devolver Todos"), m_currentGrid);
    m_currentGrid->addAction(returnAll);

    // The new loans get 2 parts of the height and the current loans get 3.
    layout->addWidget(m_newGrid, 2);
    layout->addWidget(m_reservationsPanel);
    layout->addWidget(m_currentGrid, 3);

    // Every tick in either grid redraws the whole window from the desk.
    connect(m_newLoans, &NewLoansModel::acted, this, &LoanDeskWindow::refresh);
    connect(m_currentLoans, &CurrentLoansModel::acted, this, &LoanDeskWindow::refresh);
    connect(dueDate, &QAction::triggered, this, &LoanDeskWindow::changeDueDate);
    connect(returnAll, &QAction::triggered, this, &LoanDeskWindow::returnAll);
}

void LoanDeskWindow::buildFooter(QVBoxLayout* layout) {
    m_multas = new QPushButton(QStringLiteral("Multas"), this);
    m_multas->setObjectName(QStringLiteral("fines"));
    m_confirm = new QPushButton(QStringLiteral("Confirmar Transações - F9"), this);
    m_confirm->setObjectName(QStringLiteral("confirm"));
    m_confirm->setToolTip(QStringLiteral("Grava as Transações no Banco de Dados e Emite o Recibo"));
    m_cancel = new QPushButton(QStringLiteral("Cancelar Transações - F12"), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_cancel->setToolTip(QStringLiteral("Cancela as Transações no Banco de dados"));
    m_receiptPdf = new QPushButton(QStringLiteral("Recibo em PDF"), this);
    m_receiptPdf->setObjectName(QStringLiteral("receiptPdf"));
    m_receiptPdf->setToolTip(
        QStringLiteral("Salva em PDF o recibo da última movimentação confirmada"));
    auto* footer = new QHBoxLayout;
    footer->addWidget(m_multas);
    footer->addWidget(m_receiptPdf);
    footer->addStretch();
    footer->addWidget(m_confirm);
    footer->addWidget(m_cancel);
    layout->addLayout(footer);

    connect(m_multas, &QPushButton::clicked, this, &LoanDeskWindow::openFines);
    connect(m_receiptPdf, &QPushButton::clicked, this, &LoanDeskWindow::saveReceiptPdf);
    connect(m_confirm, &QPushButton::clicked, this, &LoanDeskWindow::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &LoanDeskWindow::cancel);
}

void LoanDeskWindow::connectKeys() {
    // The window sees these keys before whichever of its boxes or grids has the focus.
    const auto key = [this](Qt::Key k, auto handler) {
        // With a window-wide context these keys work whichever box or grid has the focus.
        auto* shortcut = new QShortcut(QKeySequence(k), this);
        shortcut->setContext(Qt::WindowShortcut);
        // Auto-repeat is off, so holding F9 down does not confirm twice.
        shortcut->setAutoRepeat(false);
        connect(shortcut, &QShortcut::activated, this, handler);
    };
    key(Qt::Key_F9, &LoanDeskWindow::confirm);
    key(Qt::Key_F12, &LoanDeskWindow::cancel);
    key(Qt::Key_F3, &LoanDeskWindow::openSearch);
}

bool LoanDeskWindow::start() {
    // The kinds are filled and the window is redrawn even when opening failed; the result only
    // decides whether the registry keeps the window.
    const bool opened = guarded(m_session, [this] { m_desk.open(); });
    {
        // The blocker stops `kindChanged` from calling `setKind` for each item added.
        const QSignalBlocker quiet(m_kind);
        for (const PatronKindRow& kind : m_desk.kinds())
            m_kind->addItem(kind.Descricao, kind.CodigoTipoUsuario);
    }
    refresh();
    m_code->setFocus();
    return opened;
}

void LoanDeskWindow::fillKindLists() {
    // The kind shown is recorded so that `refresh` rebuilds the terms only when the desk's kind
    // changes.
    m_shownKind = m_desk.kind();
    {
        // Clearing and refilling the terms would otherwise fire `termChanged` and make the desk
        // change its term.
        const QSignalBlocker quiet(m_term);
        m_termRows->removeRows(0, m_termRows->rowCount());
        for (const LoanTerm& term : m_desk.terms()) {
            auto* name = new QStandardItem(term.Descricao);
            name->setData(term.CodigoPrazo, Qt::UserRole);
            auto* days = new QStandardItem(QString::number(term.prazo));
            days->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_termRows->appendRow({name, days});
        }
        fitDropDown(m_term);
    }
}

void LoanDeskWindow::refresh() {
    // The term list depends on the patron kind, so it is rebuilt before a term is selected in it.
    if (m_desk.kind() != m_shownKind)
        fillKindLists();
    const bool noPatron = !m_desk.patronLoaded();
    {
        const QSignalBlocker quietKind(m_kind);
        const QSignalBlocker quietTerm(m_term);
        const QSignalBlocker quietCopies(m_copies);
        const QSignalBlocker quietCode(m_code);
        m_kind->setCurrentIndex(m_kind->findData(m_desk.kind()));
        // `findData` searches `Qt::UserRole` in the model's first column, where `fillKindLists`
        // put the term codes; a code it cannot find gives -1, which clears the box.
        m_term->setCurrentIndex(m_term->findData(m_desk.term().CodigoPrazo));
        m_term->setToolTip(QStringLiteral("Prazo: %1 dia(s)").arg(m_desk.term().prazo));
        m_copies->setValue(m_desk.receiptCopies());
        // The text is set only when it differs, so the cursor is not moved while typing.
        if (m_code->text() != m_desk.codeText())
            m_code->setText(m_desk.codeText());
    }
    // Kind, code, search and load are locked while a patron is loaded, until the visit is
    // confirmed or cancelled.
    for (QWidget* box : QList<QWidget*>{m_kind, m_code, m_searchButton, m_loadButton})
        box->setEnabled(noPatron);
    m_patron->setText(m_desk.patronLabel());
    m_copyTitle->setText(m_desk.copyLabel());
    showPhoto();
    showReservations();
    m_newLoans->reload();
    m_currentLoans->reload();
    // The fines button follows whether the desk has a fines hook.
    m_multas->setEnabled(bool(m_desk.hooks.openFines));
    m_receiptPdf->setEnabled(m_lastVisit.has_value());
}

void LoanDeskWindow::saveReceiptPdf() {
    if (!m_lastVisit)
        return;
    // The proposed path comes from the session and the visit.
    const QString path = m_session.prompter().saveFile(
        QStringLiteral("Salvar Recibo"), QStringLiteral("PDF (*.pdf)"),
        proposedReceiptPdfPath(m_session, *m_lastVisit));
    // An empty path means the save dialog was cancelled.
    if (path.isEmpty())
        return;
    // The folder is remembered before writing, even if the save then fails.
    rememberReceiptPdfFolder(m_session, path);
    try {
        guarded(m_session, [&] { saveDeskReceiptPdf(m_session, *m_lastVisit, path); });
    } catch (const report::ReportError& e) {
        m_session.prompter().error(e.text());
    }
}

void LoanDeskWindow::showPhoto() {
    QPixmap photo;
    // An image that cannot be read shows nothing.
    if (!m_desk.photo().isEmpty() && photo.loadFromData(m_desk.photo()))
        m_photo->setPixmap(photo.scaled(m_photo->contentsRect().size(), Qt::KeepAspectRatio,
                                        Qt::SmoothTransformation));
    else
        m_photo->clear();
}

void LoanDeskWindow::showReservations() {
    // The reservation rows are rebuilt from the desk on every refresh.
    m_reservationRows->removeRows(0, m_reservationRows->rowCount());
    for (const ReservationRow& r : m_desk.reservations()) {
        QList<QStandardItem*> row{new QStandardItem(QString::number(r.CodigoTombo)),
                                  new QStandardItem(r.status),
                                  new QStandardItem(dayText(r.DataReserva.date())),
                                  new QStandardItem(dayText(r.DataLimiteReserva.date())),
                                  new QStandardItem(r.titulo),
                                  new QStandardItem(r.volume),
                                  new QStandardItem(r.numerotitulo.toString())};
        m_reservationRows->appendRow(row);
    }
    m_reservationsPanel->setVisible(m_desk.reservationsVisible());
}

void LoanDeskWindow::focus(DeskFocus where) {
    // Any other `DeskFocus` value leaves the focus where it is.
    if (where == DeskFocus::CodeBox)
        m_code->setFocus();
    else if (where == DeskFocus::CopyBox)
        m_tombo->setFocus();
}

void LoanDeskWindow::kindChanged() {
    const int kind = m_kind->currentData().toInt();
    // The window is redrawn even if the desk refused, so the box goes back to the desk's kind.
    guarded(m_session, [&] { m_desk.setKind(kind); });
    refresh();
}

void LoanDeskWindow::termChanged() {
    const int term = m_term->currentData().toInt();
    guarded(m_session, [&] { m_desk.setTerm(term); });
    refresh();
}

void LoanDeskWindow::loadPatron() {
    if (m_code->text().isEmpty())
        return;
    // If `loadPatron` throws, `result` stays `Ignored` and the focus does not move.
    PatronLoad result = PatronLoad::Ignored;
    guarded(m_session, [&] { result = m_desk.loadPatron(m_code->text()); });
    refresh();
    if (result == PatronLoad::Loaded) {
        m_search->hide();
        // The keyboard goes to the copy box, where scanning continues.
        focus(DeskFocus::CopyBox);
    } else if (result == PatronLoad::NotFound) {
        focus(DeskFocus::CodeBox);
    }
}

void LoanDeskWindow::openSearch() {
    // The code box is disabled while a patron is loaded, so F3 does nothing until the visit ends.
    if (!m_code->isEnabled())
        return;
    // Read afresh each time: students enrolled since the desk opened are found too.
    if (guarded(m_session, [&] { m_search->setPatrons(m_desk.searchList()); }))
        m_search->open();
}

void LoanDeskWindow::patronChosen(int codigo) {
    if (!m_code->isEnabled())
        return;
    // Loading goes through the code box, the same path as a typed code.
    m_code->setText(QString::number(codigo));
    loadPatron();
}

void LoanDeskWindow::addCopy(bool byEnter) {
    const QString text = m_tombo->text();
    if (text.isEmpty())
        return;
    CopyEntry entry;
    // If the desk throws, `entry` keeps its default values.
    guarded(m_session, [&] { entry = m_desk.addCopy(text); });
    refresh();
    if (byEnter && entry.clearCopyBox)
        m_tombo->clear();
    focus(entry.focus);
}

void LoanDeskWindow::changeDueDate() {
    const int row = m_newGrid->currentIndex().row();
    // Without a current cell the row is -1 and nothing is asked.
    if (row < 0)
        return;
    guarded(m_session, [&] { m_desk.askDueDate(row); });
    refresh();
}

void LoanDeskWindow::returnAll() {
    guarded(m_session, [this] { m_desk.returnAll(); });
    refresh();
}

void LoanDeskWindow::confirm() {
    bool confirmed = false;
    guarded(m_session, [&] { confirmed = m_desk.confirm(); });
    refresh();
    // `visitConfirmed` is emitted only when the desk saved the visit; the day panel reads its
    // counts again on it.
    if (confirmed) {
        focus(DeskFocus::CodeBox);
        emit visitConfirmed();
    }
    // A patron code left by the fines window is loaded now that the desk may have no patron.
    reloadFinesPatron();
}

void LoanDeskWindow::cancel() {
    guarded(m_session, [this] { m_desk.cancel(); });
    refresh();
    focus(DeskFocus::CodeBox);
}

void LoanDeskWindow::openFines() {
    guarded(m_session, [this] { m_desk.openFines(); });
    refresh();
    focus(DeskFocus::CodeBox);
    // After the fines window closes, the patron it was opened for is loaded again when the desk is
    // free.
    reloadFinesPatron();
}

void LoanDeskWindow::patronStatement() {
    guarded(m_session, [this] { m_desk.patronStatement(); });
}

void LoanDeskWindow::copyStatement() {
    guarded(m_session, [this] { m_desk.copyStatement(); });
}

void LoanDeskWindow::closeEvent(QCloseEvent* event) {
    bool closing = false;
    // If the desk throws, `closing` stays false and the window stays open.
    guarded(m_session, [&] { closing = m_desk.close(); });
    // While a grid holds a row the visit must be confirmed or cancelled first.
    if (closing)
        event->accept();
    else
        event->ignore();
}

bool LoanDeskWindow::eventFilter(QObject* watched, QEvent* event) {
    // A click on the copies' arrows sends the keyboard back to where scanning goes on.
    if (watched == m_copies && event->type() == QEvent::MouseButtonRelease)
        focus(m_code->text().isEmpty() ? DeskFocus::CodeBox : DeskFocus::CopyBox);
    // The base result is returned, so the click still reaches the spin box.
    return QWidget::eventFilter(watched, event);
}

} // namespace nuvo
