#pragma once

#include <QString>

namespace nuvo {

class Session;

// The receipt printer settings of the workstation (section "config" of its settings file), as
// the settings window edits them and the desk's receipts read them.
struct ReceiptPrinterSettings {
    QString recibo_modo = QStringLiteral("direto"); // "direto": raw text to the port
    QString recibo_porta = QStringLiteral("LPT1");  // port or file of the raw text
    QString recibo_imp = QStringLiteral("Default"); // printer of the banded receipt
    // "1": the workstation prints no loan receipts. A workstation that never chose counts as
    // one that prints none at the desk, while the settings window offers to print.
    QString sem_recibo;
    QString recibo_i_negrito = QStringLiteral("#27#69");
    QString recibo_f_negrito = QStringLiteral("#27#70");
    QString recibo_i_condensado = QStringLiteral("#27#15");
    QString recibo_f_condensado = QStringLiteral("#27#18");
    QString recibo_normal = QStringLiteral("#27#80");
    QString recibo_corte = QStringLiteral("#27#119");

    static constexpr const char* deskNoReceiptsDefault = "1";
    static constexpr const char* windowNoReceiptsDefault = "0";

    // Missing keys take the defaults above; a missing "sem_recibo" takes `noReceiptsDefault`.
    static ReceiptPrinterSettings read(const Session& session, const QString& noReceiptsDefault);
    void write(const Session& session) const;

    // Raw text straight to the port rather than the banded receipt on a printer.
    bool direct() const { return recibo_modo == QLatin1String("direto"); }
};

} // namespace nuvo
