#pragma once

#include <QVariant>

namespace nuvo::report {

// Whether a value holds a number as databases and item models hand them over: a whole number
// (int or long long, signed or not) or a floating-point one.
inline bool holdsNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Whether a value holds a date, a date and time, or a time.
inline bool holdsMoment(const QVariant& value) {
    const int type = value.typeId();
    return type == QMetaType::QDate || type == QMetaType::QDateTime || type == QMetaType::QTime;
}

} // namespace nuvo::report
