#pragma once

#include "data/database.h"

#include <QString>
#include <functional>
#include <stdexcept>

namespace nuvo {

// The two numbers a new copy is stored with.
struct CopyNumbers {
    int CodigoTombo = 0;    // accession number, unique in the library
    int CodigoExemplar = 0; // copy number within its title
};

// A new copy that cannot be numbered; `message` is what the operator is told.
class CopyNumberingRefused : public std::runtime_error {
public:
    explicit CopyNumberingRefused(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Accession numbers come in two ranges: copies of periodicals (titles whose material type has
// `periodico` 1) from 100000, every other copy from 1, each continuing from its own highest
// number; gaps are never refilled. Copy numbers continue from the title's highest. Two desks
// numbering copies at the same moment never store the same numbers: the title's row is held while
// its copy number is read and stored, and an accession number another desk stored meanwhile is
// drawn again.
class CopyNumbering {
public:
    static constexpr int firstPeriodicalNumber = 100000;

    explicit CopyNumbering(Database& db) : m_db(db) {}

    bool isPeriodical(int codigoTitulo);

    // Stores a new copy of the title: runs `insert` with fresh numbers, in one transaction, until
    // it stores the row. Throws CopyNumberingRefused when the title is not stored or when the
    // ordinary range has reached the periodical one; a failed statement throws DatabaseError.
    CopyNumbers insert(int codigoTitulo, const std::function<void(const CopyNumbers&)>& insert);

private:
    Database& m_db;
};

} // namespace nuvo
