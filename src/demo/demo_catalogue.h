#pragma once

namespace nuvo::demo {

struct DemoContext;

// Authority lists, the classification tree, titles with their links and copies. Leaves the
// copies in context.copies for the loan history.
void fillCatalogue(DemoContext& context);

} // namespace nuvo::demo
