// The entry logic both tools share: one command line selects one operation,
// and its result is the exit status.
#pragma once

struct ToolOperations {
    void (*print_usage)();
    void (*list_drives)();
    // Each returns the exit status: 0 when carried out, 1 when refused.
    // Given the drive argument, the normalised directory argument and the
    // saved current directory; the front end restores the directories.
    int (*attach_drive)(const char* drive, const char* directory, const char* saved);
    int (*detach_drive)(const char* drive);
};

int tool_main(int argc, const char* const* argv, const ToolOperations& operations);
bool is_delete_switch(const char* argument);
const char* normalise_directory(const char* argument);
