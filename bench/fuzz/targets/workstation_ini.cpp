// The workstation's settings file (nuvo/config.ini) as the program reads it: the receipt printer
// settings and control codes, the port, the remembered login, the receipt copies.
#include "fuzz_input.h"

#include "circulation/receipt_printer_settings.h"
#include "circulation/receipts/receipt_port.h"
#include "core/session.h"

#include <QFile>
#include <QSettings>

using namespace nuvo;

// Writes the fuzz input unchanged as an ini file in a scratch folder and builds a Session on that
// path, with a silent prompter and its own QSettings file beside it. It then reads the printer
// settings, the port, the control codes, the remembered login and the receipt copies, in that
// order. A ReceiptPortError is accepted only when its message names a bad control code.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString folder = fuzz::scratchFolder().path();
    const QString iniPath = folder + fuzz::fileNameFor(data, size, QStringLiteral(".ini"));
    {
        // The QFile closes at the end of this block, so every byte is on disk before the Session
        // opens the path.
        QFile file(iniPath);
        fuzz::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "writing the file");
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    fuzz::SilentPrompter prompter;
    const Session session(
        prompter,
        std::make_shared<QSettings>(folder + QStringLiteral("/Nuvo.conf"), QSettings::IniFormat),
        iniPath);

    const ReceiptPrinterSettings printer = ReceiptPrinterSettings::read(
        session, QString::fromLatin1(ReceiptPrinterSettings::deskNoReceiptsDefault));
    printer.direct();
    receiptPort(session, printer.recibo_porta);
    try {
        ReceiptCodes::fromSettings(session);
    } catch (const ReceiptPortError& e) {
        fuzz::require(e.message().startsWith(
                          QStringLiteral("Código de controle da impressora inválido em recibo_")),
                      "the message of a bad control code", e.message());
    }
    session.iniValue(QStringLiteral("login"), QStringLiteral("edit1"));
    session.iniValue(QStringLiteral("bib_emp"), QStringLiteral("n_vias"), QStringLiteral("0"))
        .toInt();
    // Each input gets its own file name, and the file is deleted afterwards so the scratch folder
    // does not fill up.
    QFile::remove(iniPath);
    return 0;
}
