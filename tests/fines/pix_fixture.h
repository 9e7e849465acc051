/*
 * Sets up Pix tests on top of the session fixture. SetUp stores the shared key in the
 * workstation's connection settings, pins the clock to 14/12/2026 at 10:00, starts a
 * FakePixService over a second workstation connection with the same key and day, and writes the
 * fake's address to fbanco. Tests then build PixService objects, seed fpix rows through
 * insertCharge and inspect the fake through service(). TearDown releases the fake before its
 * connection.
 */
#pragma once

#include "fines/fake_pix_service.h"
#include "support/session_fixture.h"

#include "fines/pix_service.h"

#include <QTest>
#include <functional>

namespace nuvo::test {

// A session on 14/12/2026 whose workstation shares a key with the fake payment service that
// `fbanco.api_server` points at; the service reaches the database through a connection of its
// own.
class PixFixture : public SessionTest {
protected:
    static constexpr const char* key = "ChaveTeste2026";
    static QDate day() { return QDate(2026, 12, 14); }

    void SetUp() override {
        SessionTest::SetUp();
        // Stops when the base fixture skipped or failed fatally, so nothing below runs without a
        // session.
        if (IsSkipped() || HasFatalFailure())
            return;
        session().connection.setValue(QString::fromLatin1(PixService::keySetting),
                                      QString::fromLatin1(key));
        session().clock.pin(QDateTime(day(), QTime(10, 0)));
        session().operator_login = QStringLiteral("ATENDENTE");
        m_serviceDb = openOtherWorkstation();
        m_service = std::make_unique<FakePixService>(*m_serviceDb, QString::fromLatin1(key), day());
        m_db->execute("update fbanco set api_server=:url", {{"url", m_service->baseUrl()}});
    }
    void TearDown() override {
        // The fake was built on *m_serviceDb, so it is released first and never outlives that
        // connection.
        m_service.reset();
        m_serviceDb.reset();
        SessionTest::TearDown();
    }

    FakePixService& service() { return *m_service; }

    // An invalid status or txid is stored as a null string, and pix is then null too; a txid T1
    // gives pix PIX-T1. Returns the largest id, which is the new row's as long as ids grow.
    int insertCharge(int payer, const QString& tipo, const QString& valor, const QDate& data,
                     const QVariant& status = {}, const QVariant& txid = {},
                     const QString& evento = QStringLiteral("Multa Biblioteca")) {
        m_db->execute(
            "insert into fpix (CodigoUsuario, tipo, valor, data, evento, status, txid, "
            "pix) values (:payer, :tipo, :valor, :data, :evento, :status, :txid, :pix)",
            {{"payer", payer},
             {"tipo", tipo},
             {"valor", valor},
             {"data", data},
             {"evento", evento},
             {"status", status.isValid() ? status : QVariant(QMetaType(QMetaType::QString))},
             {"txid", txid.isValid() ? txid : QVariant(QMetaType(QMetaType::QString))},
             {"pix", txid.isValid() ? QVariant(QStringLiteral("PIX-") + txid.toString())
                                    : QVariant(QMetaType(QMetaType::QString))}});
        return m_db->scalar("select max(id) from fpix").toInt();
    }
    int chargeCount() { return m_db->scalar("select count(*) from fpix").toInt(); }

    // Lets the event loop run until `done` holds; false after a few seconds.
    static bool waitFor(const std::function<bool()>& done, int ms = 5000) {
        return QTest::qWaitFor(done, ms);
    }

    std::unique_ptr<Database> m_serviceDb;
    std::unique_ptr<FakePixService> m_service;
};

} // namespace nuvo::test
