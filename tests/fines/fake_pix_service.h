#pragma once

#include "data/database.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QTcpServer>
#include <memory>
#include <optional>

class QTcpSocket;

namespace nuvo::test {

// The school's payment service as the tests meet it: an HTTP server on 127.0.0.1 that reads
// "pixGerar.php" and "pixConsultar.php" requests as the real one does (the id enciphered with
// RC4 under the shared key in upper-case hexadecimal, the request key checked against the
// service's own day), registers a charge by writing `txid`, `pix`, `status` and `validade` into
// its `fpix` row, and answers a status query with the row's status. It can be told to register
// only after some requests, to answer with a line break written as backslash + "n", to fail
// with an HTTP error, or never to answer.
class FakePixService : public QObject {
    Q_OBJECT
public:
    enum class Behaviour { Answer, Fail, Hang };

    struct Request {
        QString script;   // "pixGerar.php" or "pixConsultar.php"
        QString id;       // as sent, in hexadecimal
        QString key;      // as sent
        QString clearId;  // the id deciphered
        bool keyAccepted; // the key is the service's day enciphered
    };

    // `db`: the service's own connection to the library's database. With a TLS configuration
    // the service answers HTTPS only.
    FakePixService(Database& db, const QString& rc4Key, const QDate& day,
                   const std::optional<QSslConfiguration>& tls = std::nullopt);

    // The address to store in `fbanco.api_server`.
    QString baseUrl() const;
    // A certificate for 127.0.0.1 that nobody trusts unless told to, and its key.
    static QSslConfiguration selfSignedTls();
    void setDay(const QDate& day) { m_day = day; }
    void setBehaviour(Behaviour behaviour) { m_behaviour = behaviour; }
    // The charge is registered at its n-th register request (1: at once).
    void registerAtRequest(int n) { m_registerAt = n; }
    void setRegisterAnswer(const QString& text) { m_registerAnswer = text; }

    const QList<Request>& requests() const { return m_requests; }
    int count(const QString& script) const;
    // What a registered charge's columns hold.
    static QString txidOf(int chargeId);
    static QString pixOf(int chargeId);

private:
    void serve(QTcpSocket* socket, const QByteArray& requestLine);
    QByteArray answer(const Request& request);

    Database& m_db;
    QString m_key;
    QDate m_day;
    Behaviour m_behaviour = Behaviour::Answer;
    int m_registerAt = 1;
    QString m_registerAnswer = QStringLiteral("OK");
    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    QList<Request> m_requests;
    QHash<QString, int> m_registerRequests; // per charge id
    QHash<QTcpSocket*, QByteArray> m_received;
};

} // namespace nuvo::test
