/*
 * Turns pairs of option and value words into the fields of a MachineOptions, from left to right,
 * stopping at the first pair it refuses. The result is empty on success and otherwise the message
 * to show. Fields are written as their values are accepted, so after a refusal the options may be
 * partly changed and the caller must drop them.
 */
#include "reset_options.h"
#include "dos_names.h"

#include <cctype>
#include <cstdlib>

namespace {
// Takes plain decimal digits only: strtol would skip leading blanks and accept a sign, so the
// first character must be a digit, and *end must be the terminator. "+5" and "5x" both fail. value
// is written only on success.
bool parse_number(const std::string& text, int low, int high, int& value) {
    char* end = nullptr;
    long number = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])) || *end != '\0' ||
        number < low || number > high)
        return false;
    value = static_cast<int>(number);
    return true;
}

// "5", "3.3" or "3.30" (both 3.30, as DOS writes versions), "2.11".
bool parse_version(const std::string& text, MachineOptions& options) {
    size_t dot = text.find('.');
    int major = 0;
    if (!parse_number(text.substr(0, dot), 2, 99, major))
        return false;
    options.dos_version = major;
    if (dot == std::string::npos) {
        options.dos_minor_version.reset();
        return true;
    }
    std::string minor_text = text.substr(dot + 1);
    int minor = 0;
    if (minor_text.size() > 2 || !parse_number(minor_text, 0, 99, minor))
        return false;
    // A single digit counts tens: "3.3" gives 3 * 10 = 30, while "2.05" gives 5.
    options.dos_minor_version = minor_text.size() == 1 ? minor * 10 : minor;
    return true;
}
} // namespace

std::string parse_reset_options(const std::vector<std::string>& words, MachineOptions& options) {
    // Looked at only after the loop, so --dos holds whether it stands before or after --kernel
    // freedos.
    bool version_given = false;
    for (size_t i = 0; i < words.size(); i += 2) {
        const std::string& option = words[i];
        if (i + 1 >= words.size())
            return option + " needs a value";
        const std::string& value = words[i + 1];
        if (option == "--lastdrive") {
            char letter = ascii_upper(value.size() == 1 ? value[0] : '?');
            if (letter < 'A' || letter > 'Z')
                return "--lastdrive takes a drive letter from A to Z";
            options.last_drive = letter - 'A' + 1;
        } else if (option == "--dos") {
            if (!parse_version(value, options))
                return "--dos takes a version from 2 to 99, as N or N.MM";
            version_given = true;
        } else if (option == "--dpbs") {
            if (!parse_number(value, 0, DosMachine::drive_letters, options.dpb_count))
                return "--dpbs takes a number from 0 to " +
                       std::to_string(DosMachine::drive_letters);
        } else if (option == "--kernel") {
            std::optional<Kernel> kernel = kernel_named(value);
            if (!kernel)
                return "--kernel takes msdos or freedos";
            options.kernel = *kernel;
        } else {
            return "unknown reset option " + option;
        }
    }
    // FreeDOS's kernel reports DOS 7.10 unless told otherwise.
    if (options.kernel == Kernel::freedos && !version_given) {
        options.dos_version = 7;
        options.dos_minor_version = 10;
    }
    return "";
}
