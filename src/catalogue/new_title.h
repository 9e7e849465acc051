#pragma once

#include "data/database.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace nuvo {

class Session;

// A title's columns as the title window edits them, by column name (`Titulo`, `CodigoArea`...).
using TitleValues = QVariantMap;

// A check a title failed: the column to focus and the message shown.
struct TitleCheck {
    QString column;
    QString message;
};

// Saving a title that is still being inserted, so that its lists, copies and cover have a title
// key to refer to before the operator confirms the whole title.
class NewTitle {
public:
    explicit NewTitle(Session& session);

    // The first check the title fails, in the order the window checks them; none when it passes.
    static std::optional<TitleCheck> failedCheck(const TitleValues& title);

    // Checks the title (showing the failed check's message and returning none), then stores it
    // with a fresh key and, when it has none yet, the next title number. `TituloFiltrado` is
    // rebuilt from `Titulo`. On success the key, the number and the search key are written back
    // into `title`, and the key is returned.
    std::optional<int> save(TitleValues& title);

    // Stores one new title through `insert`, which receives the key and the title number to
    // write; `numeroTitulo` keeps a number already given, 0 draws the next one. Runs inside the
    // caller's transaction when there is one. Returns the key.
    int store(const std::function<void(int codigoTitulo, int numeroTitulo)>& insert,
              int numeroTitulo = 0);

private:
    Session& m_session;
    Database& m_db;
};

} // namespace nuvo
