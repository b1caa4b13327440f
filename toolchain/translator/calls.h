// The program's own functions and their calls, as the whole program shows
// them. A function that is not global and that the program names only as a
// direct call's target has all its callers in sight: what its callers read
// of its result, and what it reads of its arguments, can be known.
#pragma once

#include "msp430_syntax.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace msp430 {

struct Calls {
    static constexpr size_t none = static_cast<size_t>(-1);
    // The names that .type declares functions.
    std::set<std::string> functions;
    // By statement: the statement of the label of the function it lies in,
    // or none.
    std::vector<size_t> function_of;
    // By the label's statement of each function with all its callers in
    // sight: the statements of its calls.
    std::map<size_t, std::vector<size_t>> callers;

    // The names of those functions: their labels' statements.
    std::map<std::string, size_t> entries;

    // The function with all callers in sight that a call statement calls,
    // by its label's statement, or none.
    size_t callee(const Statement& call) const;
};

Calls find_calls(const std::vector<Statement>& statements);

} // namespace msp430
