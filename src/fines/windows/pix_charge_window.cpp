/*
 * Runs one PIX charge from request to payable code in a modal dialog. start() either reopens a
 * charge by id or reuses or inserts a row for the request, then arms a single-shot timer. Each
 * pollTick() first looks for the charge already registered; otherwise it asks PixService to
 * register it and rearms the timer only after a successful answer, so at most one registration is
 * in flight. showCharge() stops polling and fills the picture, code and status that verify(),
 * copyCode() and print() then work from.
 */
#include "fines/windows/pix_charge_window.h"

#include "core/guarded.h"
#include "core/session.h"
#include "fines/pix_service.h"
#include "fines/windows/pix_charge_receipt.h"
#include "fines/windows/qr_picture.h"
#include "reports/engine/report_error.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace nuvo {

namespace {

// Side in pixels of the QR label; the drawn code is scaled down or up into it, keeping its aspect
// ratio.
constexpr int pictureSide = 250;

QPushButton* button(const QString& caption, const QString& name, const QString& hint) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    b->setToolTip(hint);
    // Keeps these buttons from becoming the dialog's default button, so pressing Enter does not
    // fire them.
    b->setAutoDefault(false);
    return b;
}

} // namespace

PixChargeWindow::PixChargeWindow(Session& session, const PixChargeRequest& request, QWidget* parent)
    : QDialog(parent), m_session(session), m_charges(session.BASE),
      m_service(new PixService(session, m_charges.apiServer(), PixService::RequestLog::ForSupport,
                               this)) {
    setWindowTitle(QStringLiteral(":: Pix"));
    buildWidgets();
    // Single-shot: each tick decides whether to rearm, so polling stops by itself once the charge
    // is shown or a request fails.
    m_poll.setSingleShot(true);
    connect(&m_poll, &QTimer::timeout, this,
            [this] { guarded(m_session, [this] { pollTick(); }); });
    start(request);
}

PixChargeWindow::~PixChargeWindow() = default;

void PixChargeWindow::open(Session& session, QWidget* parent, const PixChargeRequest& request) {
    guarded(session, [&] {
        // Constructing already runs start(), which may insert a charge row before the window is
        // shown.
        PixChargeWindow window(session, request, parent);
        // The same check start() made; when it fails, start() recorded nothing, and the window is
        // dropped with a warning instead of shown.
        const QString reason = window.m_service->notConfiguredReason();
        if (!reason.isEmpty()) {
            session.prompter().show(reason, QStringLiteral("Nuvo"), MessageIcon::Warning);
            return;
        }
        window.exec();
    });
}

void PixChargeWindow::buildWidgets() {
    m_picture = new QLabel;
    m_picture->setObjectName(QStringLiteral("qrPicture"));
    m_picture->setFixedSize(pictureSide, pictureSide);
    m_picture->setAlignment(Qt::AlignCenter);
    QPushButton* printButton = button(QStringLiteral("Imprimir"), QStringLiteral("print"),
                                      QStringLiteral("Imprimir na mini impressora - recibos"));

    m_code = new QLineEdit;
    m_code->setObjectName(QStringLiteral("code"));
    m_code->setReadOnly(true);
    QFont codeFont(QStringLiteral("Tahoma"));
    codeFont.setPixelSize(13);
    m_code->setFont(codeFont);
    QPushButton* copyButton = button(QStringLiteral("Copiar"), QStringLiteral("copy"),
                                     QStringLiteral("Copiar para Área de Transferência"));

    m_status = new QLineEdit;
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setReadOnly(true);
    QPushButton* verifyButton = button(QStringLiteral("Verificar"), QStringLiteral("verify"),
                                       QStringLiteral("Verificar Status do Pix"));

    auto* statusBar = new QStatusBar;
    statusBar->setSizeGripEnabled(false);
    m_statusBar = new QLabel;
    m_statusBar->setObjectName(QStringLiteral("statusText"));
    statusBar->addWidget(m_statusBar, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(m_picture);
    top->addWidget(printButton, 0, Qt::AlignTop);
    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("Código do Pix copia e cola")), 0, 0, 1, 2);
    boxes->addWidget(m_code, 1, 0);
    boxes->addWidget(copyButton, 1, 1);
    boxes->addWidget(new QLabel(QStringLiteral("Status:")), 2, 0, 1, 2);
    boxes->addWidget(m_status, 3, 0);
    boxes->addWidget(verifyButton, 3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(boxes);
    layout->addWidget(statusBar);

    connect(printButton, &QPushButton::clicked, this, &PixChargeWindow::print);
    connect(copyButton, &QPushButton::clicked, this, &PixChargeWindow::copyCode);
    connect(verifyButton, &QPushButton::clicked, this, &PixChargeWindow::verify);
}

// Only reschedules a timer that is already running; every later tick waits nextMs.
void PixChargeWindow::setPollingIntervals(int firstMs, int nextMs) {
    m_nextPollMs = nextMs;
    if (m_poll.isActive())
        m_poll.start(firstMs);
}

void PixChargeWindow::setRequestTimeout(int milliseconds) {
    m_service->setTimeout(milliseconds);
}

void PixChargeWindow::start(const PixChargeRequest& request) {
    const QString reason = m_service->notConfiguredReason();
    if (!reason.isEmpty()) {
        // Nothing is recorded for a charge that could never be registered.
        setStatusBarText(reason);
        return;
    }
    // An id of 0 raises or reuses a charge for the request; any other id reopens that stored
    // charge.
    if (request.id != 0) {
        const std::optional<PixCharge> charge = m_charges.find(request.id);
        if (!charge) {
            // A charge removed meanwhile is not raised again for an unknown payer.
            setStatusBarText(QStringLiteral("Cobrança Pix %1 não encontrada.").arg(request.id));
            return;
        }
        m_chargeId = charge->id;
        // A registered charge needs no polling; one still "ATIVA" is also checked with the service
        // right away.
        if (charge->registered()) {
            showCharge(*charge);
            if (charge->status == QLatin1String("ATIVA"))
                verify();
            return;
        }
    } else {
        // The returned id is what every later tick registers and looks up.
        m_chargeId = m_charges.reuseOrInsert(request, m_session.clock.today());
    }
    // Reached for a new charge and for a stored one that is not yet registered.
    startPolling();
}

void PixChargeWindow::startPolling() {
    m_poll.start(firstPollMs);
}

void PixChargeWindow::pollTick() {
    m_status->setText(QString::number(m_chargeId) + QStringLiteral(" - Aguarde..."));
    setStatusBarText(QStringLiteral("Processando..."));
    if (const std::optional<PixCharge> charge = m_charges.findRegistered(m_chargeId)) {
        showCharge(*charge);
        return;
    }
    // Keeps polling() true while the request is out and the timer is idle.
    m_registering = true;
    m_service->registerCharge(m_chargeId, [this](const PixAnswer& answer) {
        m_registering = false;
        setStatusBarText(answer.text);
        // A failed request ends the polling; the operator reopens the charge to try again.
        if (!answer.ok)
            return;
        // The answer arrives later, outside the tick's guarded() call, so the database read here
        // needs its own.
        guarded(m_session, [this] {
            if (const std::optional<PixCharge> charge = m_charges.findRegistered(m_chargeId))
                showCharge(*charge);
            else
                m_poll.start(m_nextPollMs);
        });
    });
}

void PixChargeWindow::showCharge(const PixCharge& charge) {
    // Stopped first so that a pending tick cannot try to register a charge that is already shown.
    m_poll.stop();
    m_chargeId = charge.id;
    m_txid = charge.txid;
    m_pix = charge.pix;
    // qrPicture throws ReportError for a code it cannot draw; the code text and status below are
    // still filled in, so the operator can copy the code.
    try {
        m_qr = qrPicture(m_pix);
        m_picture->setPixmap(QPixmap::fromImage(
            m_qr.scaled(pictureSide, pictureSide, Qt::KeepAspectRatio, Qt::FastTransformation)));
    } catch (const report::ReportError& e) {
        // A null image tells qrImage() callers that no code was drawn.
        m_qr = QImage();
        m_picture->clear();
        setStatusBarText(e.text());
    }
    m_status->setText(charge.status);
    m_code->setText(m_pix);
}

void PixChargeWindow::setStatusBarText(const QString& text) {
    m_statusBar->setText(text);
}

void PixChargeWindow::verify() {
    // Without a txid there is nothing to ask the service; m_querying drops clicks while a query is
    // pending, so answers do not overlap.
    if (m_txid.isEmpty() || m_querying)
        return;
    m_querying = true;
    m_service->queryStatus(m_txid, [this](const PixAnswer& answer) {
        m_querying = false;
        m_status->setText(answer.text);
        setStatusBarText(answer.text);
    });
}

void PixChargeWindow::copyCode() {
    m_session.prompter().copyToClipboard(m_code->text());
    m_session.prompter().show(QStringLiteral("Copiado com sucesso!"), QStringLiteral("Nuvo"),
                              MessageIcon::Information);
}

void PixChargeWindow::print() {
    // Nothing to print before a charge has been shown.
    if (m_pix.isEmpty())
        return;
    guarded(m_session, [this] {
        // Looked up by the copy-and-paste code; when no printout is found, nothing is printed and
        // nothing is said.
        const std::optional<PixChargePrintout> charge = m_charges.printout(m_pix);
        if (!charge)
            return;
        try {
            PixChargeReceipt(m_session).print(m_pix, *charge);
        } catch (const report::ReportError& e) {
            m_session.prompter().error(e.text(), QStringLiteral("Nuvo"));
        }
    });
}

} // namespace nuvo
