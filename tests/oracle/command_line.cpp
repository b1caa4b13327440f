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

std::string normalised(const std::string& argument) {
    if (argument.size() == 2 && argument[1] == ':')
        return argument + "\\";
    if (argument.size() > normaliser_capacity || argument.size() <= 3)
        return argument;
    if (argument.back() == '\\')
        return argument.substr(0, argument.size() - 1);
    return argument;
}

Command classify_command(const std::vector<std::string>& arguments, int dos_version) {
    if (arguments.empty())
        return Command{Command::List, "", ""};
    if (arguments.size() != 2)
        return Command{Command::Usage, "", ""};
    if (dos_version < 5)
        return Command{Command::Version, "", ""};
    if (is_delete_switch(arguments[0]))
        return Command{Command::Detach, arguments[1], ""};
    if (is_delete_switch(arguments[1]))
        return Command{Command::Detach, arguments[0], ""};
    return Command{Command::Attach, arguments[0], normalised(arguments[1])};
}
} // namespace oracle
