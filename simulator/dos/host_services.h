// Binds the DOS services of the host build to one simulated machine at a time,
// and runs a tool's entry in-process against it.
#pragma once

#include "dos_machine.h"

#include <string>
#include <vector>

// Binds the DOS services to a machine and standard output to a text for the
// lifetime of the object.
class ActiveMachine {
  public:
    ActiveMachine(DosMachine& machine, std::string& output);
    ~ActiveMachine();
    ActiveMachine(const ActiveMachine&) = delete;
    ActiveMachine& operator=(const ActiveMachine&) = delete;
};

using ToolEntry = int (*)(int argc, const char* const* argv);

struct ToolRun {
    std::string output;
    int status;
};

// Runs a tool as its runtime would: the arguments split from a command tail
// as the DOS startup splits them, then the entry with argv[0] the program name.
// Standard output is captured.
ToolRun run_native_tool(DosMachine& machine, ToolEntry entry, const std::string& program,
                        const std::string& tail);
