// Runs a real DOS .COM program on a simulated machine under a CPU emulator,
// its INT 21h calls served by the same simulated DOS as the host build.
#pragma once

#include "dos_machine.h"

#include <cstdint>
#include <string>
#include <vector>

struct ComRun {
    std::string output;     // standard output as the program wrote it, CR LF included
    int status;             // the exit status of INT 21h function 4Ch
    std::string fault;      // why the run was stopped; empty when the program exited
    uint64_t instructions;  // instructions executed
};

// Loads the program at 100h in a PSP of its own, with the command tail built
// from the arguments, and runs it. The program's own memory is given back
// afterwards, so only DOS's tables keep what the program changed.
ComRun run_com_program(DosMachine& machine, const std::vector<uint8_t>& program,
                       const std::vector<std::string>& arguments);
