#pragma once

#include <QStringList>
#include <optional>

namespace nuvo {

class Database;

// The shared city list (`gcidades`) the teacher and staff dialogs choose a city from; a patron
// row keeps the city's name.
class Cities {
public:
    explicit Cities(Database& db) : m_db(db) {}

    // Every city name, in order.
    QStringList names();
    // Adds a city; its `id`, given by the database. None, and nothing stored, for an empty name.
    std::optional<int> add(const QString& nome);

private:
    Database& m_db;
};

} // namespace nuvo
