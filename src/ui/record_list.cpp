/*
 * Finds a field's position by its column name, and fills message texts by replacing each
 * "{column}" with that column's value; a placeholder with no value stays as it is.
 */
#include "ui/record_list.h"

namespace nuvo {

int RecordList::fieldIndex(const QString& column) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).column == column)
            return i;
    return -1;
}

QString RecordList::fill(QString text, const RecordValues& values) {
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        text.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value().toString());
    return text;
}

} // namespace nuvo
