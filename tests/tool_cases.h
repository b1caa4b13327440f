// The table of command cases that every build of the tools must pass.
#pragma once

#include "machine_setup.h"

#include <string>
#include <vector>

struct ToolCase {
    const char* name;
    std::vector<std::string> setup;
    std::string tool;
    // The words after the program's name, as dosmachine run takes them: each
    // build gets the command tail they form and splits it as DOS does.
    std::vector<std::string> arguments;
    std::string output;
    int status;
    std::vector<TableChange> changes;
};

extern const std::vector<ToolCase> tool_cases;
