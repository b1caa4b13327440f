// The entry logic both tools share: one command line selects one operation,
// and its result is the exit status.
#pragma once

#include <stdint.h>

// A program's exit status.
enum ExitStatus : int { exit_carried_out = 0, exit_refused = 1 };

struct ToolOperations {
    void (*print_usage)();
    void (*list_drives)();
    // Given the drive argument, the normalised directory argument and the
    // saved current directory. It changes directory by enter_directory and,
    // when carried out, puts the saved directories back by
    // restore_directories before it writes DOS's tables, so that no DOS call
    // follows its writes; after a refusal the front end puts them back.
    ExitStatus (*attach_drive)(const char* drive, const char* directory, const char* saved);
    ExitStatus (*detach_drive)(const char* drive);
};

int tool_main(int argc, const char* const* argv, const ToolOperations& operations);
bool is_delete_switch(const char* argument);
const char* normalise_directory(const char* argument);

// The OEM number DOS gave at the start, which names the kernel.
uint8_t dos_oem_number();

// An attach's change of directory to its directory argument: false, with no
// DOS call, when DOS gave no current directory for the argument's drive (no
// such drive, or no medium in it, which DOS has asked the user about once
// already), or when the argument names no drive; false too when DOS refuses
// the change, after which that drive's directory is not put back.
bool enter_directory(const char* directory);
// Puts the directories saved for the attach back: an attach that is carried
// out does so before it writes DOS's tables; the front end does so after any
// other.
void restore_directories();
