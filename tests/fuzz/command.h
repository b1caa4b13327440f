// What a command line asks of a tool, worked out independently of the tools'
// own front end, so the checks know which fields the command may write.
#pragma once

#include "fuzz_case.h"

#include <string>
#include <vector>

struct Command {
    enum Kind { List, Usage, Version, Attach, Detach } kind;
    std::string drive;     // the drive argument as typed
    std::string directory; // the directory argument after normalising
};

Command classify_command(const std::vector<std::string>& arguments, int dos_version);

// The directory argument as the tools normalise it.
std::string normalised(const std::string& argument);

// The drive index of an argument's first character, or -1 for none.
int drive_of(const std::string& argument);
