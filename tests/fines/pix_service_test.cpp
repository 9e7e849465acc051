/*
 * Drives PixService against the fixture's fake service. The tests check the request addresses and
 * their day-dependent key, the decoding of answer bodies, and failures that never reach the
 * service or never hear back from it. They also cover logging of support operators' requests and
 * HTTPS certificate trust. Requests are asynchronous: ask hands PixService a callback that stores
 * the answer and spins the event loop until it arrives, so each test reads like a plain call.
 */
#include "pix_fixture.h"

#include <QSslSocket>

using namespace nuvo;
using nuvo::test::FakePixService;

class PixServiceTest : public nuvo::test::PixFixture {
protected:
    // Sends one request and waits for its answer.
    PixAnswer ask(PixService& pix,
                  const std::function<void(PixService&, PixService::Callback)>& send) {
        // Stays empty until the callback fires. On timeout the expectation fails and a default
        // PixAnswer is returned, so the test can still run its own checks.
        std::optional<PixAnswer> answer;
        send(pix, [&answer](const PixAnswer& a) { answer = a; });
        EXPECT_TRUE(waitFor([&] { return answer.has_value(); }));
        return answer.value_or(PixAnswer{});
    }
    PixAnswer registerCharge(PixService& pix, int id) {
        return ask(pix, [id](PixService& s, PixService::Callback done) {
            s.registerCharge(id, std::move(done));
        });
    }
    int loggedRequests() {
        // Counts log rows with code 911, which the support-logging test expects one logged request
        // to add.
        return m_db->scalar("select count(*) from log where cod_evento=911").toInt();
    }
};

// The id and the day's key enciphered under the shared key, in upper-case hexadecimal.
TEST_F(PixServiceTest, RequestAddressesCarryTheEncipheredIdAndTheDaysKey) {
    // No request is sent here; only the built addresses are compared, and both carry the same key
    // because both are built on the same pinned day.
    PixService pix(session(), "https://pagamentos.escola.example/api/");
    EXPECT_EQ(pix.registerUrl(42).toString(),
              "https://pagamentos.escola.example/api/pixGerar.php?id=E4E6&key=E1E0629514B95863");
    EXPECT_EQ(pix.queryUrl("TX42ABC").toString(),
              "https://pagamentos.escola.example/api/pixConsultar.php?id=848C679567CB29"
              "&key=E1E0629514B95863");

    // The service reads back what was meant.
    const int id = insertCharge(5, "A", "10.00", day());
    // A second PixService aimed at the fake shows that the fake deciphers the id back to its plain
    // number and accepts the key.
    PixService real(session(), service().baseUrl());
    EXPECT_TRUE(registerCharge(real, id).ok);
    ASSERT_EQ(service().requests().size(), 1);
    EXPECT_EQ(service().requests().at(0).script, "pixGerar.php");
    EXPECT_EQ(service().requests().at(0).clearId, QString::number(id));
    EXPECT_TRUE(service().requests().at(0).keyAccepted);
}

// The key is taken from the clock for every request, so a window left open over midnight
// keeps being understood.
TEST_F(PixServiceTest, RequestKeyFollowsTheClockOverMidnight) {
    PixService pix(session(), service().baseUrl());
    const int id = insertCharge(5, "A", "10.00", day());
    // The last second of the day still yields the key seen at 10:00; one second later, at
    // midnight, the key changes.
    session().clock.pin(QDateTime(day(), QTime(23, 59, 59)));
    EXPECT_TRUE(pix.registerUrl(id).toString().endsWith("&key=E1E0629514B95863"));
    registerCharge(pix, id);

    session().clock.pin(QDateTime(day().addDays(1), QTime(0, 0)));
    // The fake is moved to the new day too, so both sides derive the key from the same date and
    // both requests are accepted.
    service().setDay(day().addDays(1));
    EXPECT_TRUE(pix.registerUrl(id).toString().endsWith("&key=E1E1629514B95863"));
    registerCharge(pix, id);

    ASSERT_EQ(service().requests().size(), 2);
    EXPECT_TRUE(service().requests().at(0).keyAccepted);
    EXPECT_TRUE(service().requests().at(1).keyAccepted);
    EXPECT_NE(service().requests().at(0).key, service().requests().at(1).key);
}

TEST_F(PixServiceTest, AnswerTextTurnsBackslashNIntoLineBreaks) {
    const struct {
        QByteArray body;
        QString text;
    } cases[] = {
        {"ATIVA", "ATIVA"},
        {"Pix gerado\\nAguardando pagamento\\n", "Pix gerado\nAguardando pagamento\n"},
        {"C:\\\\nada", "C:\\\nada"},
        {"Chave inv\xc3\xa1lida", "Chave inválida"}, // UTF-8
        {"Chave inv\xe1lida", "Chave inválida"},     // Windows-1252
    };
    for (const auto& c : cases)
        EXPECT_EQ(PixService::answerText(c.body), c.text) << c.body.constData();
}

// A failing, a silent and an unconfigured service all answer "ERRO: " with the reason.
TEST_F(PixServiceTest, FailuresAnswerErroWithTheReason) {
    const int id = insertCharge(5, "A", "10.00", day());
    // An address of - stands for an empty address. An empty key setting or an empty address sends
    // no request at all, while Fail and Hang each send one.
    const struct {
        FakePixService::Behaviour behaviour;
        QString keySetting;
        QString address;
        QString answerStart;
        int requestsSent;
    } cases[] = {
        {FakePixService::Behaviour::Fail, key, {}, "ERRO: ", 1},
        {FakePixService::Behaviour::Hang,
         key,
         {},
         "ERRO: O serviço de pagamento não respondeu em 0,3 s.",
         1},
        {FakePixService::Behaviour::Answer,
         {},
         {},
         "ERRO: Serviço de pagamento Pix não configurado: informe a chave",
         0},
        {FakePixService::Behaviour::Answer, key, "-",
         "ERRO: Serviço de pagamento Pix não configurado: informe o endereço", 0},
    };
    for (const auto& c : cases) {
        const qsizetype before = service().requests().size();
        service().setBehaviour(c.behaviour);
        session().connection.setValue(PixService::keySetting, c.keySetting);
        PixService pix(session(), c.address == "-" ? QString() : service().baseUrl());
        // 300 ms keeps the Hang case short, and it is the limit quoted, as 0,3 s, in that case's
        // answer.
        pix.setTimeout(300);
        const PixAnswer answer = registerCharge(pix, id);
        EXPECT_FALSE(answer.ok);
        EXPECT_TRUE(answer.text.startsWith(c.answerStart)) << answer.text.toStdString();
        // The answer must carry a reason after the prefix, not the prefix alone.
        EXPECT_GT(answer.text.size(), QString("ERRO: ").size());
        EXPECT_EQ(service().requests().size() - before, c.requestsSent)
            << c.answerStart.toStdString();
        EXPECT_FALSE(pix.busy());
    }
    // No failed request left a transaction id on the charge.
    EXPECT_EQ(m_db->scalar("select txid from fpix where id=:id", {{"id", id}}).toString(), "");
}

// The support operator's requests go to the school's log with their address, from the charge
// window only.
TEST_F(PixServiceTest, SupportOperatorsRequestsAreLoggedWithTheirAddress) {
    const int id = insertCharge(5, "A", "10.00", day());
    // Only the support flag together with ForSupport logs a request; a matching login alone, or
    // Never, does not.
    const struct {
        QString login;
        bool support; // signed in with the support code
        PixService::RequestLog log;
        int logged;
    } cases[] = {
        {"SUPER", true, PixService::RequestLog::ForSupport, 1},
        {"ATENDENTE", false, PixService::RequestLog::ForSupport, 0},
        // An operator account that happens to be called so is an ordinary operator.
        {"SUPER", false, PixService::RequestLog::ForSupport, 0},
        {"SUPER", true, PixService::RequestLog::Never, 0},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so each count covers one request.
        m_db->execute("delete from log");
        session().operator_login = c.login;
        session().support_operator = c.support;
        PixService pix(session(), service().baseUrl(), c.log);
        registerCharge(pix, id);
        EXPECT_EQ(loggedRequests(), c.logged) << c.login.toStdString();
        if (c.logged) {
            // The logged description is the full request address, key included.
            EXPECT_EQ(m_db->scalar("select descricao from log").toString(),
                      pix.registerUrl(id).toString());
        }
    }
}

// An HTTPS address is used as such: a certificate the workstation trusts works, one it does not
// is an error, never skipped.
TEST_F(PixServiceTest, HttpsWorksAndAnUntrustedCertificateIsAnError) {
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    const int id = insertCharge(5, "A", "10.00", day());
    const QSslConfiguration tls = FakePixService::selfSignedTls();
    // A second fake over the same service connection, serving HTTPS with a self-signed
    // certificate.
    FakePixService secure(*m_serviceDb, key, day(), tls);
    ASSERT_TRUE(secure.baseUrl().startsWith("https://"));

    PixService untrusting(session(), secure.baseUrl());
    const PixAnswer refused = registerCharge(untrusting, id);
    // The default TLS configuration does not trust that certificate, so the request fails before
    // the fake records anything.
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.text.startsWith("ERRO: ")) << refused.text.toStdString();
    EXPECT_TRUE(secure.requests().isEmpty());

    const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = before;
    trusting.addCaCertificate(tls.localCertificate());
    // The certificate is added to the process-wide default. The PixService is built and its
    // request made while that default is in force, and the previous default is restored before any
    // check so later tests keep the usual trust.
    QSslConfiguration::setDefaultConfiguration(trusting);
    PixService trusted(session(), secure.baseUrl());
    const PixAnswer accepted = registerCharge(trusted, id);
    QSslConfiguration::setDefaultConfiguration(before);
    EXPECT_TRUE(accepted.ok) << accepted.text.toStdString();
    ASSERT_EQ(secure.requests().size(), 1);
    EXPECT_EQ(secure.requests().at(0).clearId, QString::number(id));
}
