#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace nuvo {

class Database;

// One stocktaking: a named, dated count of the copies on the shelves, of the whole library or of
// one location.
struct StocktakingRow {
    int CodigoInventario = 0; // 0 until stored
    QString Descricao;
    QDate data;
    QString obs;
    QVariant CodigoLocalizacao; // null: the whole library
};

// The stocktakings and the locations one may be limited to.
class Stocktakings {
public:
    explicit Stocktakings(Database& db) : m_db(db) {}

    // Every stocktaking in the order they were made.
    QList<StocktakingRow> list();
    std::optional<StocktakingRow> read(int codigoInventario);
    // Stores a new stocktaking, its key given by the database; returns the key.
    int create(const StocktakingRow& row);
    // Saves the row's description, date, notes and location.
    void update(const StocktakingRow& row);

    // The library's locations (code and description) by description.
    QList<std::pair<int, QString>> locations();

private:
    Database& m_db;
};

} // namespace nuvo
