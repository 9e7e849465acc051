/*
 * Runs the modal window where the operator settles a patron's library fines. open builds it on the
 * stack, start fills the patron-kind list, setPatron may search at once, and exec runs it until it
 * is closed. Each button or edit calls one FineLedger operation inside guarded and then refresh,
 * which redraws the grid and updates the title, the paid total and which buttons are enabled. The
 * ledger holds at most one row with pending edits; leaving that row, or the post button, saves it.
 * Closing is refused while the ledger says fines are still open.
 */
#include "fines/windows/fines_window.h"

#include "core/guarded.h"
#include "core/session.h"
#include "fines/fine_receipts.h"
#include "fines/windows/fines_model.h"
#include "reports/engine/display_format.h"
#include "ui/text_boxes.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace nuvo {

namespace {

// The default payment method: the first entry of the method list and the starting applied method,
// so picking it first changes nothing.
const QString cash = QStringLiteral("Dinheiro");

// Auto-default is off, so that pressing Enter in the code box only searches instead of also
// clicking a button.
QPushButton* button(QWidget* parent, const QString& caption, const QString& name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The panels must all be built before refresh runs, since it touches widgets from each of them;
// refresh first runs from start.
FinesWindow::FinesWindow(Session& session, PixOpener openPix, QWidget* parent)
    : QDialog(parent), m_session(session), m_ledger(session), m_openPix(std::move(openPix)),
      m_appliedMethod(cash) {
    setObjectName(QStringLiteral("FinesWindow"));
    setWindowTitle(QStringLiteral(":: Multas"));
    auto* layout = new QVBoxLayout(this);
    buildTopPanel(layout);
    buildGrid(layout);
    buildBottomPanel(layout);
    resize(1000, 520);
}

// The window lives on the stack and exec blocks until it closes; if the patron kinds cannot be
// read the window is never shown.
void FinesWindow::open(Session& session, QWidget* parent, int kind, const QString& code,
                       PixOpener openPix) {
    FinesWindow window(session, std::move(openPix), parent);
    if (!window.start())
        return;
    window.setPatron(kind, code);
    window.exec();
}

void FinesWindow::buildTopPanel(QVBoxLayout* layout) {
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("kind"));
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("code"));
    // The code box accepts digits only.
    acceptDigitsOnly(m_code);
    m_search = button(this, QStringLiteral("Pesquisar"), QStringLiteral("search"));

    auto* discountGroup = new QGroupBox(QStringLiteral("Aplicar Desconto "), this);
    discountGroup->setObjectName(QStringLiteral("discountGroup"));
    m_discount = new QDoubleSpinBox(discountGroup);
    m_discount->setObjectName(QStringLiteral("discount"));
    m_discount->setLocale(m_session.locale);
    m_discount->setDecimals(2);
    // Two decimals in the session's locale, so the value becomes whole cents in
    // settleWithDiscount.
    m_discount->setRange(0, 999999.99);
    m_discount->setGroupSeparatorShown(true);
    m_discount->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_discount->setAlignment(Qt::AlignRight);
    m_settleWithDiscount = button(discountGroup, QStringLiteral("Baixar c/ Desconto"),
                                  QStringLiteral("settleWithDiscount"));
    auto* discountRow = new QHBoxLayout(discountGroup);
    discountRow->addWidget(new QLabel(QStringLiteral("Valor:"), discountGroup));
    discountRow->addWidget(m_discount);
    discountRow->addWidget(m_settleWithDiscount);

    m_method = new QComboBox(this);
    m_method->setObjectName(QStringLiteral("method"));
    m_method->setEditable(true);
    m_method->addItems({cash, QStringLiteral("Pix")});
    // A typed method is not added to the list, but currentText still returns it.
    m_method->setInsertPolicy(QComboBox::NoInsert);
    m_pix = button(this, QStringLiteral("Pix"), QStringLiteral("pix"));
    m_pix->setToolTip(QStringLiteral("Gerar Pix"));
    // Enabled later by refresh, and only when a Pix opener was given and the ledger allows the
    // chosen method.
    m_pix->setEnabled(false);
    m_settle = button(this, QStringLiteral("Baixar"), QStringLiteral("settle"));

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Tipo de Usuário:"), this), 0, 0);
    top->addWidget(m_kind, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Código:"), this), 0, 2);
    top->addWidget(m_code, 0, 3);
    top->addWidget(m_search, 0, 4);
    top->addWidget(discountGroup, 0, 5, 2, 1);
    top->addWidget(new QLabel(QStringLiteral("Meio de Pagamento:"), this), 1, 0);
    top->addWidget(m_method, 1, 1);
    top->addWidget(m_pix, 1, 2);
    top->addWidget(m_settle, 1, 4);
    top->setColumnStretch(1, 1);
    top->setColumnStretch(3, 1);
    layout->addLayout(top);

    connect(m_code, &QLineEdit::returnPressed, this, &FinesWindow::search);
    connect(m_search, &QPushButton::clicked, this, &FinesWindow::search);
    connect(m_settleWithDiscount, &QPushButton::clicked, this, &FinesWindow::settleWithDiscount);
    connect(m_settle, &QPushButton::clicked, this, &FinesWindow::settle);
    connect(m_pix, &QPushButton::clicked, this, &FinesWindow::chargeByPix);
    // A method picked from the list, or typed and left.
    connect(m_method, &QComboBox::activated, this, &FinesWindow::methodChosen);
    // Losing focus also ends editing, so one choice can arrive twice; the comparison in
    // methodChosen turns the second into nothing.
    connect(m_method->lineEdit(), &QLineEdit::editingFinished, this, &FinesWindow::methodChosen);
}

void FinesWindow::buildGrid(QVBoxLayout* layout) {
    m_model = new FinesModel(m_session, m_ledger, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("fines"));
    m_grid->setModel(m_model);
    // Sorting stays off because grid row numbers are used directly as indexes into the ledger's
    // rows.
    m_grid->setSortingEnabled(false);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key typed on an editable cell starts editing it.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionsMovable(false);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setSectionResizeMode(FinesModel::TituloColumn,
                                                     QHeaderView::Stretch);

    m_post = new QToolButton(this);
    m_post->setObjectName(QStringLiteral("post"));
    m_post->setToolTip(QStringLiteral("Confirmar"));
    m_post->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    m_cancelEdit = new QToolButton(this);
    m_cancelEdit->setObjectName(QStringLiteral("cancelEdit"));
    m_cancelEdit->setToolTip(QStringLiteral("Cancelar"));
    m_cancelEdit->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    m_paidTotal = new QLabel(this);
    m_paidTotal->setObjectName(QStringLiteral("paidTotal"));
    m_paidTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = m_paidTotal->font();
    bold.setBold(true);
    m_paidTotal->setFont(bold);

    auto* footer = new QHBoxLayout;
    footer->addWidget(m_post);
    footer->addWidget(m_cancelEdit);
    footer->addStretch();
    footer->addWidget(m_paidTotal);
    layout->addWidget(m_grid, 1);
    layout->addLayout(footer);

    // Moving to another row may post the pending edits of the row just left.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { currentRowChanged(current.row()); });
    // After every data change, post and cancel follow whether a pending row remains.
    connect(m_model, &FinesModel::dataChanged, this, [this] {
        m_post->setEnabled(m_ledger.pendingRow() >= 0);
        m_cancelEdit->setEnabled(m_ledger.pendingRow() >= 0);
    });
    connect(m_post, &QToolButton::clicked, this, &FinesWindow::post);
    connect(m_cancelEdit, &QToolButton::clicked, this, &FinesWindow::cancelEdit);
}

void FinesWindow::buildBottomPanel(QVBoxLayout* layout) {
    m_confirm =
        button(this, QStringLiteral("Emitir Recibo (Confirmar)"), QStringLiteral("confirm"));
    // Without a printed receipt the button only confirms.
    if (finePrintedReceipt(m_session) == FinePrintedReceipt::None)
        m_confirm->setText(QStringLiteral("Confirmar"));
    else
        m_confirm->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_cancelAll = button(this, QStringLiteral("Cancelar Tudo"), QStringLiteral("cancelAll"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_confirm);
    bottom->addWidget(m_cancelAll);
    layout->addLayout(bottom);

    connect(m_confirm, &QPushButton::clicked, this, &FinesWindow::confirm);
    connect(m_cancelAll, &QPushButton::clicked, this, &FinesWindow::cancelAll);
}

// The list is filled from whatever was read, so it stays empty when reading failed; the result
// tells open whether to go on.
bool FinesWindow::start() {
    QList<PatronKindRow> kinds;
    const bool read = guarded(m_session, [&] { kinds = m_ledger.kinds(); });
    for (const PatronKindRow& kind : kinds)
        m_kind->addItem(kind.Descricao, kind.CodigoTipoUsuario);
    refresh();
    return read;
}

void FinesWindow::setPatron(int kind, const QString& code) {
    // A kind missing from the list leaves no entry selected; an empty code only presets the kind
    // and runs no search.
    m_kind->setCurrentIndex(m_kind->findData(kind));
    m_code->setText(code);
    if (!code.isEmpty())
        search();
}

void FinesWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The code box takes the focus each time the window is shown.
    m_code->setFocus();
}

int FinesWindow::currentRow() const {
    const int row = m_grid->currentIndex().row();
    // Like any list, the grid always has a current row while it has rows.
    return row < 0 && !m_ledger.rows().isEmpty() ? 0 : row;
}

void FinesWindow::currentRowChanged(int row) {
    // Leaving a row saves what was typed in it.
    const int pending = m_ledger.pendingRow();
    // A row change to the pending row itself posts nothing.
    if (pending >= 0 && pending != row) {
        guarded(m_session, [this] { m_ledger.post(); });
        refresh();
    }
}

void FinesWindow::refresh() {
    m_model->refresh();
    if (m_ledger.patronKnown())
        setWindowTitle(QStringLiteral(".::. Multas - ") + m_ledger.patron().nome);
    // The paid total is kept in cents and shown with grouping: 123456 cents give 1234.56 with a
    // group separator.
    m_paidTotal->setText(report::formatNumber(double(m_ledger.paidTotal()) / 100,
                                              QStringLiteral(",0.00"), m_session.locale));
    const bool pending = m_ledger.pendingRow() >= 0;
    m_post->setEnabled(pending);
    m_cancelEdit->setEnabled(pending);
    // Pix is enabled only when an opener was given and the ledger allows the method in the box.
    m_pix->setEnabled(bool(m_openPix) && FineLedger::pixAllowed(m_method->currentText()));
}

void FinesWindow::search() {
    const int kind = m_kind->currentData().toInt();
    FineSearch result = FineSearch::Ignored;
    guarded(m_session, [&] { result = m_ledger.search(kind, m_code->text()); });
    // An ignored search changes nothing on screen.
    if (result == FineSearch::Ignored)
        return;
    m_model->reload();
    if (!m_ledger.rows().isEmpty())
        m_grid->setCurrentIndex(m_model->index(0, 0));
    refresh();
    // A found patron disables the search button; otherwise the code box gets the focus again for
    // another attempt.
    if (result == FineSearch::Found)
        m_search->setEnabled(false);
    else
        m_code->setFocus();
}

void FinesWindow::settle() {
    // With no rows there is nothing to settle.
    if (m_ledger.rows().isEmpty())
        return;
    const int row = currentRow();
    guarded(m_session, [&] { m_ledger.settle(row, m_method->currentText()); });
    refresh();
}

void FinesWindow::settleWithDiscount() {
    if (m_ledger.rows().isEmpty())
        return;
    const int row = currentRow();
    // The discount is rounded, not truncated: 0.29 * 100 is just under 29 in binary, so truncating
    // would give 28 cents and rounding gives 29.
    const qint64 discount = qRound64(m_discount->value() * 100);
    guarded(m_session,
            [&] { m_ledger.settleWithDiscount(row, discount, m_method->currentText()); });
    refresh();
}

void FinesWindow::methodChosen() {
    const QString method = m_method->currentText();
    // A choice equal to the one already applied does nothing, which also absorbs the second signal
    // for the same choice.
    if (method == m_appliedMethod)
        return;
    // The choice is remembered even with no rows, so it is not applied again once rows appear.
    m_appliedMethod = method;
    if (!m_ledger.rows().isEmpty()) {
        const int row = currentRow();
        guarded(m_session, [&] { m_ledger.changeMethod(row, method); });
    }
    refresh();
}

void FinesWindow::chargeByPix() {
    std::optional<PixChargeRequest> request;
    guarded(m_session, [&] { request = m_ledger.pixRequest(); });
    // Refreshed right away, since building the request may itself have changed the ledger, even
    // when no request results.
    refresh();
    if (!request || !m_openPix)
        return;
    // The ledger is told the charge is closed only after the opener returns.
    m_openPix(*request);
    guarded(m_session, [&] { m_ledger.chargeClosed(*request); });
    refresh();
}

void FinesWindow::post() {
    guarded(m_session, [this] { m_ledger.post(); });
    refresh();
}

void FinesWindow::cancelEdit() {
    guarded(m_session, [this] { m_ledger.cancelEdit(); });
    refresh();
}

void FinesWindow::confirm() {
    bool done = false;
    guarded(m_session, [&] { done = m_ledger.confirm(); });
    refresh();
    // The window closes only when the ledger reports the confirmation done.
    if (done)
        accept();
}

void FinesWindow::cancelAll() {
    bool done = false;
    guarded(m_session, [&] { done = m_ledger.cancelAll(); });
    refresh();
    // The window closes only when the ledger reports everything cancelled.
    if (done)
        accept();
}

void FinesWindow::reject() {
    // Esc closes like the window's close button: not while fines are shown and unconfirmed.
    if (m_ledger.canClose())
        QDialog::reject();
}

void FinesWindow::closeEvent(QCloseEvent* event) {
    // While the ledger refuses, the close is ignored and the window stays open.
    if (m_ledger.canClose())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

} // namespace nuvo
