// What a command line asks of a tool, worked out from the documented rules and
// independently of the tools' own front end: the tests' view of upper-casing,
// drive letters, the delete switch and the directory normaliser.
#pragma once

#include <string>
#include <vector>

namespace oracle {
// ASCII upper case, a to z only.
char upper(char c);

// The drive index of an argument's first character, upper-cased, minus A:
// below 0 or above 25 for a character that is no letter.
int drive_index(const std::string& argument);

// True when a directory argument begins with a drive letter and a colon.
bool names_drive(const std::string& directory);

bool is_delete_switch(const std::string& argument);

// True when an argument can name a drive: one character, with or without a colon.
bool is_drive_argument(const std::string& argument);

// The directory argument as the tools normalise it.
std::string normalised(const std::string& argument);

struct Command {
    // Help is the usage text asked for by "/?", with status 0.
    enum Kind { List, Usage, Help, Version, Attach, Detach } kind;
    std::string drive;     // the drive argument as typed
    std::string directory; // the directory argument after normalising
};

// The DOS version as function 30h gives it: the major and the minor number.
Command classify_command(const std::vector<std::string>& arguments, int dos_version,
                         int dos_minor_version);
} // namespace oracle
