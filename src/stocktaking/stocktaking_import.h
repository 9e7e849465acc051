#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace nuvo {

class Database;

// What an import came to: the lines read, the numbers stored and, when it stopped, why.
struct StocktakingImportResult {
    int linesRead = 0;
    int inserted = 0;
    // The error text when the import stopped; every number before it is stored.
    std::optional<QString> error;

    // "Arquivo "x" importado com Sucesso!" followed by the two counts.
    QString summary(const QString& fileName) const;
    // "Erro na transação com o Danco de Dados!" followed directly by the error's text.
    QString errorMessage() const;
};

// Imports a collector's file into a stocktaking: one accession number per line, whatever else
// the line holds. Numbers are stored in batches, one transaction each, through one prepared
// statement; a number already registered is reported and skipped.
class StocktakingImport {
public:
    StocktakingImport(Database& db, int codigoInventario)
        : m_db(db), m_inventario(codigoInventario) {}

    static constexpr int batchSize = 500;

    // The lines of a file's bytes, CR LF or LF; a final line break does not start another line.
    static QStringList lines(const QByteArray& bytes);
    // The digits of a line, in order ("12.345;" gives "12345"); empty when it has none.
    static QString numberText(const QString& line);
    // The accession number of a line; none when the line has no digit. A number too long for an
    // accession number is refused with the reason in `error`.
    static std::optional<int> number(const QString& line, QString* error);

    // Imports the lines in order; `progress` is told of each line read (1-based) with the status
    // text of its number, empty for a line without digits.
    StocktakingImportResult run(const QStringList& lines,
                                const std::function<void(int, const QString&)>& progress = {});

private:
    Database& m_db;
    int m_inventario;
};

} // namespace nuvo
