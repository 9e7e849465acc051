#pragma once

#include "reports/engine/report_fields.h"

#include <QVariant>
#include <type_traits>
#include <variant>

namespace nuvo::report {

// Reading and writing one setting of the field tables as a QVariant, so that one editor serves
// every setting of its kind: numbers as double, whole numbers as int, flags as bool, texts as
// QString, colours as QColor, pictures as QByteArray and choices as the int of their enum.
// Fonts, margins and sub-reports are settings of their own (fontFields(), marginFields(), the
// nested report) and read as an invalid QVariant.

template <typename Owner>
QVariant fieldValue(const Owner& owner, const FieldMember<Owner>& member) {
    return std::visit(
        [&](const auto& m) -> QVariant {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, ChoiceMember<Owner>>) {
                return m.get(owner);
            } else {
                using Value = std::decay_t<decltype(owner.*m)>;
                if constexpr (std::is_same_v<Value, FontSpec> || std::is_same_v<Value, Margins> ||
                              std::is_same_v<Value, NestedReport>)
                    return QVariant();
                else
                    return QVariant::fromValue(owner.*m);
            }
        },
        member);
}

// False when the value does not fit the setting (a font, margins, a sub-report, or a choice
// outside its list); the owner is then left as it was.
template <typename Owner>
bool setFieldValue(Owner& owner, const FieldMember<Owner>& member, const QVariant& value) {
    return std::visit(
        [&](const auto& m) -> bool {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, ChoiceMember<Owner>>) {
                const int index = value.toInt();
                if (index < 0 || std::size_t(index) >= m.names.size())
                    return false;
                m.set(owner, index);
                return true;
            } else {
                using Value = std::decay_t<decltype(owner.*m)>;
                if constexpr (std::is_same_v<Value, FontSpec> || std::is_same_v<Value, Margins> ||
                              std::is_same_v<Value, NestedReport>) {
                    return false;
                } else {
                    owner.*m = value.value<Value>();
                    return true;
                }
            }
        },
        member);
}

} // namespace nuvo::report
