#pragma once

namespace nuvo::demo {

struct DemoContext;

// The school's side: the school row, grades and classes, students with their enrolments and
// cards, teachers, staff, towns and a few medical certificates. Leaves the patrons who may borrow
// in context.patrons.
void fillPatrons(DemoContext& context);

} // namespace nuvo::demo
