#pragma once

#include <QDate>
#include <QVariant>
#include <optional>

namespace nuvo {

// Values of boxes that may be empty, bound as SQL nulls when they are.
template <typename T> QVariant nullableValue(const std::optional<T>& value) {
    return value ? QVariant::fromValue(*value) : QVariant(QMetaType::fromType<T>());
}

inline QVariant nullableValue(const QDate& day) {
    return day.isValid() ? QVariant(day) : QVariant(QMetaType::fromType<QDate>());
}

} // namespace nuvo
