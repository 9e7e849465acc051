#pragma once

#include "patrons/patron_directory.h"
#include "patrons/patron_kind.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

namespace nuvo {

// A loan term of `BIB_UsuarioPrazo`. The term selected at the desk governs every later action
// there: due dates, limits, renewals and the fine per day of returns.
struct LoanTerm {
    int CodigoPrazo = 0;
    int CodigoTipoUsuario = 0;
    QString Descricao;
    int prazo = 0; // 0: a loan for consultation inside the library
    int LimiteEmp = 0;
    int LimiteArea = 0;
    int LimiteRenova = 0;
    double MultaDia = 0;
    int NovoEmprestimo = 0;
    int LimiteRenovaMultiplas = 0;
    int ViasRecibo = 0;
};

// A row of the new-loans grid: a loan made for the loaded patron in this visit. Its "Cancelar"
// box is always unticked: ticking it cancels the loan and the row goes away.
struct NewLoanRow {
    int CodigoTombo = 0;        // "Registro"
    QString Titulo;             // "Título"
    QString Volume;             // "Volume"
    QDate DataDevolucao;        // "Data Devolução": the due date
    QString Local;              // "Local": location abbreviation
    int CodigoRetirada = 0;     // "ID"
    bool consultaLocal = false; // `local` written as 1 (a term of 0 days)
};

// A row of the current-loans grid: an open loan the patron had when loaded.
struct CurrentLoanRow {
    bool renov = false;         // "Renov."
    bool devol = false;         // "Devol."
    int CodigoTombo = 0;        // "Registro"
    QString Titulo;             // "Título"
    QDate DataPrevista;         // "Data Prevista": the due date, moved by a renewal
    QDate DataDevolucao;        // "Data Devolução": filled once returned in this visit
    QDate DataRenovacao;        // "Data Renovação": filled once renewed in this visit
    int DiasDeAtraso = 0;       // "Dias de Atraso", computed when the patron was loaded
    QString Local;              // "Local": location abbreviation
    QDate DataEmprestimo;       // "Data do Emprestimo"
    int CodigoRetirada = 0;     // hidden
    bool consultaLocal = false; // hidden: the loan's `Local` flag
    double ValorMulta = 0;      // the fine written by the return in this visit

    bool returned() const { return DataDevolucao.isValid(); }
    bool renewed() const { return DataRenovacao.isValid(); }
};

// A row of the reservations panel.
struct ReservationRow {
    int CodigoTombo = 0;         // "Registro:"
    QString status;              // "Status:"
    QDateTime DataReserva;       // "Data:"
    QDateTime DataLimiteReserva; // "Limite:"
    QString titulo;              // "Título:"
    QString volume;              // "Volume:"
    QVariant numerotitulo;       // "Número Título"
};

// What "Confirmar Transações" hands to the receipts and notices: the two grids as they stand at
// confirmation and the patron they belong to.
struct ConfirmedTransactions {
    int CodigoTipoUsuario = 0;
    QString patronCode;    // the code box
    QString patronLabel;   // name, or name " - " class for students
    int receiptCopies = 0; // "N. de Vias:"
    bool finesApply = false;
    QList<NewLoanRow> newLoans;         // grid order, newest first
    QList<CurrentLoanRow> currentLoans; // grid order

    QList<CurrentLoanRow> renewed() const;
    QList<CurrentLoanRow> returned() const;
};

} // namespace nuvo
