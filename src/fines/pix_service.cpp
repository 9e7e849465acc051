/*
 * Sends the payment service's two GET requests and turns each reply into a PixAnswer.
 * registerCharge and queryStatus first ask notConfiguredReason, then build the address through
 * url, which enciphers the clear identifier and today's date under the workstation's shared key,
 * and hand it to send. send starts the request, counts it in m_pending, arms a single-shot timer
 * owned by the reply, and calls the callback once the reply finishes, decoding the body with
 * answerText. The network manager is a child of this object.
 */
#include "fines/pix_service.h"

#include "common/cp1252.h"
#include "common/rc4.h"
#include "core/session.h"
#include "shell/activity_log.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>

namespace nuvo {

// The address is trimmed, so spaces around the configured value never reach the request, and an
// address of only spaces counts as not configured.
PixService::PixService(Session& session, const QString& baseUrl, RequestLog log, QObject* parent)
    : QObject(parent), m_session(session), m_baseUrl(baseUrl.trimmed()), m_log(log),
      m_network(new QNetworkAccessManager(this)) {}

PixService::~PixService() = default;

// The key is checked before the address, so when both are missing the operator is told about the
// key first.
QString PixService::notConfiguredReason() const {
    if (m_session.connection.value(QString::fromLatin1(keySetting)).isEmpty())
        return QStringLiteral("Serviço de pagamento Pix não configurado: informe a chave na "
                              "configuração.");
    if (m_baseUrl.isEmpty())
        return QStringLiteral("Serviço de pagamento Pix não configurado: informe o endereço do "
                              "serviço na configuração.");
    return {};
}

// The result depends only on the shared key and the day: the date is written as eight zero-padded
// digits, day, month, then the four-digit year.
QString PixService::requestKey(const QString& rc4Key, const QDate& day) {
    return Rc4HexToken(rc4Key, day.toString(QStringLiteral("ddMMyyyy")));
}

// The key setting is read at every call, so a changed setting takes effect on the next request.
// StrictMode keeps Qt from silently correcting the text.
QUrl PixService::url(const QString& script, const QString& clearId) const {
    const QString key = m_session.connection.value(QString::fromLatin1(keySetting));
    // Hexadecimal digits need no escaping: the address is exactly the text sent.
    return QUrl(m_baseUrl + script + QStringLiteral("?id=") + Rc4HexToken(key, clearId) +
                    QStringLiteral("&key=") + requestKey(key, m_session.clock.today()),
                QUrl::StrictMode);
}

// The charge id is enciphered as its decimal text, so id 42 is enciphered as "42".
QUrl PixService::registerUrl(int chargeId) const {
    return url(QStringLiteral("pixGerar.php"), QString::number(chargeId));
}

QUrl PixService::queryUrl(const QString& txid) const {
    return url(QStringLiteral("pixConsultar.php"), txid);
}

// The whole body is decoded as UTF-8 first; only when that decoder reports an error is the body
// decoded again as Windows-1252.
QString PixService::answerText(const QByteArray& body) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(body);
    if (utf8.hasError())
        text = fromCp1252(body);
    text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    return text;
}

// When not configured the callback runs before this returns, and m_pending is never raised, so
// busy() stays false.
void PixService::registerCharge(int chargeId, Callback done) {
    const QString reason = notConfiguredReason();
    if (!reason.isEmpty()) {
        done({false, QStringLiteral("ERRO: ") + reason});
        return;
    }
    send(registerUrl(chargeId), std::move(done));
}

void PixService::queryStatus(const QString& txid, Callback done) {
    const QString reason = notConfiguredReason();
    if (!reason.isEmpty()) {
        done({false, QStringLiteral("ERRO: ") + reason});
        return;
    }
    send(queryUrl(txid), std::move(done));
}

// Logged only when both the ForSupport mode and a signed-in support operator hold; the full
// address is logged, enciphered values included.
void PixService::send(const QUrl& url, Callback done) {
    if (m_log == RequestLog::ForSupport && m_session.support_operator)
        logSchoolEvent(m_session, requestLogEvent, url.toString());

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/html"));
    request.setRawHeader("Accept", "text/html, */*");
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:88.0) "
                                     "Gecko/20100101 Firefox/88.0"));
    request.setRawHeader("Connection", "close");
    QNetworkReply* reply = m_network->get(request);
    // Raised here and lowered in the finished handler, so busy() is true for exactly the life of
    // the request.
    ++m_pending;

    // The timer is a child of the reply, so it goes away with the reply and cannot fire on a
    // deleted one.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    // Shared by both handlers: the abort makes the reply finish with an error, and this flag is
    // how the finished handler tells a time-out from any other failure.
    auto timedOut = std::make_shared<bool>(false);
    connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    timer->start(m_timeoutMs);

    // The seconds are formatted when the request is sent, in the session's locale; the default
    // 20000 ms becomes "20".
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, timedOut, seconds = m_session.locale.toString(m_timeoutMs / 1000.0),
             done = std::move(done)] {
                // deleteLater, not delete, because this runs inside the reply's own signal.
                reply->deleteLater();
                --m_pending;
                PixAnswer answer;
                // The time-out is tested first because an aborted reply also reports an error,
                // which would otherwise show the abort's message.
                if (*timedOut)
                    answer.text = QStringLiteral("ERRO: O serviço de pagamento não respondeu "
                                                 "em %1 s.")
                                      .arg(seconds);
                else if (reply->error() != QNetworkReply::NoError)
                    answer.text = QStringLiteral("ERRO: ") + reply->errorString();
                else
                    answer = {true, answerText(reply->readAll())};
                done(answer);
            });
}

} // namespace nuvo
