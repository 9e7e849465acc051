#pragma once

#include "data/database.h"

#include <QString>
#include <functional>
#include <optional>

namespace nuvo {

class Session;

// "Replicar Título": a new title with the same description and the same authors,
// responsibilities, places of edition, publishers and subjects, but no copies, no cover, no notes
// and no colours. All of it is stored in one transaction: a failure leaves nothing behind.
class TitleReplication {
public:
    explicit TitleReplication(Session& session);

    // "Deseja realmente Replicar este Título?" followed by the title; true for "Sim".
    bool confirmed(int codigoTitulo);
    // Replicates the title. `status` receives the status bar texts as the work goes on. Returns
    // the new title's key; none when the replication failed (its error then shown, nothing
    // stored).
    std::optional<int> replicate(int codigoTitulo,
                                 const std::function<void(const QString&)>& status = {});

private:
    int copyTitle(int source, const std::function<void(const QString&)>& status);

    Session& m_session;
    Database& m_db;
};

} // namespace nuvo
