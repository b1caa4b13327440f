// Checks of DOS's tables after a run: that a command changed no byte but those
// its outcome lets it change, and that a detach undoes an attach.
#pragma once

#include "fuzz_case.h"

#include <string>

// Why the machine after a run differs from the one before in more than the
// command may write, given its exit status; "" when it does not.
std::string table_fault(Tool tool, const Command& command, const DosMachine& before,
                        const DosMachine& after, int status);

// Names a byte of the simulated memory by the record it lies in.
std::string describe_address(const DosMachine& machine, uint32_t address);

// Why a detach that followed a successful attach of the same drive left the
// fields the tool owns other than the tools say; "" when it did not.
std::string detach_fault(Tool tool, const Command& attach, const DosMachine& before_attach,
                         const DosMachine& after_detach);
