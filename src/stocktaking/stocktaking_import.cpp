/*
 * Turns a collector's file into accession numbers stored in one stocktaking. lines splits the raw
 * bytes into lines, number takes one number from each line, and run stores the numbers in
 * transactions of batchSize lines through one BatchStatement, telling a progress callback of each
 * line. A number too large for an int throws UnstorableNumber inside run, which ends the import
 * the same way a database error does; the result keeps the counts and the error text.
 */
#include "stocktaking/stocktaking_import.h"

#include "common/text_routines.h"
#include "data/batch_statement.h"
#include "data/database.h"
#include "stocktaking/found_copies.h"

#include <algorithm>
#include <limits>

namespace nuvo {

namespace {

// A line whose number cannot be stored stops the import like a refusal of the database.
class UnstorableNumber : public std::runtime_error {
public:
    // Keeps the message as a QString as well, so run can hand it to the result as it was given.
    explicit UnstorableNumber(const QString& text)
        : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

} // namespace

QString StocktakingImportResult::summary(const QString& fileName) const {
    return QStringLiteral("Arquivo \"") + fileName + QStringLiteral("\" importado com Sucesso!") +
           QStringLiteral("\r\rRegistros Localizados: ") + QString::number(linesRead) +
           QStringLiteral("\rRegistros Inseridos: ") + QString::number(inserted);
}

QString StocktakingImportResult::errorMessage() const {
    return QStringLiteral("Erro na transação com o Danco de Dados!") + error.value_or(QString());
}

QStringList StocktakingImport::lines(const QByteArray& bytes) {
    // Only digits count, so the file's encoding does not matter.
    QString text = QString::fromLatin1(bytes);
    // Dropping one final LF keeps a trailing line break from adding an empty last line:
    // "1\r\n2\r\n" becomes "1\r\n2", which splits into "1\r" and "2", then becomes "1" and "2".
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // Only a file with no bytes gives no lines; a file holding just "\n" gives one empty line,
    // which run treats as a line without digits.
    if (text.isEmpty() && bytes.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

QString StocktakingImport::numberText(const QString& line) {
    return DigitsOnly(line);
}

std::optional<int> StocktakingImport::number(const QString& line, QString* error) {
    QString digits = numberText(line);
    if (digits.isEmpty())
        return std::nullopt;
    // Leading zeros are how collectors pad a number, not part of it.
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    bool ok = false;
    // Strings longer than 18 digits are refused without parsing. For example, "0012345" becomes
    // 12345, while "3000000000" parses but is refused because it is above the int maximum.
    const qlonglong value = digits.size() <= 18 ? digits.toLongLong(&ok) : 0;
    if (!ok || value > std::numeric_limits<int>::max()) {
        if (error)
            *error = QStringLiteral("Registro ") + digits +
                     QStringLiteral(" excede o maior número de registro aceito.");
        return std::nullopt;
    }
    return int(value);
}

StocktakingImportResult
StocktakingImport::run(const QStringList& lines,
                       const std::function<void(int, const QString&)>& progress) {
    StocktakingImportResult result;
    BatchStatement insert(m_db, FoundCopies::insertStatement());
    // Stores one line; returns whether its number was inserted.
    const auto store = [&](int index) {
        QString error;
        const std::optional<int> tombo = number(lines.at(index), &error);
        // A number too large throws here, so it ends the import in the catch below. A line without
        // digits leaves both error and tombo empty and is only reported to progress.
        if (!error.isEmpty())
            throw UnstorableNumber(error);
        QString status;
        bool inserted = false;
        if (tombo) {
            inserted = insert
                           .run({{QStringLiteral("CodigoInventario"), m_inventario},
                                 {QStringLiteral("CodigoTombo"), *tombo}})
                           .numRowsAffected() > 0;
            status =
                inserted ? FoundCopies::insertedText(*tombo) : FoundCopies::presentText(*tombo);
        }
        if (progress)
            progress(index + 1, status);
        return inserted;
    };
    const int total = int(lines.size());
    // With 1234 lines and 500 per batch, the lines run as 0-499, 500-999 and 1000-1233, and each
    // batch is committed before the next one starts.
    for (int start = 0; start < total; start += batchSize) {
        const int end = std::min(total, start + batchSize);
        int inserted = 0;
        try {
            Transaction transaction(m_db);
            for (int i = start; i < end; ++i)
                inserted += store(i) ? 1 : 0;
            transaction.commit();
        } catch (const std::exception&) {
            // The batch was rolled back: its lines before the failing one are stored again one
            // by one, so that everything read before the error stays, then the error is told.
            inserted = 0;
            // This retry runs without a transaction and tells progress about the batch's lines a
            // second time. Exceptions other than these two types leave run from here.
            for (int i = start; i < end; ++i) {
                try {
                    inserted += store(i) ? 1 : 0;
                } catch (const DatabaseError& e) {
                    result.error = e.text();
                } catch (const UnstorableNumber& e) {
                    result.error = e.text();
                }
                if (result.error) {
                    result.linesRead = i + 1;
                    result.inserted += inserted;
                    return result;
                }
            }
        }
        result.inserted += inserted;
        result.linesRead = end;
    }
    return result;
}

} // namespace nuvo
