#include "front_end.h"
#include "console.h"
#include "msdos_services.h"

namespace {
constexpr int normaliser_capacity = 67;
char normaliser_buffer[normaliser_capacity + 1];
// The current directory and that of the directory argument's drive, saved
// for the length of an attach.
char saved[saved_directory_size];
char other[saved_directory_size];

// Changes back to a saved directory, or to its drive's root when it can no
// longer be reached, rather than stay where the attach left the drive.
void restore_directory(char (&directory)[saved_directory_size]) {
    if (!dos_change_directory(directory)) {
        directory[3] = '\0';
        dos_change_directory(directory);
    }
}

// Runs an attach on the normalised directory argument with the current
// directory saved, and that of the argument's drive too when it is another
// one, since the attach changes directory there. Both are restored on every
// way out.
ExitStatus attach_in_saved_directory(const ToolOperations& operations, const char* drive,
                                     const char* directory) {
    save_current_directory(0, saved);
    const char* normalised = normalise_directory(directory);
    // DOS knows no current directory for a drive number that is no letter's.
    // Clearing bit 5 upper-cases a letter; '`' becomes '@', drive number 0,
    // the current drive, whose directory is saved and restored anyway.
    char letter = static_cast<char>(normalised[0] & ~0x20);
    bool other_saved = normalised[1] == ':' && letter != saved[0] &&
                       save_current_directory(static_cast<uint8_t>(letter - 'A' + 1), other);
    ExitStatus status = operations.attach_drive(drive, normalised, saved);
    if (other_saved)
        restore_directory(other);
    restore_directory(saved);
    return status;
}

// A drive argument is one character, with or without its colon: the text ends
// behind the colon where one follows the character, else behind the character.
bool is_drive_argument(const char* argument) {
    if (argument[0] == '\0')
        return false;
    char after = argument[1] == ':' ? argument[2] : argument[1];
    return after == '\0';
}
} // namespace

int tool_main(int argc, const char* const* argv, const ToolOperations& operations) {
    uint8_t dos_major_version = dos_get_version();
    if (argc == 1) {
        operations.list_drives();
        return exit_carried_out;
    }
    if (argc != 3) {
        operations.print_usage();
        return exit_refused;
    }
    if (dos_major_version < 5) {
        print_formatted("This program requires DOS-5.\n");
        return exit_refused;
    }
    // The delete switch may stand on either side of the drive.
    bool detach = true;
    const char* drive = argv[1];
    if (is_delete_switch(drive))
        drive = argv[2];
    else if (!is_delete_switch(argv[2]))
        detach = false;
    if (!is_drive_argument(drive)) {
        operations.print_usage();
        return exit_refused;
    }
    return detach ? operations.detach_drive(drive)
                  : attach_in_saved_directory(operations, drive, argv[2]);
}

// Kept out of line: the front end asks it of both arguments, and in the 16-bit
// code one copy and two calls are shorter than two copies.
[[gnu::noinline]] bool is_delete_switch(const char* argument) {
    // Setting bit 5 makes D lower case and leaves only d and D as 'd'.
    return (argument[0] == '-' || argument[0] == '/') && (argument[1] | 0x20) == 'd';
}

const char* normalise_directory(const char* argument) {
    char* end = normaliser_buffer;
    for (const char* from = argument; (*end = *from) != '\0'; ++from, ++end)
        if (end == normaliser_buffer + normaliser_capacity)
            return argument;
    uint16_t length = static_cast<uint16_t>(end - normaliser_buffer);
    // A drive alone stands for its root; any other short text stays as typed.
    if (length == 2 && normaliser_buffer[1] == ':') {
        end[0] = '\\';
        end[1] = '\0';
    } else if (length > 3 && end[-1] == '\\') {
        end[-1] = '\0';
    }
    return normaliser_buffer;
}
