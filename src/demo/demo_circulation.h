#pragma once

namespace nuvo::demo {

struct DemoContext;

// Holidays, loan terms and the loan history up to the day before context.today: returned loans
// with their fines and payments, renewals, loans still open (some overdue) and reservations.
void fillCirculation(DemoContext& context);

} // namespace nuvo::demo
