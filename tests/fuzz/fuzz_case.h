// One fuzz input decoded: which tool runs, on what machine, after which
// set-up, with which command line. The byte layout is described in
// tool_fuzzer.cpp; encode_case writes it back for the seed corpus.
#pragma once

#include "simulator/dos/dos_machine.h"
#include "simulator/dos/host_services.h"
#include "table_edits.h"
#include "tests/oracle/command_line.h"
#include "tests/oracle/tools.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using oracle::Command;
using oracle::Tool;

// One step of a machine's set-up: a command or change of directory as a user
// makes it, or a raw write to DOS's tables.
struct SetupStep {
    enum Kind : uint8_t { Join, Subst, Unjoin, Unsubst, ChangeDirectory, SelectDrive, EditTables };
    // The kind byte of an input: the kinds before EditTables, then one per edit.
    static constexpr uint8_t codes = EditTables + table_edits;
    Kind kind;
    uint8_t drive;  // 0 for A:; for EditTables as edit_tables takes it
    uint16_t value; // for Join, Subst and ChangeDirectory an index into setup_directories
    TableEdit edit = TableEdit::PathByte; // for EditTables
};

struct FuzzCase {
    Tool tool;
    MachineOptions machine;
    std::vector<SetupStep> setup;
    std::vector<std::string> arguments;
};

// The directories that set-up steps name; some run through the joins and
// substitutions that earlier steps can make.
extern const std::vector<std::string> setup_directories;

// The longest command tail that DOS keeps, behind its length byte and before CR.
constexpr size_t command_line_limit = 126;
constexpr size_t argument_limit = 4;

// Empty when the bytes are no command line that DOS could hand over.
std::optional<FuzzCase> decode_case(const uint8_t* data, size_t size);
std::vector<uint8_t> encode_case(const FuzzCase& fuzz_case);

// The machine of a case: its options, the fixed extra directories, then the
// set-up steps, the commands run through the tools themselves.
DosMachine build_machine(const FuzzCase& fuzz_case);
