// The emulator that runs real .COM programs on the simulated machine: what the
// served INT 21h functions return, the memory a run leaves behind, and the
// guards that stop a misbehaving program, in-process and through dosmachine.
#include "core/drive_tables.h"
#include "simulator/cpu/com_emulator.h"
#include "simulator/dos/command_line.h"
#include "tests/scratch_directory.h"
#include "tests/test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace {
std::string program_path(const std::string& name) {
    return std::string(COM_PROGRAMS_DIR) + "/" + name + ".com";
}

std::vector<uint8_t> program(const std::string& name) {
    std::string bytes = read_text(program_path(name));
    EXPECT_FALSE(bytes.empty()) << "no program " << program_path(name);
    return {bytes.begin(), bytes.end()};
}

struct Command {
    int status;
    std::string out;
    std::string err;
};

class ComEmulatorTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(scratch.path(), ""); }

    ComRun run(const std::string& name, const std::vector<std::string>& arguments = {}) {
        return run_com_program(machine, program(name), command_tail(arguments));
    }

    // dosmachine run on a state file of this test's own.
    Command dosmachine_run(const std::string& name, const std::vector<std::string>& arguments) {
        std::string command =
            "'" DOSMACHINE "' --machine '" + state_file() + "' run '" + program_path(name) + "'";
        for (const std::string& argument : arguments)
            command += " '" + argument + "'";
        command += " >'" + directory + "/out' 2>'" + directory + "/err'";
        int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status)) << command;
        return {WEXITSTATUS(status), read_text(directory + "/out"), read_text(directory + "/err")};
    }
    std::string state_file() const { return directory + "/machine"; }

    DosMachine machine;
    ScratchDirectory scratch{"com_emulator"};
    const std::string& directory = scratch.path();
};

// The lines of dos_calls from 30h on, for a path that 3Bh refuses.
const std::string calls_after_refused_change = "30 0005 FF00 0000\r\n"
                                               "52 0100:0026\r\n"
                                               "19 02\r\n"
                                               "47 00 cf 00 00 []\r\n"
                                               "47 03 cf 00 00 []\r\n"
                                               "47 05 cf 01 01 ax 000F\r\n"
                                               "3B cf 01 01 ax 0003\r\n"
                                               "47 00 cf 00 00 []\r\n";

TEST_F(ComEmulatorTest, WritesStandardOutputByteForByteAndExitsWithItsStatus) {
    std::vector<uint8_t> before = machine.memory;
    ComRun result = run("hello");
    EXPECT_EQ(result.fault, "");
    EXPECT_EQ(result.output, "hi\r\n");
    EXPECT_EQ(result.status, 7);
    EXPECT_EQ(result.instructions, 7u);
    EXPECT_TRUE(machine.memory == before) << "the PSP segment is given back";

    Command command = dosmachine_run("hello", {});
    EXPECT_EQ(command.status, 7);
    EXPECT_EQ(command.out, "hi\r\n");
    EXPECT_EQ(command.err, "");
    EXPECT_TRUE(std::filesystem::exists(state_file()));
}

TEST_F(ComEmulatorTest, ReturnFromTheProgramReachesTheTerminateInThePsp) {
    ComRun result = run("return");
    EXPECT_EQ(result.fault, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.instructions, 2u) << "RET, then the INT 20h at PSP:0000";
}

TEST_F(ComEmulatorTest, ServedFunctionsAnswerAsDosAndChangeDirectoryWritesTheCds) {
    DosMachine expected = machine;
    ASSERT_TRUE(expected.change_directory("c:\\dos"));
    ComRun result = run("dos_calls", {"c:\\dos"});
    EXPECT_EQ(result.fault, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "tail 07 [ c:\\dos\r]\r\n"
                             "30 0005 FF00 0000\r\n"
                             "52 0100:0026\r\n"
                             "19 02\r\n"
                             "47 00 cf 00 00 []\r\n"
                             "47 03 cf 00 00 []\r\n"
                             "47 05 cf 01 01 ax 000F\r\n"
                             "3B cf 00 00\r\n"
                             "47 00 cf 00 00 [DOS]\r\n");
    EXPECT_EQ(machine.cds_path(*machine.cds(2)), "C:\\DOS");
    EXPECT_TRUE(machine.memory == expected.memory) << "only C:'s CDS path changed";
}

// Ended at each of its INT 21h calls in turn, the program has printed a prefix
// of its whole output, and the change of directory is in the tables from the
// first call after it on.
TEST_F(ComEmulatorTest, EndedAtADosCallKeepsWhatTheCallsBeforeItChanged) {
    const DosMachine fresh = machine;
    DosMachine changed = machine;
    ASSERT_TRUE(changed.change_directory("c:\\dos"));
    const std::string tail = command_tail({"c:\\dos"});
    ComRun whole = run_com_program(machine, program("dos_calls"), tail);
    EXPECT_FALSE(whole.ended_at_dos_call);
    EXPECT_EQ(whole.status, 0);
    ASSERT_GT(whole.dos_calls, 9u) << "nine calls besides those that print";

    bool changed_yet = false;
    for (unsigned call = 1; call <= whole.dos_calls; ++call) {
        SCOPED_TRACE("ended at call " + std::to_string(call));
        machine = fresh;
        ComRun ended =
            run_com_program(machine, program("dos_calls"), tail, {}, com_block_paragraphs, call);
        EXPECT_EQ(ended.fault, "");
        EXPECT_TRUE(ended.ended_at_dos_call);
        EXPECT_EQ(ended.dos_calls, call);
        EXPECT_EQ(ended.status, 0);
        EXPECT_EQ(whole.output.substr(0, ended.output.size()), ended.output);
        if (call == whole.dos_calls) {
            EXPECT_EQ(ended.output, whole.output) << "the exit is the last call";
        }
        if (machine.memory == changed.memory) {
            changed_yet = true;
        } else {
            EXPECT_FALSE(changed_yet) << "a change undone";
            EXPECT_TRUE(machine.memory == fresh.memory);
        }
    }
    EXPECT_TRUE(changed_yet);
}

// A tail of the most characters that fit: arguments joined by single spaces
// after a leading one, then CR.
TEST_F(ComEmulatorTest, RefusedChangeSetsCarryAndLeavesMemoryAsItWas) {
    std::vector<uint8_t> before = machine.memory;
    std::string filler(114, 'x');
    ComRun result = run("dos_calls", {"c:\\nothere", filler});
    EXPECT_EQ(result.fault, "");
    EXPECT_EQ(result.output,
              "tail 7E [ c:\\nothere " + filler + "\r]\r\n" + calls_after_refused_change);
    EXPECT_TRUE(machine.memory == before);
}

TEST_F(ComEmulatorTest, VersionComesFromTheMachine) {
    MachineOptions options;
    options.dos_version = 6;
    machine = DosMachine{options};
    ComRun result = run("dos_calls", {"c:\\nothere"});
    EXPECT_EQ(result.output.substr(0, result.output.find("52 ")),
              "tail 0B [ c:\\nothere\r]\r\n30 0006 FF00 0000\r\n");
}

TEST_F(ComEmulatorTest, InstructionsThatThe80186AddedPass) {
    ComRun result = run("i80186");
    EXPECT_EQ(result.fault, "");
    EXPECT_EQ(result.status, 60) << "5 * 3 << 2, from IMUL and SHL by immediates";
}

// Each case writes 5Ah at one address; the default machine has LASTDRIVE=E, so
// its CDS array is 0100:0500 to 0100:06B7, and join_count is at 0100:005A.
TEST_F(ComEmulatorTest, WritesReachOnlyTheProgramsSegmentTheCdsArrayAndJoinCount) {
    struct Case {
        const char* address;
        uint32_t linear;
        bool allowed;
    };
    const Case cases[] = {
        {"0000:0000", 0x00000, false}, // interrupt vector table
        {"0100:0100", 0x01100, false}, // DPB chain
        {"0100:0059", 0x01059, false}, // List of Lists, below join_count
        {"0100:005A", 0x0105A, true},  // join_count
        {"0100:04FF", 0x014FF, false},
        {"0100:0500", 0x01500, true},
        {"0150:0000", 0x01500, true}, // the same byte through another segment
        {"0100:06B7", 0x016B7, true},
        {"0100:06B8", 0x016B8, false},
        {"0FFF:000F", 0x0FFFF, false},
        {"1000:FFFF", 0x1FFFF, true}, // the program's own, given back afterwards
        {"2000:0000", 0x20000, false},
    };
    const DosMachine fresh;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        machine = fresh;
        std::vector<uint8_t> expected = machine.memory;
        if (c.allowed && c.linear < 0x10000)
            expected[c.linear] = 0x5A;
        ComRun result = run("poke", {c.address});
        char fault[96];
        std::snprintf(fault, sizeof fault,
                      "1000:010E: write to %05Xh outside the program's memory and the drive "
                      "tables",
                      c.linear);
        EXPECT_EQ(result.fault, c.allowed ? "" : fault);
        EXPECT_TRUE(machine.memory == expected);
    }
}

// In a block smaller than 64 KB the program's own memory ends with the block:
// here 200h paragraphs, 1000:0000 to 11FF:000F.
TEST_F(ComEmulatorTest, WritesStopAtTheEndOfASmallerBlock) {
    const std::pair<const char*, bool> cases[] = {
        {"1000:1FFF", true}, {"11FF:000F", true}, {"1000:2000", false}, {"1200:0000", false}};
    for (const auto& [address, allowed] : cases) {
        SCOPED_TRACE(address);
        ComRun result =
            run_com_program(machine, program("poke"), command_tail({address}), {}, 0x200);
        EXPECT_EQ(result.fault, allowed ? ""
                                        : "1000:010E: write to 12000h outside the program's memory "
                                          "and the drive tables");
    }
}

// A CDS array near the end of its segment continues at the segment's start,
// as its offsets wrap: here five entries from 2000:FFF0 to 2000:01A7.
TEST_F(ComEmulatorTest, WritesFollowACdsArrayThatWrapsInItsSegment) {
    struct Case {
        const char* address;
        bool allowed;
    };
    const Case cases[] = {
        {"2000:FFEF", false}, {"2000:FFF0", true},  {"2000:FFFF", true},  {"2000:0000", true},
        {"2000:01A7", true},  {"2000:01A8", false}, {"3000:0000", false}, // where the array would
                                                                          // go on without the wrap
    };
    FarPtr cds_array = DosMachine::list_of_lists_address.plus(list_of_lists::cds_array);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        machine = DosMachine{};
        machine.write16(cds_array, 0xFFF0);
        machine.write16(cds_array.plus(2), 0x2000);
        ComRun result = run("poke", {c.address});
        EXPECT_EQ(result.fault.empty(), c.allowed) << result.fault;
    }
}

// Each guard stops the run with one line; the machine is left as it was, and
// dosmachine prints the line, exits with 2 and saves nothing.
TEST_F(ComEmulatorTest, GuardsStopMisbehavingPrograms) {
    struct Case {
        const char* program;
        std::vector<std::string> arguments;
        const char* fault;
    };
    const Case cases[] = {
        {"unknown_function", {}, "1000:0102: unknown INT 21h function 0Ah"},
        {"video", {}, "1000:0103: unserved interrupt 10h"},
        {"invalid", {}, "1000:0101: ud2 (0F 0B): the 80186 has no two-byte opcodes (0Fh)"},
        {"i386",
         {},
         "1000:0104: mov eax, 1 (66 B8 01 00 00 00): the 80186 has no prefix 66h (operand "
         "size)"},
        {"forever", {}, "1000:0100: no exit within 10000000 instructions"},
        {"error_output",
         {},
         "1000:010B: INT 21h function 40h on handle 2; only standard output "
         "is served"},
        {"poke",
         {"0100:0100"},
         "1000:010E: write to 01100h outside the program's memory and "
         "the drive tables"},
        {"hello", {std::string(126, 'x')}, "command tail of 127 characters; at most 126 fit"},
    };
    std::vector<uint8_t> before = machine.memory;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        ComRun result = run(c.program, c.arguments);
        EXPECT_EQ(result.fault, c.fault);
        EXPECT_EQ(result.output, "");
        EXPECT_TRUE(machine.memory == before);

        Command command = dosmachine_run(c.program, c.arguments);
        EXPECT_EQ(command.status, 2);
        EXPECT_EQ(command.out, "");
        EXPECT_EQ(command.err, std::string("dosmachine: ") + c.fault + "\n");
        EXPECT_FALSE(std::filesystem::exists(state_file()));
    }
    EXPECT_EQ(run("forever").instructions, com_instruction_limit);
}
} // namespace
