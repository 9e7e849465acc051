/*
 * Reads the mini printer's settings from the session's "config" section and writes raw receipt
 * text to its port. Control codes are stored in the "#27#69" form and decoded on every read. A
 * decode failure and any open or write failure are all raised as ReceiptPortError, so callers
 * catch a single type.
 */
#include "circulation/receipts/receipt_port.h"

#include "common/cp1252.h"
#include "common/text_routines.h"
#include "core/session.h"

#include <QFile>

namespace nuvo {

namespace {

const QString section = QStringLiteral("config");

QString decoded(const Session& session, const QString& key, const QString& fallback) {
    const QString setting = session.iniValue(section, key, fallback);
    try {
        // The rethrown message names the setting key that failed to decode.
        return DecodeCharCodes(setting);
    } catch (const CharCodeError& e) {
        throw ReceiptPortError(QStringLiteral("Código de controle da impressora inválido em ") +
                               key + QStringLiteral(": ") + e.message());
    }
}

} // namespace

ReceiptPortError::ReceiptPortError(const QString& message)
    : std::runtime_error(message.toStdString()) {}

QString ReceiptPortError::message() const {
    return QString::fromUtf8(what());
}

ReceiptCodes ReceiptCodes::fromSettings(const Session& session) {
    ReceiptCodes codes;
    // The second argument is the value used when the workstation has no such entry.
    codes.normal = decoded(session, QStringLiteral("recibo_normal"), QStringLiteral("#27#80"));
    codes.bold = decoded(session, QStringLiteral("recibo_i_negrito"), QStringLiteral("#27#69"));
    codes.unbold = decoded(session, QStringLiteral("recibo_f_negrito"), QStringLiteral("#27#70"));
    codes.condensed =
        decoded(session, QStringLiteral("recibo_i_condensado"), QStringLiteral("#27#15"));
    codes.uncondensed =
        decoded(session, QStringLiteral("recibo_f_condensado"), QStringLiteral("#27#18"));
    codes.cut = decoded(session, QStringLiteral("recibo_corte"), QStringLiteral("#27#119"));
    return codes;
}

QString receiptPort(const Session& session, const QString& fallback) {
    return session.iniValue(section, QStringLiteral("recibo_porta"), fallback);
}

void writeReceiptPort(const QString& port, const QString& text) {
    QFile file(port);
    // A printer device cannot be truncated; a file is replaced.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ReceiptPortError(port + QStringLiteral(": ") + file.errorString());
    const QByteArray bytes = toCp1252(text);
    // A short write or a failed flush also counts as a failure, so a receipt that was only partly
    // sent is reported.
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw ReceiptPortError(port + QStringLiteral(": ") + file.errorString());
}

} // namespace nuvo
