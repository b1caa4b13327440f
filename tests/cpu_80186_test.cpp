// The 80186 instruction table: what it lets through, why it stops the rest,
// and the clocks it gives.
#include "simulator/cpu/cpu_80186.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using cpu_80186::decode;
using cpu_80186::Verdict;

struct Judged {
    std::vector<uint8_t> bytes;
    const char* reason; // empty when the instruction is in the set
};

std::string reason_for(const std::vector<uint8_t>& bytes) {
    return cpu_80186::outside_reason(decode(bytes.data(), bytes.size()));
}

TEST(Cpu80186Test, InstructionsOfThe8086AndThe80186Pass) {
    const std::vector<std::vector<uint8_t>> cases = {
        {0x90},                         // nop
        {0x26, 0x8B, 0x07},             // mov ax, es:[bx]
        {0xF0, 0x87, 0x07},             // lock xchg [bx], ax
        {0xF3, 0xA4},                   // rep movsb
        {0xF2, 0xAE},                   // repne scasb
        {0x82, 0xC0, 0x01},             // add al, 1 through 82h
        {0x8E, 0xD8},                   // mov ds, ax
        {0x8C, 0xC8},                   // mov ax, cs
        {0xFF, 0x1F},                   // call far [bx]
        {0xFF, 0x36, 0x00, 0x02},       // push word [200h]
        {0xD4, 0x0A},                   // aam
        {0x60},                         // pusha
        {0x61},                         // popa
        {0x62, 0x07},                   // bound ax, [bx]
        {0x68, 0x34, 0x12},             // push 1234h
        {0x6A, 0x05},                   // push 5
        {0x69, 0xC0, 0x01, 0x00},       // imul ax, ax, 1
        {0x6B, 0xC0, 0x03},             // imul ax, ax, 3
        {0x6C},                         // insb
        {0x6F},                         // outsw
        {0xC0, 0xE0, 0x04},             // shl al, 4
        {0xC1, 0x26, 0x00, 0x02, 0x03}, // shl word [200h], 3
        {0xC8, 0x04, 0x00, 0x00},       // enter 4, 0
        {0xC9},                         // leave
    };
    for (const std::vector<uint8_t>& bytes : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        EXPECT_EQ(decode(bytes.data(), bytes.size()).verdict, Verdict::in_set);
        EXPECT_EQ(reason_for(bytes), "");
    }
}

TEST(Cpu80186Test, EverythingElseIsStoppedWithItsReason) {
    const Judged cases[] = {
        {{0x66, 0xB8, 0x01, 0x00, 0x00, 0x00}, "the 80186 has no prefix 66h (operand size)"},
        {{0x67, 0x8B, 0x00}, "the 80186 has no prefix 67h (address size)"},
        {{0x64, 0x8B, 0x07}, "the 80186 has no prefix 64h (segment FS)"},
        {{0x65, 0x8B, 0x07}, "the 80186 has no prefix 65h (segment GS)"},
        {{0x26, 0x66, 0x90}, "the 80186 has no prefix 66h (operand size)"},
        {{0x0F, 0xB6, 0xC0}, "the 80186 has no two-byte opcodes (0Fh)"},
        {{0x0F, 0x0B}, "the 80186 has no two-byte opcodes (0Fh)"},
        {{0xD9, 0xC0}, "coprocessor instruction D9h; the palmtop has no FPU"},
        {{0xDF, 0x07}, "coprocessor instruction DFh; the palmtop has no FPU"},
        {{0x9B}, "coprocessor instruction 9Bh; the palmtop has no FPU"},
        {{0x63, 0xC0}, "the 80186 has no opcode 63h"},
        {{0xD6}, "the 80186 has no opcode D6h"},
        {{0xF1}, "the 80186 has no opcode F1h"},
        {{0x8D, 0xC0}, "the 80186 has no register form of opcode 8Dh"},
        {{0xC4, 0xC0}, "the 80186 has no register form of opcode C4h"},
        {{0x62, 0xC0}, "the 80186 has no register form of opcode 62h"},
        {{0xFF, 0xD8}, "the 80186 has no register form of opcode FFh"},
        {{0xFF, 0x38}, "the 80186 has no opcode FFh /7"},
        {{0x8C, 0xE0}, "the 80186 has no opcode 8Ch /4"},
        {{0x8E, 0xC8}, "the 80186 has no opcode 8Eh /1"},
        {{0xD0, 0xF0}, "the 80186 has no opcode D0h /6"},
        {{0xC1, 0xF0, 0x01}, "the 80186 has no opcode C1h /6"},
        {{0xF6, 0xC8, 0x01}, "the 80186 has no opcode F6h /1"},
        {{0xFE, 0xD0}, "the 80186 has no opcode FEh /2"},
        {{0x8F, 0xC8}, "the 80186 has no opcode 8Fh /1"},
        {{0xC6, 0xC8, 0x01}, "the 80186 has no opcode C6h /1"},
        {{0x54}, "PUSH SP pushes the decremented SP on the 80186, not the emulated value"},
        {{0xFF, 0xF4}, "PUSH SP pushes the decremented SP on the 80186, not the emulated value"},
        {{0xF3, 0x90}, "REP before opcode 90h, which is no string instruction"},
        {{0xF3, 0xC3}, "REP before opcode C3h, which is no string instruction"},
        {{0xF3}, "the instruction runs past the end of memory"},
        {{0x80}, "the instruction runs past the end of memory"},
    };
    for (const Judged& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_NE(decode(c.bytes.data(), c.bytes.size()).verdict, Verdict::in_set);
        EXPECT_EQ(reason_for(c.bytes), c.reason);
    }
}

struct Timed {
    std::vector<uint8_t> bytes;
    uint16_t cx;
    bool taken;
    bool repetition;
    unsigned clocks;
};

TEST(Cpu80186Test, ClocksFollowTheOperandTheCountAndTheBranch) {
    const Timed cases[] = {
        {{0x8B, 0xC3}, 0, false, false, 2},              // mov ax, bx
        {{0x8B, 0x07}, 0, false, false, 9},              // mov ax, [bx]
        {{0x26, 0x8B, 0x07}, 0, false, false, 11},       // with a segment override
        {{0x01, 0x07}, 0, false, false, 10},             // add [bx], ax
        {{0x05, 0x01, 0x00}, 0, false, false, 4},        // add ax, 1
        {{0x04, 0x01}, 0, false, false, 3},              // add al, 1
        {{0xF7, 0xF3}, 0, false, false, 38},             // div bx
        {{0xF7, 0x37}, 0, false, false, 44},             // div word [bx]
        {{0x74, 0x05}, 0, false, false, 4},              // jz, not taken
        {{0x74, 0x05}, 0, true, false, 13},              // jz, taken
        {{0xE2, 0xFE}, 1, false, false, 6},              // loop, not taken
        {{0xE2, 0xFE}, 2, true, false, 16},              // loop, taken
        {{0xC1, 0xE0, 0x04}, 0, false, false, 9},        // shl ax, 4
        {{0xC1, 0x67, 0x10, 0x24}, 0, false, false, 21}, // shl word [bx+10h], 36: 4 modulo 32
        {{0xD3, 0xE0}, 0x0103, false, false, 8},         // shl ax, cl with CL = 3
        {{0xC8, 0x08, 0x00, 0x00}, 0, false, false, 15}, // enter 8, 0
        {{0xC8, 0x08, 0x00, 0x01}, 0, false, false, 25}, // enter 8, 1
        {{0xC8, 0x08, 0x00, 0x03}, 0, false, false, 54}, // enter 8, 3
        {{0xA4}, 3, false, false, 14},                   // movsb, once
        {{0xF3, 0xA4}, 3, false, false, 16},             // rep movsb: start and a round
        {{0xF3, 0xA4}, 2, false, true, 8},               // a further round
        {{0xF3, 0xA4}, 0, false, true, 0},               // the final test of CX
        {{0xF3, 0xA4}, 0, false, false, 8},              // rep movsb with CX = 0
    };
    for (const Timed& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        cpu_80186::Instruction instruction = decode(c.bytes.data(), c.bytes.size());
        ASSERT_EQ(instruction.verdict, Verdict::in_set);
        EXPECT_EQ(cpu_80186::clocks(instruction, c.bytes.data(), c.cx, c.taken, c.repetition),
                  c.clocks);
    }
}
} // namespace
