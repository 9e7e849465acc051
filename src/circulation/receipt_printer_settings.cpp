/*
 * Reads and writes the receipt printer settings through one table that pairs each key name with a
 * pointer to the member holding it. Because of this, read and write always cover the same ten keys
 * in the same order. read starts from the struct's initializers and replaces sem_recibo with the
 * caller's default. It then lets each stored key override its field.
 */
#include "circulation/receipt_printer_settings.h"

#include "core/session.h"

namespace nuvo {

namespace {

const QString section = QStringLiteral("config");

// Every key with the member that holds it, in the order the settings window writes them.
struct Key {
    const char* name;
    QString ReceiptPrinterSettings::*value;
};

constexpr Key keys[] = {
    {"recibo_porta", &ReceiptPrinterSettings::recibo_porta},
    {"recibo_imp", &ReceiptPrinterSettings::recibo_imp},
    {"recibo_modo", &ReceiptPrinterSettings::recibo_modo},
    {"sem_recibo", &ReceiptPrinterSettings::sem_recibo},
    {"recibo_i_negrito", &ReceiptPrinterSettings::recibo_i_negrito},
    {"recibo_f_negrito", &ReceiptPrinterSettings::recibo_f_negrito},
    {"recibo_i_condensado", &ReceiptPrinterSettings::recibo_i_condensado},
    {"recibo_f_condensado", &ReceiptPrinterSettings::recibo_f_condensado},
    {"recibo_normal", &ReceiptPrinterSettings::recibo_normal},
    {"recibo_corte", &ReceiptPrinterSettings::recibo_corte},
};

} // namespace

ReceiptPrinterSettings ReceiptPrinterSettings::read(const Session& session,
                                                    const QString& noReceiptsDefault) {
    ReceiptPrinterSettings settings;
    settings.sem_recibo = noReceiptsDefault;
    for (const Key& key : keys)
        settings.*key.value =
            session.iniValue(section, QString::fromLatin1(key.name), settings.*key.value);
    return settings;
}

void ReceiptPrinterSettings::write(const Session& session) const {
    // All ten keys are written, including ones still at their defaults.
    for (const Key& key : keys)
        session.setIniValue(section, QString::fromLatin1(key.name), this->*key.value);
}

} // namespace nuvo
