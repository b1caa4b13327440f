// The options that make a new simulated machine, in the words of dosmachine's
// reset and of the tests' set-up step of that name.
#pragma once

#include "dos_machine.h"

#include <string>
#include <vector>

// --lastdrive X, --dos N[.MM], --dpbs N and --kernel msdos|freedos, each at
// most once in any order, over the default machine's options. Returns "" when
// all are taken, else why the first one that is not is refused.
std::string parse_reset_options(const std::vector<std::string>& words, MachineOptions& options);
