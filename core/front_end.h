// The entry logic both tools share: one command line selects one operation,
// and its result becomes the exit status.
#pragma once

#include <stdint.h>

struct ToolOperations {
    void (*print_usage)();
    void (*list_drives)();
    int (*attach_drive)(const char* drive, const char* directory);
    int (*detach_drive)(const char* drive);
};

// The checks and changes of an attach operation, given the drive argument, the
// normalised directory argument and the saved current directory.
using AttachSteps = int (*)(const char* drive, const char* directory, const char* saved);

// Saves the current directory, runs the steps on the normalised directory
// argument, and restores the saved directory on every way out.
int attach_in_saved_directory(AttachSteps steps, const char* drive, const char* directory);

int tool_main(int argc, const char* const* argv, const ToolOperations& operations);
int is_delete_switch(const char* argument);
const char* normalise_directory(const char* argument);
