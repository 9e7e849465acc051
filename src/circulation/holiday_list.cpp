/*
 * Describes the holiday table for the record list and checks that a day and month form a real
 * date. The key is the pair dia, mes, listed by month then day, and the same pair must be unique.
 * validate returns holidayFailure's message, and an empty text lets the row be saved.
 */
#include "circulation/holiday_list.h"

#include <QDate>

namespace nuvo {

QString holidayFailure(int dia, int mes) {
    if (mes < 1 || mes > 12)
        return QStringLiteral("Mês inválido: informe um número de 1 a 12.");
    // A leap year, so that 29 February is a real date.
    const int lastDay = QDate(2024, mes, 1).daysInMonth();
    // For mes 2, lastDay is 29, so dia 30 gives "o mês 2 tem dias de 1 a 29". For mes 4 the limit
    // is 30.
    if (dia < 1 || dia > lastDay)
        return QStringLiteral("Dia inválido: o mês %1 tem dias de 1 a %2.").arg(mes).arg(lastDay);
    return {};
}

const RecordList& holidayList() {
    // Built on the first call only, then shared by every later caller.
    static const RecordList list = [] {
        RecordList l;
        l.table = QStringLiteral("bib_feriados");
        l.caption = QStringLiteral("Feriados / Recessos");
        l.size = QSize(260, 360);
        l.key = {KeyAllocation::Natural, {QStringLiteral("dia"), QStringLiteral("mes")}, {}};
        // Day and month cells take up to two digits.
        l.fields = {
            {QStringLiteral("dia"), QStringLiteral("Dia:"), FieldType::Integer, LetterCase::AsTyped,
             2, true},
            {QStringLiteral("mes"), QStringLiteral("Mês:"), FieldType::Integer, LetterCase::AsTyped,
             2, true},
        };
        l.order = QStringLiteral("mes, dia");
        // The key columns themselves are the unique set, so the duplicate message's {dia}/{mes}
        // names the clashing pair.
        l.unique = l.key.columns;
        l.messages.required = QStringLiteral("Informe o dia e o mês do feriado.");
        l.messages.notANumber =
            QStringLiteral("O dia e o mês devem ser informados somente com números.");
        l.messages.duplicate = QStringLiteral("O feriado {dia}/{mes} já está cadastrado.");
        l.validate = [](const RecordValues& row) {
            // A missing cell converts to 0, which holidayFailure refuses as an invalid month, or
            // as an invalid day when the month is valid.
            return holidayFailure(row.value(QStringLiteral("dia")).toInt(),
                                  row.value(QStringLiteral("mes")).toInt());
        };
        return l;
    }();
    return list;
}

} // namespace nuvo
