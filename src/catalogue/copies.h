#pragma once

#include "core/clock.h"
#include "core/prompter.h"
#include "data/database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace nuvo {

class Session;

// One copy (`bib_exemplar`) as the copy page edits it. A copy not yet stored has CodigoTombo 0;
// empty boxes are empty optionals or null dates.
struct CopyRecord {
    int CodigoTombo = 0;
    int CodigoTitulo = 0;
    int CodigoExemplar = 0;
    QString Descricao;
    QString ISSN_ISBN;
    QDate DataRegistro;
    std::optional<int> CodigoLocalizacao;
    std::optional<int> CodigoOrigem;
    std::optional<int> TipoEmprestimo;
    // Written by the loan desk and the status history, never by the copy page.
    int CodigoSituacaoExemplar = 1;
    QString situacao; // the status description ("Status:"), read only
    QString Volume;
    QString Paginacao;
    QString Moeda;
    std::optional<double> ValorPago;
    QString Fornecedor;
    QString Observacao;
    // Additional material that accompanies another copy (a disc, a map...).
    bool madic = false;
    std::optional<int> madic_CodigoTombo;
    std::optional<int> madic_tipo;
    QString madic_obs;
};

// A row of a title's copy grid.
struct ListedCopy {
    CopyRecord copy;
    // The status icon, 1 to 7: the stored status, or 3 when the copy has any reservation.
    int ST = 0;
    QString localizacao; // the location's description
    QString origem;      // the origin's description
};

// Which copies of a title the grid lists, following the title search that found it.
struct CopyListFilter {
    enum class Kind {
        All,
        AccessionNumber,   // only the copy searched for ("Registro (Tombo)")
        PeriodicalSubject, // only copies carrying a matching subject ("Assunto - Periódico")
    };
    Kind kind = Kind::All;
    int codigoTombo = 0;
    QString subjectText; // as typed in the search box
};

// A loan type of the "Empréstimo:" list.
struct LoanTypeChoice {
    int code;
    QString caption;
};

// The boxes of the copy page that a refused save puts the focus on.
enum class CopyField {
    DataRegistro,
    CodigoLocalizacao,
    CodigoOrigem,
    TipoEmprestimo,
    CodigoExemplar
};

struct CopySaveOutcome {
    bool saved = false;
    std::optional<CopyField> focus; // the box to focus after a refusal, if any
    // Refused because the stored copy was changed or deleted at another desk: read it again.
    bool stale = false;
};

// The rules of a title's copies, without widgets: the grid rows, a new copy's defaults, the checks
// before a save, saving with fresh numbers, and replication. Messages go through the prompter; a
// failed statement throws DatabaseError, except in replication, which reports it.
class Copies {
public:
    explicit Copies(Session& session);
    Copies(Database& db, Prompter& prompter, const Clock& clock);

    // 1 "Normal", 2 "Uso Local", 3 "Não Permitir".
    static const QList<LoanTypeChoice>& loanTypes();

    // The title's copies by copy number; none for a title without a key.
    QList<ListedCopy> copiesOf(int codigoTitulo, const CopyListFilter& filter = {});
    // The stored copy, with its status as stored now.
    std::optional<CopyRecord> read(int codigoTombo);

    // A copy being inserted: registered today, shelved at location 1, available.
    CopyRecord newCopy(int codigoTitulo) const;

    // The checks made before every save, in order; shows the first failure's message and returns
    // the box to focus, or nothing when the copy may be saved.
    std::optional<CopyField> check(const CopyRecord& copy);

    // Saves the copy after the checks. A new copy gets its accession and copy numbers and the
    // title's key here, written back into `copy`. A stored copy keeps its status: only the loan
    // desk and the status history change it. A copy renumbered within its title takes its status
    // history and subjects along. `asRead`, the stored copy as its editing started: only what
    // differs from it is written, and when another desk has changed what the boxes edit since
    // then, nothing is written over it.
    CopySaveOutcome save(CopyRecord& copy, const std::optional<CopyRecord>& asRead = std::nullopt);

    // Deletes the stored copy with its status history and subjects. Refused, with the reason,
    // while the copy is lent or reserved: the desk would be left with a loan or a reservation of
    // a copy that no longer exists. False when nothing was deleted.
    bool remove(int codigoTombo);

    // "Replicar": one more copy of the title like the stored copy `codigoTombo` (registered
    // today, available, without the additional-material marks and subjects). Returns the new
    // accession number, or nothing after telling the operator why no copy was added.
    std::optional<int> replicate(int codigoTombo);

private:
    void refuse(const QString& message);
    bool insertNew(CopyRecord& copy);
    CopySaveOutcome update(const CopyRecord& copy, const std::optional<CopyRecord>& asRead);

    Database& m_db;
    Prompter& m_prompter;
    const Clock& m_clock;
};

} // namespace nuvo
