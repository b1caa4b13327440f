// Test helpers that prepare a simulated machine and describe what a command
// is expected to change in its memory.
#pragma once

#include "simulator/dos/dos_machine.h"
#include "simulator/dos/host_services.h"
#include "tests/oracle/tools.h"

#include <string>
#include <vector>

// One step of a machine's set-up, in dosmachine's words, or a raw write:
//   "reset --lastdrive F --dpbs 5", "reset --dos 3", "reset --kernel freedos",
//   "run graftdrv a: c:\floppy", "cd D:\BIN", "mkdir C:\NEW",
//   "dos 4" (the version alone, refused where the tables' layout would change),
//   "notready B fail" (B: has no medium; its critical errors are answered so),
//   "poke join_count 0", "poke E root_offset 200",
//   "poke B flags 0xC000", "poke A start_cluster 5", "poke D dpb 0000:0000",
//   "poke E path C:\FLOPPY\DOCS" (the text and its terminator),
//   "poke first_dpb 3000:FFE6",
//   "poke 3000:0000 01" (a byte, in hex).
void apply_setup(DosMachine& machine, const std::string& step);

// The host build's entry of a tool, by kind or by name.
ToolEntry native_entry(oracle::Tool tool);
ToolEntry native_entry(const std::string& tool);

// An expected change to DOS's tables, applied in order to a copy of the memory
// taken before the command.
struct TableChange {
    enum Kind {
        Path,
        Directory,
        Flags,
        RootOffset,
        Dpb,
        StartCluster,
        CachedDrive,
        JoinCount,
        CopyEntry,
        MediumInserted
    } kind;
    char drive;
    unsigned value;
    std::string text;
};

TableChange path(char drive, const std::string& text);
// A change of directory by DOS: the full form it stores in path and the
// directory's cluster it caches in start_cluster.
TableChange directory(char drive, const std::string& text, unsigned cluster);
TableChange flags(char drive, unsigned value);
TableChange root_offset(char drive, unsigned value);
TableChange dpb_at(char drive, int position); // -1 for null
TableChange start_cluster(char drive, unsigned value);
TableChange cached_drive(char drive, unsigned value);
TableChange join_count(unsigned value);
TableChange copy_entry(char from, char to);
// A Retry at the drive's critical error: its medium is in place from then on.
TableChange medium_inserted(char drive);

void apply_change(DosMachine& machine, const TableChange& change);

// Lists the bytes in which two memory images differ, with the CDS field they
// belong to, or "" when they are equal.
std::string describe_differences(const DosMachine& expected, const DosMachine& actual);
