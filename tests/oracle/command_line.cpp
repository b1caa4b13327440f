#include "command_line.h"

namespace oracle {
namespace {
constexpr size_t normaliser_capacity = 67;
} // namespace

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

int drive_index(const std::string& argument) {
    return static_cast<unsigned char>(upper(argument.empty() ? '\0' : argument[0])) - 'A';
}

bool names_drive(const std::string& directory) {
    return directory.size() >= 2 && upper(directory[0]) >= 'A' && upper(directory[0]) <= 'Z' &&
           directory[1] == ':';
}

bool is_delete_switch(const std::string& argument) {
    return argument.size() >= 2 && (argument[0] == '-' || argument[0] == '/') &&
           upper(argument[1]) == 'D';
}

bool is_drive_argument(const std::string& argument) {
    return argument.size() == 1 || (argument.size() == 2 && argument[1] == ':');
}

std::string normalised(const std::string& argument) {
    if (argument.size() == 2 && argument[1] == ':')
        return argument + "\\";
    if (argument.size() > normaliser_capacity || argument.size() <= 3)
        return argument;
    if (argument.back() == '\\')
        return argument.substr(0, argument.size() - 1);
    return argument;
}

Command classify_command(const std::vector<std::string>& arguments, int dos_version,
                         int dos_minor_version) {
    for (const std::string& argument : arguments)
        if (argument == "/?")
            return Command{Command::Help, "", ""};
    // The listing needs the CDS array of DOS 3.10 and later.
    if (arguments.empty())
        return dos_version > 3 || (dos_version == 3 && dos_minor_version >= 10)
                   ? Command{Command::List, "", ""}
                   : Command{Command::Version, "", ""};
    if (arguments.size() != 2)
        return Command{Command::Usage, "", ""};
    if (dos_version < 5)
        return Command{Command::Version, "", ""};
    bool detach = is_delete_switch(arguments[0]) || is_delete_switch(arguments[1]);
    const std::string& drive = is_delete_switch(arguments[0]) ? arguments[1] : arguments[0];
    if (!is_drive_argument(drive))
        return Command{Command::Usage, "", ""};
    if (detach)
        return Command{Command::Detach, drive, ""};
    return Command{Command::Attach, drive, normalised(arguments[1])};
}
} // namespace oracle
