#pragma once

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace nuvo {

class Database;

// A copy registered in a stocktaking, with what the catalogue says of it; every text is empty for
// a number the catalogue does not know.
struct FoundCopy {
    int CodigoTombo = 0;
    QString Titulo;
    QString CodigoHierarquico;
    QString localizacao;
    QString situacao;
};

// A copy from a row of number, title, classification, location and status, in that order.
FoundCopy foundCopyFromRow(const QSqlRecord& row);

// What registering one number came to: whether it was stored now, and the status-bar text.
struct AddedNumber {
    bool inserted = false;
    QString status; // "Registro 12 inserido com sucesso" / "Registro 12 já existe nesse inventário"
};

// The copies found in one stocktaking.
class FoundCopies {
public:
    FoundCopies(Database& db, int codigoInventario) : m_db(db), m_inventario(codigoInventario) {}

    // The grid: the numbers in the order they were registered, each with its catalogue columns.
    QList<FoundCopy> list();
    int count();
    // Registers a number once. Two desks registering the same number at once store it once, and
    // the one that came second is told it is already there.
    AddedNumber add(int codigoTombo);

    // The grid's captions, and its rows as a spreadsheet receives them.
    static QStringList captions();
    static QList<QVariantList> sheetRows(const QList<FoundCopy>& copies);

    static QString insertedText(int codigoTombo);
    static QString presentText(int codigoTombo);
    // The statement that registers a number unless it is there already: it changes one row or none.
    static QString insertStatement();

private:
    Database& m_db;
    int m_inventario;
};

} // namespace nuvo
