#pragma once

#include "reports/engine/report.h"

#include <initializer_list>
#include <span>
#include <variant>
#include <vector>

namespace nuvo::report {

// Every setting of a report's page, bands, groups and elements is described once, in the tables
// below: the key it is stored under in the JSON text, a label for the designer's property panel
// and where it lives in its struct. The JSON reader and writer walk these tables, and so can any
// editor, so that a new setting takes a member in report.h and a line in report_fields.cpp.

// A setting that takes one of a fixed list of values (an enum), reached through a pair of
// accessors because each enum is a type of its own.
template <typename Owner> struct ChoiceMember {
    std::span<const char* const> names;    // as stored, in the order of the enum's values
    std::span<const char* const> captions; // as a property panel offers them, in the same order
    int (*get)(const Owner&);
    void (*set)(Owner&, int);
};

// Where a setting lives in its struct; the alternative tells what kind of value it holds: a
// number, a whole number, a flag, a text, a colour (invalid: none), a picture's bytes, a font or
// margins (settings of their own, described by fontFields() and marginFields()), the report of a
// sub-report, or a choice.
template <typename Owner>
using FieldMember = std::variant<double Owner::*, int Owner::*, bool Owner::*, QString Owner::*,
                                 QColor Owner::*, QByteArray Owner::*, FontSpec Owner::*,
                                 Margins Owner::*, NestedReport Owner::*, ChoiceMember<Owner>>;

// What a number measures.
enum class Unit { None, Millimetres, Points };

template <typename Owner> struct ReportField {
    const char* key;   // in the JSON text
    const char* label; // in a property panel
    FieldMember<Owner> member;
    Unit unit = Unit::None;
};

// A set of element kinds.
class ElementKinds {
public:
    constexpr ElementKinds(std::initializer_list<ElementKind> kinds) {
        for (ElementKind kind : kinds)
            m_bits |= 1u << unsigned(kind);
    }
    static constexpr ElementKinds all() { return ElementKinds(~0u); }

    constexpr bool contains(ElementKind kind) const { return m_bits & (1u << unsigned(kind)); }

private:
    constexpr explicit ElementKinds(unsigned bits) : m_bits(bits) {}
    unsigned m_bits = 0;
};

// An element's setting, with the kinds it means something for; the others ignore it (a line has
// no font), so a property panel leaves it out for them. Stored templates keep it whatever the kind.
struct ElementField : ReportField<Element> {
    ElementKinds kinds = ElementKinds::all();
};

// The names the element kinds are stored under, in the order of ElementKind.
std::span<const char* const> elementKindNames();

std::span<const ElementField> elementFields();
// The settings that mean something for elements of that kind, in the order of elementFields().
std::vector<const ElementField*> elementFieldsFor(ElementKind kind);

std::span<const ReportField<FontSpec>> fontFields();
std::span<const ReportField<Band>> bandFields();   // besides its elements
std::span<const ReportField<Group>> groupFields(); // besides its header and footer bands
std::span<const ReportField<Margins>> marginFields();
std::span<const ReportField<PageSetup>> pageFields();

} // namespace nuvo::report
