// The entry logic both tools share: one command line selects one operation,
// and its result is the exit status.
#pragma once

// A program's exit status.
enum ExitStatus : int { exit_carried_out = 0, exit_refused = 1 };

struct ToolOperations {
    void (*print_usage)();
    void (*list_drives)();
    // Given the drive argument, the normalised directory argument and the
    // saved current directory; the front end restores the directories.
    ExitStatus (*attach_drive)(const char* drive, const char* directory, const char* saved);
    ExitStatus (*detach_drive)(const char* drive);
};

int tool_main(int argc, const char* const* argv, const ToolOperations& operations);
bool is_delete_switch(const char* argument);
const char* normalise_directory(const char* argument);
