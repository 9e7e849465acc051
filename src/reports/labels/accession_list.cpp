/*
 * Reads operator-typed accession numbers such as "1, 5, 9-12" into sorted, merged intervals. parse
 * splits on commas, refuses too many items, and checks each item in turn, stopping at the first
 * bad one with a message in m_error. Only a fully read list gets its runs merged by joined().
 * count() sums the merged runs.
 */
#include "reports/labels/accession_list.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace nuvo {

namespace {

const QString example = QStringLiteral("Use números separados por vírgula, como 1, 5, 9-12.");

// A whole number within the accession numbers' range; false when it is not one.
bool readNumber(const QString& digits, int& number) {
    // The regex admits digits only, so no sign is ever seen here. Too many digits make toLongLong
    // fail, and a value such as 3000000000 fails the int check.
    bool ok = false;
    const qlonglong value = digits.toLongLong(&ok);
    if (!ok || value > std::numeric_limits<int>::max())
        return false;
    number = int(value);
    return true;
}

// Runs are sorted by their start, and each run is merged into the previous one when it starts no
// later than one past that run's end. For example, 9-12, 1, 11-15 and 13 become 1, 9-15. qint64
// keeps last + 1 from overflowing when last is the int maximum.
QList<AccessionInterval> joined(QList<AccessionInterval> runs) {
    std::sort(runs.begin(), runs.end(), [](const AccessionInterval& a, const AccessionInterval& b) {
        return a.first < b.first;
    });
    QList<AccessionInterval> result;
    for (const AccessionInterval& run : runs) {
        if (!result.isEmpty() && qint64(run.first) <= qint64(result.last().last) + 1)
            result.last().last = std::max(result.last().last, run.last);
        else
            result << run;
    }
    return result;
}

} // namespace

AccessionList AccessionList::parse(const QString& text) {
    static const QRegularExpression item(
        QStringLiteral("^\\s*([0-9]+)\\s*(?:-\\s*([0-9]+)\\s*)?$"));
    AccessionList list;
    const QStringList items = text.split(QLatin1Char(','));
    // Items are counted before any is checked, and empty ones count too: "1," is two items.
    if (items.size() > maxItems) {
        list.m_error =
            QStringLiteral("A lista tem mais de %1 itens: imprima as etiquetas em partes.")
                .arg(maxItems);
        return list;
    }
    QList<AccessionInterval> runs;
    for (const QString& piece : items) {
        const QString shown = piece.trimmed();
        // An empty text splits into one empty item, so it is refused here.
        if (shown.isEmpty()) {
            list.m_error =
                QStringLiteral("A lista de registros tem um item vazio (vírgulas seguidas ou "
                               "sobrando).\r") +
                example;
            return list;
        }
        // The match uses the untrimmed piece, since the pattern itself allows spaces around
        // numbers and around the dash.
        const QRegularExpressionMatch match = item.match(piece);
        if (!match.hasMatch()) {
            list.m_error =
                QStringLiteral("Registro inválido na lista: \"%1\".\r").arg(shown) + example;
            return list;
        }
        AccessionInterval run;
        if (!readNumber(match.captured(1), run.first) ||
            !readNumber(match.hasCaptured(2) ? match.captured(2) : match.captured(1), run.last)) {
            list.m_error = QStringLiteral("Registro grande demais na lista: \"%1\".").arg(shown);
            return list;
        }
        if (run.first > run.last) {
            list.m_error = QStringLiteral("Intervalo invertido na lista: \"%1\" (o primeiro "
                                          "registro deve ser o menor).")
                               .arg(shown);
            return list;
        }
        runs << run;
    }
    list.m_intervals = joined(runs);
    return list;
}

qint64 AccessionList::count() const {
    qint64 total = 0;
    for (const AccessionInterval& run : m_intervals)
        total += qint64(run.last) - run.first + 1;
    return total;
}

} // namespace nuvo
