#pragma once

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace nuvo {

class Session;

// What the payment service said: its text, or "ERRO: " and why the request failed.
struct PixAnswer {
    bool ok = false;
    QString text;
};

// The school's payment service, which registers PIX charges with the bank and reports their
// status. Two plain GET requests, the script name appended straight to the configured address:
//   register: "pixGerar.php?id=" + enciphered charge id + "&key=" + the day's request key
//   query:    "pixConsultar.php?id=" + enciphered txid + "&key=" + the day's request key
// Both values are enciphered with RC4 under the key shared with the service (a setting of the
// workstation, never compiled in) and written in upper-case hexadecimal; the request key is
// today's date "ddmmyyyy", taken from the clock afresh for every request so that it follows
// midnight. Requests run in the background with a time-out; a failure, an HTTP error, a
// certificate error or a time-out answers "ERRO: " and the reason.
class PixService : public QObject {
    Q_OBJECT
public:
    // Whether the address of every request goes to the school's activity log (event 911) when
    // the support operator is signed in: the charge window does, the control panel not.
    enum class RequestLog { ForSupport, Never };
    using Callback = std::function<void(const PixAnswer&)>;

    PixService(Session& session, const QString& baseUrl, RequestLog log = RequestLog::Never,
               QObject* parent = nullptr);
    ~PixService() override;

    // The workstation setting holding the key shared with the payment service.
    static constexpr const char* keySetting = "pix_chave";
    static constexpr int defaultTimeoutMs = 20000;
    static constexpr int requestLogEvent = 911;

    // Why no request can be sent (no key configured, no address in `fbanco`); empty when the
    // service can be used.
    QString notConfiguredReason() const;

    static QString requestKey(const QString& rc4Key, const QDate& day);
    QUrl registerUrl(int chargeId) const;
    QUrl queryUrl(const QString& txid) const;
    // The body as the service sent it (UTF-8, or Windows-1252 when it is not valid UTF-8), with
    // each backslash followed by "n" turned into a line break.
    static QString answerText(const QByteArray& body);

    // Sends the request; `done` runs later, on this thread, unless this object is destroyed
    // first. A service that is not configured answers at once with "ERRO: " and the reason,
    // sending nothing.
    void registerCharge(int chargeId, Callback done);
    void queryStatus(const QString& txid, Callback done);

    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    // A request is on its way.
    bool busy() const { return m_pending > 0; }

private:
    QUrl url(const QString& script, const QString& clearId) const;
    void send(const QUrl& url, Callback done);

    Session& m_session;
    QString m_baseUrl;
    RequestLog m_log;
    int m_timeoutMs = defaultTimeoutMs;
    int m_pending = 0;
    QNetworkAccessManager* m_network;
};

} // namespace nuvo
