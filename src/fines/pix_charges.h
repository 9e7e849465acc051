#pragma once

#include "data/database.h"
#include "fines/pix_charge_request.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace nuvo {

// A charge as the charge window follows it. `txid` is written by the payment service once the
// bank has registered the charge; until then the charge has no code to show.
struct PixCharge {
    int id = 0;
    QString txid;
    QString pix;    // the copy-and-paste code, the text of the QR code
    QString status; // the service's word: empty before registration, "ATIVA" while unpaid

    bool registered() const { return !txid.isEmpty(); }
};

// What the printed charge shows besides its code.
struct PixChargePrintout {
    qint64 cents = 0;
    QVariant validade;
};

// One line of the control panel's list. Moments are QDateTime, or null.
struct PixChargeListRow {
    int id = 0;
    QString tipo;
    int CodigoUsuario = 0;
    QString nome; // by payer type: student, teacher, guardian; empty for any other
    QVariant data;
    QVariant validade;
    qint64 cents = 0;
    QString evento;
    QString status;
    QString txid;
    QString pag_nome;
    QVariant data_pagamento;
    QVariant pag_data_hora;
};

// The PIX charges of `fpix`. This client only ever inserts a charge; everything after that is
// written by the payment service. Amounts are compared in whole cents: the embedded database
// keeps money as binary fractions. A failed statement throws DatabaseError.
class PixCharges {
public:
    explicit PixCharges(Database& db) : m_db(db) {}

    // The payment service's address (`fbanco.api_server` of the first row); empty when none.
    QString apiServer();

    std::optional<PixCharge> find(int id);
    // The charge once the service has registered it.
    std::optional<PixCharge> findRegistered(int id);

    // The charge of that payer, type and amount requested on `day` that is still unregistered or
    // "ATIVA", so that asking again does not raise a second charge; otherwise a new charge row.
    // Two desks asking at the same moment get the same row.
    int reuseOrInsert(const PixChargeRequest& request, const QDate& day);

    // A charge of that payer, type and amount was requested on `day`, whatever its status.
    bool requested(const PixChargeRequest& request, const QDate& day);

    // The amount and expiry of the charge with that code; none when no charge has it.
    std::optional<PixChargePrintout> printout(const QString& pix);

    // Every charge raised for the library (its event names "Biblioteca"), by key.
    QList<PixChargeListRow> libraryCharges();

    // The name of the student with that code; none when there is no such student.
    std::optional<QString> studentName(int codAlu);

    // `fpix.valor` in cents.
    static qint64 cents(const QVariant& valor);

private:
    std::optional<int> reusable(const PixChargeRequest& request, const QDate& day);
    std::optional<PixCharge> readCharge(const QString& sql, int id);

    Database& m_db;
};

} // namespace nuvo
