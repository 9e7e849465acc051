#pragma once

#include "core/prompter.h"
#include "data/database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace nuvo {

class Session;

// A copy status of `bib_situacaoexemplar`.
struct CopyStatus {
    int CodigoSituacaoExemplar = 0;
    QString Descricao;
};

// One status event of a copy (`bib_exemplarhistorico`). A new entry has CodigoHistorico 0.
struct CopyHistoryEntry {
    int CodigoHistorico = 0;
    int codigotitulo = 0;
    int codigoexemplar = 0;
    QDate Data;
    std::optional<int> CodigoSituacaoExemplar;
    QString Descricao;
    int CodigoUsuario = 0; // the operator who saved it last
    QString situacao;      // the status description ("Situação:"), read only
    QString usuario;       // the operator's login ("Usuário:"), read only
};

// The status history of a copy. Recording an event is how a copy changes status outside the loan
// desk: a new entry gives the copy its status, and a written-off copy takes no further entries.
// A copy that is lent or reserved belongs to the desk: the history does not change its status.
class CopyHistory {
public:
    explicit CopyHistory(Session& session);
    CopyHistory(Database& db, Prompter& prompter, int operatorCode);

    static constexpr int writtenOff = 6;

    // The statuses an entry may record (`PossuiHistorico` 1).
    QList<CopyStatus> recordableStatuses();
    // The entries of a copy, oldest first.
    QList<CopyHistoryEntry> entries(int codigoTitulo, int codigoExemplar);

    // Whether a new entry may be started for the stored copy; shows "Exemplar já foi Baixado!"
    // for a written-off copy, and why a lent or reserved copy takes none.
    bool mayAdd(int codigoTombo);

    // Saves the entry of the stored copy `codigoTombo`, by the signed-in operator. A new entry
    // is filed under the copy's title and number and gives the copy its status when that status
    // may be recorded; it is refused, with the reason, when the copy was written off meanwhile,
    // or when it would change the status of a copy lent or reserved meanwhile. False when nothing
    // was saved.
    bool save(int codigoTombo, CopyHistoryEntry& entry);
    // Deletes an entry of the stored copy. Deleting the entry that wrote the copy off gives the
    // copy back the status it had before: that of its latest entry left, or available when none
    // is left. False when the entry was already gone.
    bool remove(int codigoTombo, int codigoHistorico);

private:
    bool add(int codigoTombo, CopyHistoryEntry& entry);
    // Tells the operator why the copy takes no entry that changes its status; false when nothing
    // stands in the way.
    bool explainRefusal(int codigoTombo);

    Database& m_db;
    Prompter& m_prompter;
    int m_operatorCode;
};

} // namespace nuvo
