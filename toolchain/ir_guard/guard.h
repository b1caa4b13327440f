// The guard on llc's input: IR text with the lines llc would miscompile for
// the MSP430 rewritten by the rules.
#pragma once

#include "rules.h"

#include <string>
#include <vector>

namespace ir_guard {

// text with each line that a rule applies to replaced by that rule's lines,
// the rules tried in their order; each line of the result ends in "\n".
std::string guard_ir(const std::string& text, const std::vector<Rule>& rules = guard_rules());

} // namespace ir_guard
