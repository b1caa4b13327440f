// The comparison of the host build with the real .COM programs under the CPU
// emulator, on a sample of the inputs.
#pragma once

#include "fuzz_case.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Where the .COM programs are looked for, and whether both were found.
std::string com_programs_directory();
bool com_programs_present();

// True for about one input in 64 when the programs are present, chosen by the
// input's bytes so that a finding reproduces; for every input when
// DRIVETOOLS_COM_EVERY_INPUT is set, as for a pass over a corpus.
bool com_sampled(const uint8_t* data, size_t size);

// Runs the case's tool as a .COM program on a copy of the machine before the
// run and names the first difference from the host run; "" when they agree.
std::string com_fault(const FuzzCase& fuzz_case, const DosMachine& before, const ToolRun& host_run,
                      const DosMachine& host_after);
