// The table of command cases that every build of the tools must pass.
#pragma once

#include "machine_setup.h"

#include <string>
#include <vector>

struct ToolCase {
    const char* name;
    std::vector<std::string> setup;
    std::string tool;
    std::vector<std::string> arguments;
    std::string output;
    int status;
    std::vector<TableChange> changes;
};

extern const std::vector<ToolCase> tool_cases;
