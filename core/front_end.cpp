#include "front_end.h"
#include "console.h"
#include "drive_tables.h"
#include "msdos_services.h"
#include "text.h"

namespace {
constexpr int normaliser_capacity = 67;
char normaliser_buffer[normaliser_capacity + 1];
uint8_t oem_number;
// The current directory and that of the directory argument's drive, saved
// for the length of an attach.
char saved[saved_directory_size];
char other[saved_directory_size];

// What an attach has to do about the directory argument's drive.
enum class ArgumentDrive : uint8_t {
    unreachable, // none, or one DOS gave no current directory for
    current,     // it is the current drive, whose directory is in saved
    other_saved, // another drive, whose directory is in other
};
ArgumentDrive argument_drive;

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
// one, since the attach changes directory there.
ExitStatus attach_in_saved_directory(const ToolOperations& operations, const char* drive,
                                     const char* directory) {
    save_current_directory(0, saved);
    const char* normalised = normalise_directory(directory);
    argument_drive = ArgumentDrive::unreachable;
    if (names_drive(normalised)) {
        // Clearing bit 5 upper-cases the letter.
        char letter = static_cast<char>(normalised[0] & ~0x20);
        if (letter == saved[0])
            argument_drive = ArgumentDrive::current;
        else if (save_current_directory(static_cast<uint8_t>(letter - 'A' + 1), other))
            argument_drive = ArgumentDrive::other_saved;
    }
    // An attach that is carried out has put them back before its writes.
    ExitStatus status = operations.attach_drive(drive, normalised, saved);
    if (status != exit_carried_out)
        restore_directories();
    return status;
}

bool is_help_switch(const char* argument) {
    return argument[0] == '/' && argument[1] == '?' && argument[2] == '\0';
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
    uint32_t version = dos_get_version();
    uint16_t dos_version = static_cast<uint16_t>(version);
    oem_number = static_cast<uint8_t>(version >> 24);
    // argv ends with a null pointer, as in C.
    for (const char* const* argument = argv; *++argument != nullptr;)
        if (is_help_switch(*argument)) {
            operations.print_usage();
            return exit_carried_out;
        }
    bool listing = argc == 1;
    if (!listing && argc != 3) {
        operations.print_usage();
        return exit_refused;
    }
    // A change needs DOS 5; the listing only the CDS array, which DOS has kept
    // since 3.10.
    if (dos_version < (listing ? 0x030A : 0x0500)) {
        print_formatted("This program requires DOS-5.\n");
        return exit_refused;
    }
    if (listing) {
        operations.list_drives();
        return exit_carried_out;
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

uint8_t dos_oem_number() {
    return oem_number;
}

bool enter_directory(const char* directory) {
    if (argument_drive != ArgumentDrive::unreachable && dos_change_directory(directory))
        return true;
    // A change of directory that fails changes nothing, so only the current
    // directory is put back: a drive with no medium is not asked about again.
    argument_drive = ArgumentDrive::unreachable;
    return false;
}

void restore_directories() {
    if (argument_drive == ArgumentDrive::other_saved)
        restore_directory(other);
    restore_directory(saved);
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
