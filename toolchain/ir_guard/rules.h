// The guard's rules: each rewrites one kind of line of llc's input that llc
// miscompiles for the MSP430 (RULES.md gives the fault each one answers).
#pragma once

#include "function_facts.h"

#include <optional>
#include <string>
#include <vector>

namespace ir_guard {

struct Rule {
    const char* name;
    // The lines that stand for line, or nothing where the rule does not
    // apply to it. name is the guard's name for the rewrite's values; the
    // rule adds to function what it knows of the values it writes.
    std::optional<std::string> (*rewrite)(const std::string& line, Function& function,
                                          const std::string& name);
};

// Every rule, in the order they are tried on a line; the first that applies
// rewrites it.
const std::vector<Rule>& guard_rules();

} // namespace ir_guard
