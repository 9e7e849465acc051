#include "pix_fixture.h"

#include "fines/windows/pix_charge_receipt.h"
#include "fines/windows/pix_charge_window.h"
#include "fines/windows/qr_picture.h"
#include "support/find_by_name.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <qrencode.h>

using namespace nuvo;
using nuvo::test::FakePixService;

class PixChargeWindowTest : public nuvo::test::PixFixture {
protected:
    static PixChargeRequest newCharge(qint64 cents = 1230) {
        PixChargeRequest r;
        r.payerCode = 7;
        r.payerType = "A";
        r.cents = cents;
        return r;
    }
    static PixChargeRequest existing(int id) {
        PixChargeRequest r;
        r.id = id;
        return r;
    }
    // A window as its opener makes it, polling quickly.
    std::unique_ptr<PixChargeWindow> openWindow(const PixChargeRequest& request) {
        auto window = std::make_unique<PixChargeWindow>(session(), request);
        window->setPollingIntervals(10, 50);
        window->setRequestTimeout(300);
        window->show();
        return window;
    }
    static QString text(PixChargeWindow& w, const char* name) {
        if (auto* box = w.findChild<QLineEdit*>(name))
            return box->text();
        return test::byName<QLabel>(&w, name)->text();
    }
    static void click(PixChargeWindow& w, const char* name) {
        test::byName<QPushButton>(&w, name)->click();
    }
};

// The QR code of the text as the encoder itself draws it: one pixel per module inside a white
// border of one module.
void expectQrPictureOf(const QImage& image, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_L), &QRcode_free);
    ASSERT_TRUE(code);
    ASSERT_EQ(image.width(), code->width + 2);
    ASSERT_EQ(image.height(), code->width + 2);
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool border =
                x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1;
            const bool dark = !border && (code->data[(y - 1) * code->width + (x - 1)] & 1);
            wrong += image.pixel(x, y) != (dark ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    EXPECT_EQ(wrong, 0);
}

// A new charge is recorded, registered by asking the service until it has written the
// charge's code, then shown with its QR code; polling stops there.
TEST_F(PixChargeWindowTest, PollingRegistersTheChargeThenShowsItsCodeAndStops) {
    service().registerAtRequest(3);
    service().setRegisterAnswer("Pix gerado\\nAguarde o banco");
    auto window = openWindow(newCharge());
    const int id = window->chargeId();
    ASSERT_GT(id, 0);
    EXPECT_EQ(chargeCount(), 1);
    EXPECT_TRUE(window->polling());

    ASSERT_TRUE(waitFor([&] { return !text(*window, "code").isEmpty(); }));
    EXPECT_EQ(text(*window, "code"), FakePixService::pixOf(id));
    EXPECT_EQ(text(*window, "status"), "ATIVA");
    EXPECT_EQ(text(*window, "statusText"), "Pix gerado\nAguarde o banco");
    EXPECT_FALSE(window->polling());
    QTest::qWait(200);
    EXPECT_EQ(service().count("pixGerar.php"), 3);
    EXPECT_EQ(service().count("pixConsultar.php"), 0);
    for (const auto& request : service().requests())
        EXPECT_TRUE(request.keyAccepted && request.clearId == QString::number(id));

    expectQrPictureOf(window->qrImage(), FakePixService::pixOf(id));
    const QPixmap shown = test::byName<QLabel>(window.get(), "qrPicture")->pixmap();
    EXPECT_EQ(shown.size(), QSize(250, 250));

    // The same request later that day, while the charge is open, shows the same charge without
    // asking the service to register it again.
    auto again = openWindow(newCharge());
    EXPECT_EQ(again->chargeId(), id);
    ASSERT_TRUE(waitFor([&] { return !text(*again, "code").isEmpty(); }));
    EXPECT_EQ(service().count("pixGerar.php"), 3);
    EXPECT_EQ(chargeCount(), 1);
}

// A registered charge shows at once without registering anything; only an open one is checked
// with the service straight away.
TEST_F(PixChargeWindowTest, RegisteredChargeShowsAtOnceWithoutRegistering) {
    const struct {
        QString status;
        int queries;
    } cases[] = {{"CONCLUIDA", 0}, {"ATIVA", 1}};
    for (const auto& c : cases) {
        const int id = insertCharge(7, "A", "12.30", day(), c.status, "TX" + c.status);
        const qsizetype before = service().requests().size();
        auto window = openWindow(existing(id));
        EXPECT_EQ(text(*window, "code"), "PIX-TX" + c.status);
        EXPECT_EQ(text(*window, "status"), c.status);
        expectQrPictureOf(window->qrImage(), "PIX-TX" + c.status);
        EXPECT_FALSE(window->polling());
        QTest::qWait(150);
        EXPECT_EQ(service().requests().size() - before, c.queries) << c.status.toStdString();
        EXPECT_EQ(service().count("pixGerar.php"), 0);
    }
}

// "Verificar" shows the service's answer, a line break where it wrote backslash + "n", and
// writes nothing; before the charge is registered it sends nothing at all.
TEST_F(PixChargeWindowTest, VerifyAsksOnlyOnceTheChargeIsRegistered) {
    auto waiting = std::make_unique<PixChargeWindow>(session(), newCharge());
    click(*waiting, "verify");
    QTest::qWait(100);
    EXPECT_TRUE(service().requests().isEmpty());
    EXPECT_EQ(text(*waiting, "status"), "");

    const int id = insertCharge(7, "A", "12.30", day(), "CONCLUIDA", "TX9");
    auto window = openWindow(existing(id));
    m_db->execute("update fpix set status='PAGA\\nem 14/12/2026' where id=:id", {{"id", id}});
    click(*window, "verify");
    ASSERT_TRUE(waitFor([&] { return text(*window, "statusText") == "PAGA\nem 14/12/2026"; }));
    EXPECT_EQ(text(*window, "status"), "PAGA\nem 14/12/2026");
    ASSERT_EQ(service().requests().size(), 1);
    EXPECT_EQ(service().requests().at(0).script, "pixConsultar.php");
    EXPECT_EQ(service().requests().at(0).clearId, "TX9");
}

// A service that fails or never answers stops the polling with "ERRO: " and the reason; the
// window goes on answering the operator meanwhile and afterwards.
TEST_F(PixChargeWindowTest, FailingOrSilentServiceShowsErroAndTheWindowStaysUsable) {
    for (const auto behaviour :
         {FakePixService::Behaviour::Fail, FakePixService::Behaviour::Hang}) {
        service().setBehaviour(behaviour);
        m_db->execute("delete from fpix");
        const qsizetype before = service().requests().size();
        auto window = openWindow(newCharge());
        ASSERT_TRUE(waitFor([&] { return service().requests().size() > before; }));
        prompts().clearShown();
        click(*window, "copy");
        EXPECT_EQ(prompts().lastText(), "Copiado com sucesso!");

        ASSERT_TRUE(waitFor([&] { return text(*window, "statusText").startsWith("ERRO: "); }));
        EXPECT_GT(text(*window, "statusText").size(), 8);
        EXPECT_FALSE(window->polling());
        QTest::qWait(150);
        EXPECT_EQ(service().requests().size() - before, 1);
        EXPECT_EQ(m_db->scalar("select count(*) from fpix where txid is null").toInt(), 1);
    }
}

// Without the key or the address of the payment service nothing is recorded nor sent, and the
// operator is told why.
TEST_F(PixChargeWindowTest, UnconfiguredServiceSaysSoAndRecordsNothing) {
    const struct {
        QString keySetting;
        QString address;
        QString message;
    } cases[] = {
        {{},
         service().baseUrl(),
         "Serviço de pagamento Pix não configurado: informe a chave na configuração."},
        {key, "",
         "Serviço de pagamento Pix não configurado: informe o endereço do serviço na "
         "configuração."},
    };
    for (const auto& c : cases) {
        session().connection.setValue(PixService::keySetting, c.keySetting);
        m_db->execute("update fbanco set api_server=:url", {{"url", c.address}});
        PixChargeWindow::open(session(), nullptr, newCharge());
        EXPECT_EQ(prompts().lastText(), c.message);
        EXPECT_EQ(chargeCount(), 0);
    }
    QTest::qWait(100);
    EXPECT_TRUE(service().requests().isEmpty());
}

TEST_F(PixChargeWindowTest, CopyPutsTheCodeOnTheClipboard) {
    const int id = insertCharge(7, "A", "12.30", day(), "CONCLUIDA", "TX5");
    auto window = openWindow(existing(id));
    click(*window, "copy");
    EXPECT_EQ(prompts().clipboard(), "PIX-TX5");
    EXPECT_EQ(prompts().lastText(), "Copiado com sucesso!");
}

// The printed charge: the library, the QR code of the code, the amount and the expiry on a
// 76 × 100 mm page.
TEST_F(PixChargeWindowTest, PrintedChargeShowsTheLibraryTheQrCodeTheAmountAndTheExpiry) {
    m_db->execute("update bib set EmpresaNome='ESCOLA EXEMPLO', EmpresaCnpj='12.345.678/0001-90'");
    session().library_profile = libraryProfileRow();
    const PixChargePrintout charge{123456, QDateTime(day().addDays(1), QTime(23, 59))};
    const report::LaidOutReport printed = PixChargeReceipt(session()).build("PIX-TX5", charge);
    EXPECT_EQ(printed.page.paperWidth, 76);
    EXPECT_EQ(printed.page.paperHeight, 100);
    ASSERT_EQ(printed.pages.size(), 1);
    const QStringList texts = printed.pages.at(0).texts();
    EXPECT_EQ(texts.mid(0, 3),
              QStringList({"ESCOLA EXEMPLO", "12.345.678/0001-90", "Valor: 1.234,56"}));
    ASSERT_EQ(texts.size(), 4);
    EXPECT_TRUE(texts.at(3).startsWith("Válido até: 15/12/2026")) << texts.at(3).toStdString();
    bool qrPrinted = false;
    for (const report::PlacedElement& item : printed.pages.at(0).items)
        if (item.element.kind == report::ElementKind::Image) {
            qrPrinted = true;
            EXPECT_EQ(item.rect.size(), QSizeF(50, 50));
            expectQrPictureOf(QImage::fromData(item.data).convertToFormat(QImage::Format_RGB32),
                              "PIX-TX5");
        }
    EXPECT_TRUE(qrPrinted);
}

// "Imprimir" goes to the workstation's receipt printer, and only for a charge with a code.
TEST_F(PixChargeWindowTest, PrintGoesToTheReceiptPrinterOnceTheChargeHasACode) {
    session().setIniValue("config", "recibo_imp", "IMPRESSORA_DO_BALCAO");
    auto waiting = std::make_unique<PixChargeWindow>(session(), newCharge());
    click(*waiting, "print");
    EXPECT_TRUE(prompts().shown().isEmpty());

    const int id = insertCharge(7, "A", "12.30", day(), "ATIVA", "TX5");
    auto window = openWindow(existing(id));
    click(*window, "print");
    EXPECT_EQ(prompts().lastText(), "Impressora não encontrada: IMPRESSORA_DO_BALCAO");
}
