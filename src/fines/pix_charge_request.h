#pragma once

#include <QList>
#include <QString>

namespace nuvo {

// What a PIX charge is raised for: the opener (the fines window, the PIX control panel) fills it
// in and the charge window records it in `fpix` or reuses a charge already raised that day.
struct PixChargeRequest {
    int id = 0;        // `fpix.id` of an existing charge; 0 asks for a new or reusable one
    int payerCode = 0; // `fpix.CodigoUsuario`
    // "A" student, "P" teacher or staff, "R" guardian, "O" other (`fpix.tipo`).
    QString payerType;
    QString event = QStringLiteral("Multa Biblioteca"); // `fpix.evento`
    qint64 cents = 0;                                   // `fpix.valor`, exact to the cent
    // The loans whose fines the charge pays, when the fines window raises it.
    QList<int> loans;
};

// The payer type letter of a patron kind (`CodigoTipoUsuario`): staff are charged as teachers.
inline QString pixPayerType(int patronKind) {
    switch (patronKind) {
    case 1:
        return QStringLiteral("A");
    case 2:
    case 3:
        return QStringLiteral("P");
    case 4:
        return QStringLiteral("R");
    default:
        return QStringLiteral("O");
    }
}

} // namespace nuvo
