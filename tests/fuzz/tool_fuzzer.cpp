// libFuzzer target over the host build of both tools. Each input is one
// command typed on a prepared machine, whose tables the tools made or raw
// writes left as damaged or foreign software can; the run must end with
// status 0 or 1, print only the tool's own texts and change no table byte
// beyond what its outcome allows, and a detach must undo a successful attach. On one input in
// 64 the real .COM program runs the same command under the CPU emulator and
// must give the same output (CR LF apart), status and memory; the programs are
// looked for in DRIVETOOLS_COM_DIR, and DRIVETOOLS_COM_EVERY_INPUT compares
// every input, as for a pass over a corpus.
//
// Input layout (decoded in fuzz_case.cpp):
//   byte 0      bit 0: the tool, 0 graftdrv, 1 aliasdrv
//   byte 1      LASTDRIVE, modulo 27 (0 to 26 entries in the CDS array)
//   byte 2      DPB chain length, modulo 8
//   byte 3      DOS major version, 3 plus the byte modulo 5
//   byte 4      number of set-up steps, modulo 13
//   then 4 bytes per set-up step:
//               kind modulo 16: join, subst, unjoin, unsubst (each run through
//               the tool), change directory, select drive, then the ten raw
//               edits of DOS's tables in the order of TableEdit;
//               drive: modulo 26 (A: to Z:) for the tools and select
//               drive, whole for the edits (which take it as table_edits.h
//               says);
//               a 16-bit value, low byte first: for join, subst and change
//               directory an index into setup_directories (modulo their
//               count), for the edits what they write
//   the rest    0 to 4 arguments separated by NUL bytes. Inputs that DOS
//               cannot hand over are rejected: an empty argument, a space, tab
//               or CR inside one, a trailing NUL, or a command tail (a blank
//               before each argument) longer than 126 characters.
#include "allowed_output.h"
#include "com_parity.h"
#include "core/drive_tables.h"
#include "fuzz_case.h"
#include "simulator/dos/command_line.h"
#include "table_check.h"
#include "tests/machine_setup.h"
#include "tests/oracle/tool_output.h"

#include <cstdio>
#include <cstdlib>

namespace {
void describe_case(const FuzzCase& fuzz_case) {
    std::fprintf(stderr, "%s, LASTDRIVE %d entries, %d DPBs, DOS %d, %zu set-up steps:",
                 oracle::tool_name(fuzz_case.tool), fuzz_case.machine.last_drive,
                 fuzz_case.machine.dpb_count, fuzz_case.machine.dos_version,
                 fuzz_case.setup.size());
    for (const SetupStep& step : fuzz_case.setup) {
        if (step.kind == SetupStep::EditTables)
            std::fprintf(stderr, " (edit %d drive %d: %04Xh)", static_cast<int>(step.edit),
                         step.drive, step.value);
        else
            std::fprintf(stderr, " (%d %c: %s)", step.kind, 'A' + step.drive,
                         setup_directories[step.value].c_str());
    }
    std::fprintf(stderr, "\narguments:");
    for (const std::string& argument : fuzz_case.arguments) {
        std::fprintf(stderr, " [");
        for (unsigned char c : argument)
            std::fprintf(stderr, c >= 0x20 && c < 0x7F ? "%c" : "\\x%02X", c);
        std::fprintf(stderr, "]");
    }
    std::fprintf(stderr, "\n");
}

void check(const FuzzCase& fuzz_case, const char* stage, const std::string& fault) {
    if (fault.empty())
        return;
    std::fprintf(stderr, "%s: %s\n", stage, fault.c_str());
    describe_case(fuzz_case);
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::fprintf(stderr,
                 com_programs_present() ? "comparing with the .COM programs in %s\n"
                                        : "no .COM programs in %s: host checks only\n",
                 com_programs_directory().c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<FuzzCase> decoded = decode_case(data, size);
    if (!decoded)
        return -1;
    const FuzzCase& fuzz_case = *decoded;
    Tool tool = fuzz_case.tool;

    DosMachine before = build_machine(fuzz_case);
    DosMachine after = before;
    ToolRun run = run_native_tool(after, native_entry(tool), oracle::tool_name(tool),
                                  command_tail(fuzz_case.arguments));
    Command command = oracle::classify_command(fuzz_case.arguments, before.dos_version,
                                               before.dos_minor_version);
    check(fuzz_case, "output", output_fault(tool, command, before, run.output, run.status));
    check(fuzz_case, "tables", table_fault(tool, command, before, after, run.status));

    if (command.kind == Command::Attach && run.status == 0) {
        DosMachine detached = after;
        std::vector<std::string> arguments = {command.drive, "/d"};
        ToolRun undo = run_native_tool(detached, native_entry(tool), oracle::tool_name(tool),
                                       command_tail(arguments));
        Command detach = oracle::classify_command(arguments, before.dos_version,
                                                  before.dos_minor_version);
        check(fuzz_case, "detach output",
              output_fault(tool, detach, after, undo.output, undo.status));
        check(fuzz_case, "detach tables", table_fault(tool, detach, after, detached, undo.status));
        // A join_count that the join took from 255 to 0 refuses the unjoin.
        bool count_wrapped =
            tool == Tool::Join &&
            after.read8(DosMachine::list_of_lists_address.plus(list_of_lists::join_count)) == 0;
        if (count_wrapped)
            check(fuzz_case, "detach",
                  undo.output == oracle::join_count_error(0)
                      ? ""
                      : "the unjoin after a wrapped join_count was not refused");
        else if (undo.status != 0)
            check(fuzz_case, "detach", "the detach of a drive just attached was refused");
        else
            check(fuzz_case, "detach fields", detach_fault(tool, command, before, detached));
    }

    if (com_sampled(data, size))
        check(fuzz_case, "host and .COM", com_fault(fuzz_case, before, run, after));
    return 0;
}
