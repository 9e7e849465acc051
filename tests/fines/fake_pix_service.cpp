/*
 * An in-process HTTP or HTTPS server on localhost that stands in for the payment service. Each
 * connection's bytes are buffered in `m_received` until the header ends. Then only the request
 * line goes to `serve`, which parses the script, id and key, deciphers them, records a `Request`
 * and replies according to `m_behaviour`. `answer` works on the `fpix` table through `m_db`: it
 * either registers a charge by filling its row or reads back a row's status. The test changes day,
 * behaviour and answers between requests through setters.
 */
#include "fines/fake_pix_service.h"

#include "common/cp1252.h"
#include "common/rc4.h"

#include <QFile>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>
#include <QUrlQuery>

namespace nuvo::test {

namespace {

// `Content-Length` is the body's byte count, and `Connection: close` matches `serve` disconnecting
// after each reply.
QByteArray httpResponse(int status, const QByteArray& reason, const QByteArray& body) {
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
           "\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

FakePixService::FakePixService(Database& db, const QString& rc4Key, const QDate& day,
                               const std::optional<QSslConfiguration>& tls)
    : m_db(db), m_key(rc4Key), m_day(day) {
    // `QSslServer` completes the TLS handshake itself; the sockets it hands out are still used as
    // `QTcpSocket`.
    if (tls) {
        auto server = std::make_unique<QSslServer>();
        server->setSslConfiguration(*tls);
        m_server = std::move(server);
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    // No port is given, so the system picks a free one; `baseUrl` reads it back.
    m_server->listen(QHostAddress::LocalHost);
    m_tls = tls.has_value();
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        // Drains every queued connection, since one signal can stand for several.
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            // Parenting to the service means sockets still open are destroyed with it.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // A request can arrive over several reads, so bytes pile up per socket until the
                // blank line that ends the header.
                QByteArray& buffer = m_received[socket];
                buffer += socket->readAll();
                if (!buffer.contains("\r\n\r\n"))
                    return;
                const QByteArray line = buffer.left(buffer.indexOf("\r\n"));
                // The buffer is dropped before serving, so a later read on the same socket would
                // start afresh.
                m_received.remove(socket);
                serve(socket, line);
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString FakePixService::baseUrl() const {
    return QStringLiteral("%1://127.0.0.1:%2/pix/")
        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(m_server->serverPort());
}

QSslConfiguration FakePixService::selfSignedTls() {
    const auto read = [](const char* name) {
        QFile file(QStringLiteral(NUVO_FIXTURES_DIR "/") + QLatin1String(name));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    };
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(read("pix_service_test.crt")));
    tls.setPrivateKey(QSslKey(read("pix_service_test.key"), QSsl::Rsa));
    return tls;
}

int FakePixService::count(const QString& script) const {
    return int(std::count_if(m_requests.begin(), m_requests.end(),
                             [&](const Request& r) { return r.script == script; }));
}

// For example, charge 42 gives "TX42ABC".
QString FakePixService::txidOf(int chargeId) {
    return QStringLiteral("TX%1ABC").arg(chargeId);
}

QString FakePixService::pixOf(int chargeId) {
    return QStringLiteral("00020101021226830014br.gov.bcb.pix2561pix.exemplo.com/qr/v2/cobv/%1"
                          "5204000053039865802BR5925ESCOLA EXEMPLO6009SAO PAULO6304ABCD")
        .arg(chargeId);
}

void FakePixService::serve(QTcpSocket* socket, const QByteArray& requestLine) {
    // "GET /pix/pixGerar.php?id=...&key=... HTTP/1.1"
    const QList<QByteArray> parts = requestLine.split(' ');
    // A malformed line gives an empty URL, so id and key decipher to empty strings. The key is
    // then refused and the reply is "Chave inválida".
    const QUrl url(QString::fromLatin1(parts.value(1)));
    const QUrlQuery query(url);
    Request request;
    // The last path segment, e.g. "/pix/pixGerar.php" gives "pixGerar.php".
    request.script = url.path().section(QLatin1Char('/'), -1);
    request.id = query.queryItemValue(QStringLiteral("id"));
    request.key = query.queryItemValue(QStringLiteral("key"));
    // Hex text becomes bytes, which are RC4-deciphered under the key in CP1252. Empty or non-hex
    // input yields an empty string.
    const auto decipher = [this](const QString& hex) {
        const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
        return bytes.isEmpty() ? QString() : fromCp1252(Rc4(toCp1252(m_key), bytes));
    };
    request.clearId = decipher(request.id);
    // The key must decipher to the day as ddMMyyyy and must also have been sent in upper-case hex;
    // the same bytes in lower case are refused.
    request.keyAccepted = decipher(request.key) == m_day.toString(QStringLiteral("ddMMyyyy")) &&
                          request.key == request.key.toUpper();
    // Recorded before the behaviour is applied, so hung and failed requests still show up in
    // `requests()` and `count()`.
    m_requests << request;

    switch (m_behaviour) {
    case Behaviour::Hang:
        // No reply is written and the socket stays open, so the client has to time out on its own.
        return;
    case Behaviour::Fail:
        socket->write(httpResponse(500, "Internal Server Error", "falha no banco"));
        break;
    case Behaviour::Answer:
        socket->write(httpResponse(200, "OK", answer(request)));
        break;
    }
    socket->disconnectFromHost();
}

QByteArray FakePixService::answer(const Request& request) {
    if (!request.keyAccepted)
        return "Chave inv\xc3\xa1lida";
    if (request.script == QLatin1String("pixGerar.php")) {
        const int id = request.clearId.toInt();
        // The count is kept per deciphered id. With `m_registerAt` at 3, the first two requests
        // reply without writing. The `txid is null` condition keeps a registered row from being
        // rewritten by later requests.
        if (++m_registerRequests[request.clearId] >= m_registerAt)
            m_db.execute("update fpix set txid=:txid, pix=:pix, status='ATIVA', "
                         "validade=:validade where id=:id and txid is null",
                         {{"txid", txidOf(id)},
                          {"pix", pixOf(id)},
                          {"validade", QDateTime(m_day.addDays(1), QTime(23, 59))},
                          {"id", id}});
        // The configured reply is returned whether or not this request wrote the row.
        return m_registerAnswer.toUtf8();
    }
    // For a status query, the deciphered id is taken as the txid to look up.
    if (request.script == QLatin1String("pixConsultar.php"))
        return m_db.scalar("select status from fpix where txid=:txid", {{"txid", request.clearId}})
            .toString()
            .toUtf8();
    return "script desconhecido";
}

} // namespace nuvo::test
