#pragma once

#include <QString>
#include <stdexcept>

namespace nuvo {

class Session;

// The receipt mini printer failed: its port or file could not be opened or written, or a
// control-code setting is not a list of "#" codes. what() is UTF-8.
class ReceiptPortError : public std::runtime_error {
public:
    explicit ReceiptPortError(const QString& message);
    QString message() const;
};

// The printer control codes of the workstation's receipt mini printer (section "config"),
// decoded from their "#27#69" form.
struct ReceiptCodes {
    QString normal;      // "recibo_normal"
    QString bold;        // "recibo_i_negrito"
    QString unbold;      // "recibo_f_negrito"
    QString condensed;   // "recibo_i_condensado"
    QString uncondensed; // "recibo_f_condensado"
    QString cut;         // "recibo_corte"

    // Throws ReceiptPortError when a setting does not decode.
    static ReceiptCodes fromSettings(const Session& session);
};

// The port or file the raw receipt text goes to: "recibo_porta" of section "config", or
// `fallback` when the workstation has none.
QString receiptPort(const Session& session, const QString& fallback);

// Writes the text, Windows-1252 encoded, to the port or file, replacing what it held. Throws
// ReceiptPortError when the port cannot be opened or written.
void writeReceiptPort(const QString& port, const QString& text);

} // namespace nuvo
