// The texts the tools may print, and the check that a run printed one of them.
#pragma once

#include "fuzz_case.h"

#include <string>

// Why a run's output and status are not an answer the tool may give to the
// command on the machine as it was before the run; "" when they are.
std::string output_fault(Tool tool, const Command& command, const DosMachine& before,
                         const std::string& output, int status);
