/*
 * Lists the library's PIX charges in a read-only grid with a count and total footer, and lets the
 * operator raise a new charge, open one in PixChargeWindow, or check its status with the payment
 * service. Every action that can change charges ends in reload(). reload() rereads all rows into
 * m_rows and rebuilds the model in that same order, so a grid row index is also an index into
 * m_rows. It then reselects the row the action started from, clamped to the new count. The
 * new-charge panel stays hidden until Adicionar and hides again on cancel or after confirmation.
 */
#include "fines/windows/pix_control_window.h"

#include "core/guarded.h"
#include "core/session.h"
#include "fines/pix_service.h"
#include "fines/windows/column_chooser.h"
#include "fines/windows/pix_charge_window.h"
#include "reports/engine/display_format.h"
#include "ui/enter_moves_focus.h"
#include "ui/text_boxes.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace nuvo {

namespace {

// Grouping and two decimals, used for every amount, the amount box and the footer total.
const QString moneyFormat = QStringLiteral(",0.00;");

// Model column order: the items appended in reload() must follow it, and ColumnCount sizes the
// model.
enum Column {
    Id,
    Tipo,
    Codigo,
    Nome,
    Data,
    Validade,
    Valor,
    Evento,
    Status,
    // Filled from the same value as Codigo in reload().
    CodigoUsuario,
    PagNome,
    DataPagamento,
    PagDataHora,
    ColumnCount
};

QPushButton* button(const QString& caption, const QString& name, const QString& hint) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

QAction* toolAction(QToolBar* bar, const QString& caption, const QString& name,
                    const QString& hint = {}) {
    QAction* action = bar->addAction(caption);
    action->setObjectName(name);
    if (!hint.isEmpty())
        action->setToolTip(hint);
    return action;
}

} // namespace

PixControlWindow::PixControlWindow(Session& session, QWidget* parent)
    : QDialog(parent), m_session(session), m_charges(session.BASE),
      m_service(
          new PixService(session, m_charges.apiServer(), PixService::RequestLog::Never, this)) {
    setWindowTitle(QStringLiteral(":: Controle Pix"));
    buildWidgets();
    reload();
}

PixControlWindow::~PixControlWindow() = default;

void PixControlWindow::open(Session& session, QWidget* parent) {
    // Constructing already runs reload(), so a database error while reading the list is caught by
    // guarded() and the window is not shown.
    guarded(session, [&] {
        PixControlWindow window(session, parent);
        window.exec();
    });
}

void PixControlWindow::buildWidgets() {
    auto* toolBar = new QToolBar;
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QAction* add = toolAction(toolBar, QStringLiteral("Adicionar"), QStringLiteral("add"));
    QAction* view = toolAction(toolBar, QStringLiteral("Visualizar"), QStringLiteral("view"),
                               QStringLiteral("Visualizar QrCode Pix e Código para copia e cola"));
    toolBar->addSeparator();
    QAction* refresh = toolAction(toolBar, QStringLiteral("Atualizar"), QStringLiteral("refresh"),
                                  QStringLiteral("Verifica e atulizar o status"));

    m_model = new QStandardItemModel(0, ColumnCount, this);
    m_model->setHorizontalHeaderLabels(
        {QStringLiteral("id"), QStringLiteral("tipo"), QStringLiteral("código"),
         QStringLiteral("nome"), QStringLiteral("data"), QStringLiteral("validade"),
         QStringLiteral("valor"), QStringLiteral("evento"), QStringLiteral("status"),
         QStringLiteral("CodigoUsuario"), QStringLiteral("nome pagador"),
         QStringLiteral("data_pagamento"), QStringLiteral("data e  hora do pagamento")});
    m_view = new QTableView;
    m_view->setObjectName(QStringLiteral("charges"));
    m_view->setModel(m_model);
    // Read-only, whole rows, one at a time: every toolbar action works on the current row only.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->verticalHeader()->hide();
    addColumnChooser(m_view);

    m_footerCount = new QLabel;
    m_footerCount->setObjectName(QStringLiteral("footerCount"));
    m_footerTotal = new QLabel;
    m_footerTotal->setObjectName(QStringLiteral("footerTotal"));
    auto* footer = new QHBoxLayout;
    footer->addWidget(m_footerCount);
    footer->addStretch();
    footer->addWidget(m_footerTotal);

    m_panel = new QWidget;
    m_panel->setObjectName(QStringLiteral("newChargePanel"));
    m_studentCode = new QLineEdit;
    m_studentCode->setObjectName(QStringLiteral("studentCode"));
    acceptDigitsOnly(m_studentCode);
    enterMovesToNextBox(m_studentCode);
    m_value = new QLineEdit;
    m_value->setObjectName(QStringLiteral("value"));
    m_value->setAlignment(Qt::AlignRight);
    enterMovesToNextBox(m_value);
    QPushButton* confirm = button(QStringLiteral("Confirmar"), QStringLiteral("confirm"),
                                  QStringLiteral("Confirmar Dados"));
    QPushButton* cancel =
        button(QStringLiteral("Cancelar"), QStringLiteral("cancel"), QStringLiteral("Cancelar"));
    auto* panelLayout = new QHBoxLayout(m_panel);
    panelLayout->addWidget(new QLabel(QStringLiteral("Código do Estudante:")));
    panelLayout->addWidget(m_studentCode);
    panelLayout->addWidget(new QLabel(QStringLiteral("Valor:")));
    panelLayout->addWidget(m_value);
    panelLayout->addWidget(confirm);
    panelLayout->addWidget(cancel);
    // Hidden until Adicionar shows it.
    m_panel->hide();

    auto* statusBar = new QStatusBar;
    statusBar->setSizeGripEnabled(false);
    m_statusBar = new QLabel;
    m_statusBar->setObjectName(QStringLiteral("statusText"));
    statusBar->addWidget(m_statusBar, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);
    layout->addWidget(m_panel);
    layout->addWidget(m_view, 1);
    layout->addLayout(footer);
    layout->addWidget(statusBar);
    resize(900, 500);

    connect(add, &QAction::triggered, this, &PixControlWindow::startNewCharge);
    connect(view, &QAction::triggered, this, &PixControlWindow::viewSelected);
    connect(refresh, &QAction::triggered, this, &PixControlWindow::refreshSelected);
    connect(confirm, &QPushButton::clicked, this, &PixControlWindow::confirmNewCharge);
    connect(cancel, &QPushButton::clicked, this, &PixControlWindow::cancelNewCharge);
}

void PixControlWindow::setRequestTimeout(int milliseconds) {
    m_service->setTimeout(milliseconds);
}

// Without a row the first one is selected; an out-of-range row is clamped, e.g. row 7 with 5
// charges selects row 4.
void PixControlWindow::reload(std::optional<int> row) {
    m_rows = m_charges.libraryCharges();
    m_model->setRowCount(0);
    const QLocale& locale = m_session.locale;
    // Each call makes a new item, which the model takes over once the row is appended.
    const auto text = [](const QString& t) { return new QStandardItem(t); };
    const auto date = [&](const QVariant& v) { return text(report::formatValue(v, {}, locale)); };
    const auto number = [&](qint64 value) {
        QStandardItem* item = text(QString::number(value));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return item;
    };
    // Summed in whole cents, so the total has no rounding drift; it is divided by 100 only for
    // display.
    qint64 total = 0;
    for (const PixChargeListRow& r : m_rows) {
        QStandardItem* valor =
            text(report::formatNumber(double(r.cents) / 100, moneyFormat, locale));
        valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_model->appendRow({number(r.id), text(r.tipo), number(r.CodigoUsuario), text(r.nome),
                            date(r.data), date(r.validade), valor, text(r.evento), text(r.status),
                            number(r.CodigoUsuario), text(r.pag_nome), date(r.data_pagamento),
                            date(r.pag_data_hora)});
        total += r.cents;
    }
    // The count is zero-padded to four digits.
    m_footerCount->setText(
        report::formatNumber(double(m_rows.size()), QStringLiteral("0000"), locale));
    m_footerTotal->setText(report::formatNumber(double(total) / 100, moneyFormat, locale));
    // With no rows there is nothing to select, and the clamp below would get an upper bound of -1.
    if (m_rows.isEmpty())
        return;
    const int select = row ? qBound(0, *row, int(m_rows.size()) - 1) : 0;
    m_view->selectRow(select);
}

std::optional<int> PixControlWindow::selectedRow() const {
    const QModelIndex current = m_view->currentIndex();
    // Also refuses a current index on a row that m_rows does not hold.
    if (!current.isValid() || current.row() >= m_rows.size())
        return std::nullopt;
    return current.row();
}

void PixControlWindow::setStatusBarText(const QString& text) {
    m_statusBar->setText(text);
}

void PixControlWindow::startNewCharge() {
    m_panel->show();
    m_studentCode->setFocus();
}

void PixControlWindow::cancelNewCharge() {
    m_studentCode->clear();
    // Leaves a formatted zero in the box, where a confirmed charge leaves it empty.
    m_value->setText(report::formatNumber(0, moneyFormat, m_session.locale));
    m_panel->hide();
}

void PixControlWindow::confirmNewCharge() {
    guarded(m_session, [this] {
        Prompter& prompter = m_session.prompter();
        const auto refuse = [&](const QString& message, QLineEdit* box) {
            prompter.show(message, QStringLiteral("Nuvo"), MessageIcon::Warning);
            box->setFocus();
        };
        const QString code = m_studentCode->text().trimmed();
        if (code.isEmpty())
            return refuse(QStringLiteral("Código inválido!"), m_studentCode);
        bool numeric = false;
        // A non-numeric or out-of-range code makes numeric false and skips the database lookup; an
        // unknown student gives no name as well.
        const int codAlu = code.toInt(&numeric);
        const std::optional<QString> name = numeric ? m_charges.studentName(codAlu) : std::nullopt;
        if (!name)
            return refuse(QStringLiteral("Código do Estudante Inválido!"), m_studentCode);
        bool valid = false;
        const double value = m_session.locale.toDouble(m_value->text().trimmed(), &valid);
        // Example: "12,5" in a comma-decimal locale reads as 12.5 and rounds to 1250 cents;
        // unparsable text counts as 0 and is refused below.
        const qint64 cents = valid ? std::llround(value * 100) : 0;
        // A negative amount is refused as well: no charge can pay the library back.
        if (cents <= 0)
            return refuse(QStringLiteral("Valor inválido!"), m_value);
        // Rewrites the box in money format, so the question shows exactly the amount that will be
        // charged.
        m_value->setText(report::formatNumber(double(cents) / 100, moneyFormat, m_session.locale));
        // Declining leaves the panel open with what was typed.
        if (!prompter.ask(QStringLiteral("Deseja realmente gerar um Pix de ") + m_value->text() +
                              QStringLiteral(" para:\r") + *name,
                          QStringLiteral("Confirmação")))
            return;
        m_panel->hide();
        PixChargeRequest request;
        request.payerCode = codAlu;
        // Every charge raised from this panel has payer type "A" and this fixed event.
        request.payerType = QStringLiteral("A");
        request.event = QStringLiteral("Multa Biblioteca");
        request.cents = cents;
        // Modal: it returns only when the charge window closes, and reload() then shows the new
        // row.
        PixChargeWindow::open(m_session, this, request);
        reload();
        m_studentCode->clear();
        m_value->clear();
    });
}

// Passes the row's id, so the charge window reopens this charge instead of raising another.
void PixControlWindow::viewSelected() {
    const std::optional<int> row = selectedRow();
    if (!row)
        return;
    PixChargeRequest request;
    request.id = m_rows.at(*row).id;
    request.payerCode = m_rows.at(*row).CodigoUsuario;
    request.payerType = m_rows.at(*row).tipo;
    request.event = m_rows.at(*row).evento;
    request.cents = m_rows.at(*row).cents;
    PixChargeWindow::open(m_session, this, request);
    // Reread after the modal window closes, since it may have registered the charge; the same row
    // position is selected again.
    guarded(m_session, [&] { reload(row); });
}

void PixControlWindow::refreshSelected() {
    const std::optional<int> row = selectedRow();
    if (!row)
        return;
    // Copied before the asynchronous query, because reload() replaces m_rows.
    const QString txid = m_rows.at(*row).txid;
    // No txid means the service never registered this charge, so there is nothing to query.
    if (txid.isEmpty()) {
        setStatusBarText(QStringLiteral("não foi gerado pix ainda"));
        guarded(m_session, [&] { reload(row); });
        return;
    }
    // The callback keeps the row position, not the charge; if the list changes before the answer,
    // reload() reselects by position.
    m_service->queryStatus(txid, [this, row](const PixAnswer& answer) {
        setStatusBarText(answer.text);
        guarded(m_session, [&] { reload(row); });
    });
}

} // namespace nuvo
