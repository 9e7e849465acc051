#pragma once

namespace nuvo::demo {

struct DemoContext;

// A stocktaking under way on the first shelf: most of its copies found, a few not yet, one copy
// of another shelf and a number the catalogue does not know found there, so that the gap report
// has something in each list.
void fillStocktaking(DemoContext& context);

} // namespace nuvo::demo
