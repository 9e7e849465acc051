#pragma once

#include "fines/pix_charge_request.h"
#include "fines/pix_charges.h"

#include <QDialog>
#include <QImage>
#include <QTimer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace nuvo {

class PixService;
class Session;

// ":: Pix": a charge of `fpix`, raised or reused for the request, or opened by its id. Until the
// payment service has registered it the window asks the service to register it again and again
// (after 1 s, then every 6 s); once `txid` is written it shows the copy-and-paste code and its QR
// code, which the operator copies, checks with the service or prints on the receipt printer.
// Requests run in the background: the window stays usable while the service thinks.
class PixChargeWindow : public QDialog {
    Q_OBJECT
public:
    PixChargeWindow(Session& session, const PixChargeRequest& request, QWidget* parent = nullptr);
    ~PixChargeWindow() override;

    // Shows the window modally; when the payment service is not configured, says so instead and
    // records nothing.
    static void open(Session& session, QWidget* parent, const PixChargeRequest& request);

    static constexpr int firstPollMs = 1000;
    static constexpr int nextPollMs = 6000;

    int chargeId() const { return m_chargeId; }
    // The QR code as drawn, before it is scaled into the picture.
    const QImage& qrImage() const { return m_qr; }
    bool polling() const { return m_poll.isActive() || m_registering; }
    void setPollingIntervals(int firstMs, int nextMs);
    void setRequestTimeout(int milliseconds);

    // The buttons.
    void copyCode();
    void verify();
    void print();

private:
    void buildWidgets();
    void start(const PixChargeRequest& request);
    void startPolling();
    void pollTick();
    void showCharge(const PixCharge& charge);
    void setStatusBarText(const QString& text);

    Session& m_session;
    PixCharges m_charges;
    PixService* m_service;
    QTimer m_poll;
    int m_nextPollMs = nextPollMs;
    bool m_registering = false;
    bool m_querying = false;

    int m_chargeId = 0;
    QString m_txid;
    QString m_pix;
    QImage m_qr;

    QLabel* m_picture;
    QLineEdit* m_code;
    QLineEdit* m_status;
    QLabel* m_statusBar;
};

} // namespace nuvo
