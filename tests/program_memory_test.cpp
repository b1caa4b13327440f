// The DOS programs in a memory block smaller than they need, packed and
// unpacked: they print "Not enough memory." and exit with 1 before they write
// anything, where the emulator would stop a write beyond the block; in a block
// of just what their start asks for, they work as in all of conventional memory.
#include "simulator/cpu/com_emulator.h"
#include "simulator/dos/command_line.h"
#include "tests/test_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {
struct Program {
    const char* file;
    std::vector<std::string> attach;
};

// The paragraphs that the memory check at a program's start asks for.
uint16_t asked_paragraphs(const Bytes& program) {
    return static_cast<uint16_t>(program[3] | program[4] << 8);
}

TEST(ProgramMemory, TooSmallABlockIsRefusedBeforeAnyWrite) {
    const Program programs[] = {{"GRAFTDRV", {"a:", "c:\\floppy"}},
                                {"ALIASDRV", {"e:", "c:\\dos"}}};
    for (const Program& program : programs) {
        for (const char* extension : {".COM", ".BIN"}) {
            std::string name = std::string(program.file) + extension;
            SCOPED_TRACE(name);
            Bytes bytes = read_bytes(std::string(DOS_PROGRAM_DIR) + "/" + name);
            ASSERT_GT(bytes.size(), 4u);
            std::string tail = command_tail(program.attach);
            DosMachine expected;
            ComRun in_all = run_com_program(expected, bytes, tail);
            ASSERT_EQ(in_all.fault, "");
            ASSERT_EQ(in_all.status, 0);

            uint16_t paragraphs = asked_paragraphs(bytes);
            // The least block that holds the file and the stack's zero word.
            auto least = static_cast<uint16_t>((0x100 + bytes.size() + 2 + 15) / 16);
            ASSERT_LT(least, paragraphs);
            for (uint16_t block : {least, static_cast<uint16_t>(paragraphs - 1)}) {
                SCOPED_TRACE(block);
                DosMachine machine;
                const std::vector<uint8_t> before = machine.memory;
                ComRun refused = run_com_program(machine, bytes, tail, {}, block);
                EXPECT_EQ(refused.fault, "");
                EXPECT_EQ(refused.output, "Not enough memory.\r\n");
                EXPECT_EQ(refused.status, 1);
                EXPECT_TRUE(machine.memory == before);
            }
            DosMachine machine;
            ComRun run = run_com_program(machine, bytes, tail, {}, paragraphs);
            EXPECT_EQ(run.fault, "");
            EXPECT_EQ(run.output, in_all.output);
            EXPECT_EQ(run.status, 0);
            EXPECT_TRUE(machine.memory == expected.memory);
        }
    }
}
} // namespace
