#include "command.h"

namespace {
constexpr size_t normaliser_capacity = 67;

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool delete_switch(const std::string& argument) {
    return (argument[0] == '-' || argument[0] == '/') && argument.size() > 1 &&
           upper(argument[1]) == 'D';
}
} // namespace

Command classify_command(const std::vector<std::string>& arguments, int dos_version) {
    if (arguments.empty())
        return Command{Command::List, "", ""};
    if (arguments.size() != 2)
        return Command{Command::Usage, "", ""};
    if (dos_version < 5)
        return Command{Command::Version, "", ""};
    if (delete_switch(arguments[0]))
        return Command{Command::Detach, arguments[1], ""};
    if (delete_switch(arguments[1]))
        return Command{Command::Detach, arguments[0], ""};
    return Command{Command::Attach, arguments[0], normalised(arguments[1])};
}

std::string normalised(const std::string& argument) {
    if (argument.size() > normaliser_capacity)
        return argument;
    if (argument.size() <= 1)
        return argument;
    if (argument.size() <= 3)
        return argument.substr(0, 2) + "\\";
    if (argument.back() == '\\')
        return argument.substr(0, argument.size() - 1);
    return argument;
}

int drive_of(const std::string& argument) {
    char letter = upper(argument.empty() ? '\0' : argument[0]);
    return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}
