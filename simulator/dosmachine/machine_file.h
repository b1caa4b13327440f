// The state file that keeps one simulated machine between dosmachine commands.
#pragma once

#include "simulator/dos/dos_machine.h"

#include <optional>
#include <string>

std::string serialise_machine(const DosMachine& machine);
// Empty when the bytes are not a whole, intact state file.
std::optional<DosMachine> parse_machine(const std::string& bytes);
