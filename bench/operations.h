#pragma once

#include "harness.h"

namespace nuvo::bench {

// Every operation the bench measures, in the order it runs them. Later ones are added here,
// one line each.
std::vector<Operation> benchOperations();

} // namespace nuvo::bench
