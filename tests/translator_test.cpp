// The MSP430-to-8086 translator: tiny MSP430 functions, translated, assembled
// by nasm and run under unicorn, must leave the registers, memory and status
// bits that the MSP430 instructions mean; input no rule covers is refused with
// an error naming the line.
#include "tests/scratch_directory.h"
#include "tests/test_files.h"
#include "toolchain/translator/lowering.h"
#include "toolchain/translator/msp430_syntax.h"
#include "toolchain/translator/runtime_entries.h"

#include <gtest/gtest.h>
#include <unicorn/unicorn.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace {
constexpr uint16_t result_area = 0x5000;   // rN is stored at result_area + 2N
constexpr uint16_t return_address = 0x103; // behind the harness's call
constexpr uint16_t status_bits = 0x0107;   // V, N, Z and C

struct CaseRun {
    std::string fault;
    std::array<uint16_t, 16> registers{};
    std::vector<uint8_t> memory;
};

// The case's body as a function of its own, with every general register
// stored behind it, and the functions it calls after it.
std::string harness(const std::string& body, const std::string& after) {
    std::string text = "\t.text\n\t.type\tcase,@function\ncase:\n" + body + "\n";
    for (int reg = 4; reg <= 15; ++reg)
        text +=
            "\tmov\tr" + std::to_string(reg) + ", &" + std::to_string(result_area + 2 * reg) + "\n";
    text += "\tret\n.Lfunc_end0:\n\t.size\tcase, .Lfunc_end0-case\n" + after;
    return text;
}

CaseRun run_case(const std::string& body, const std::string& after = "") {
    CaseRun run;
    std::string translated;
    try {
        translated = msp430::lower(msp430::parse(harness(body, after)));
    } catch (const msp430::TranslationError& error) {
        run.fault = error.message;
        return run;
    }
    ScratchDirectory scratch("translator");
    const std::string& directory = scratch.path();
    if (directory.empty()) {
        run.fault = "no temporary directory";
        return run;
    }
    std::ofstream(directory + "/case.asm") << translated;
    std::ofstream(directory + "/main.asm")
        << "cpu 8086\norg 100h\nsection .text\ncall case\nhlt\n%include \"case.asm\"\n";
    std::string command = std::string(NASM) + " -f bin -Ox -w+error -i " + directory + "/ -o " +
                          directory + "/case.bin " + directory + "/main.asm 2>" + directory +
                          "/errors";
    int status = std::system(command.c_str());
    Bytes image = read_bytes(directory + "/case.bin");
    std::string error_text = read_text(directory + "/errors");
    if (status != 0) {
        run.fault = "nasm: " + error_text + "\n" + translated;
        return run;
    }

    run.memory.assign(0x10000, 0);
    std::copy(image.begin(), image.end(), run.memory.begin() + 0x100);
    uc_engine* uc = nullptr;
    uint32_t sp = 0xFFFE;
    bool ready =
        uc_open(UC_ARCH_X86, UC_MODE_16, &uc) == UC_ERR_OK &&
        uc_mem_map_ptr(uc, 0, run.memory.size(), UC_PROT_ALL, run.memory.data()) == UC_ERR_OK &&
        uc_reg_write(uc, UC_X86_REG_SP, &sp) == UC_ERR_OK;
    uc_err error = ready ? uc_emu_start(uc, 0x100, return_address, 0, 100000) : UC_ERR_ARG;
    uint32_t ip = 0;
    uc_reg_read(uc, UC_X86_REG_IP, &ip);
    uc_close(uc);
    if (error != UC_ERR_OK || ip != return_address) {
        run.fault = std::string("emulator: ") + uc_strerror(error) + "\n" + translated;
        return run;
    }
    for (int reg = 4; reg <= 15; ++reg)
        run.registers[static_cast<size_t>(reg)] = static_cast<uint16_t>(
            run.memory[result_area + 2 * reg] | run.memory[result_area + 2 * reg + 1] << 8);
    return run;
}

struct LoweringCase {
    const char* name;
    const char* body;
    std::map<int, uint16_t> registers;               // rN: its value
    std::map<int, uint16_t> status;                  // rN: the status bits it holds
    std::map<uint16_t, std::vector<uint8_t>> memory; // address: the bytes there
    const char* after = "";                          // functions the body calls
};

const char* const twice = "\t.type\ttwice,@function\ntwice:\n\tadd\tr12, r12\n\tret\n"
                          ".Lfunc_end1:\n\t.size\ttwice, .Lfunc_end1-twice\n";

// A function that calls nothing, with r11 and r15 used enough to be held in
// x86 registers, and two returns.
const char* const leaf =
    "\t.type\tleaf,@function\nleaf:\n\tadd\tr15, r15\n\tadd\tr15, r15\n\tmov\tr15, r12\n"
    "\ttst\tr15\n\tjeq\t.Lleaf1\n\tmov\t#16384, r11\n\tmov\tr12, 0(r11)\n\tadd\t0(r11), r12\n"
    "\tmov\t0(r11), r13\n\tadd\tr13, r15\n\tadd\tr13, r15\n\tret\n.Lleaf1:\n\tret\n"
    ".Lfunc_end2:\n\t.size\tleaf, .Lfunc_end2-leaf\n";

// A function that reads only the low byte of its argument.
const char* const low_byte_twice =
    "\t.type\tlow_byte_twice,@function\nlow_byte_twice:\n\tmov.b\tr12, r13\n\tadd.b\tr13, r13\n"
    "\tmov\tr13, r12\n\tret\n.Lfunc_end4:\n\t.size\tlow_byte_twice, .Lfunc_end4-low_byte_twice\n";
// A function whose r11, taken as a byte, is read as a word only on the way
// past a return.
const char* const pick =
    "\t.type\tpick,@function\npick:\n\tmov\t#-1, r11\n\tmov.b\t@r12, r11\n\ttst\tr13\n"
    "\tjeq\t.Lpick1\n\tret\n.Lpick1:\n\tmov\tr11, r12\n\tret\n.Lfunc_end3:\n"
    "\t.size\tpick, .Lfunc_end3-pick\n\t.data\n.Lpick2:\n\t.byte\t5\n";

const LoweringCase lowering_cases[] = {
    {"word operations",
     "\tmov\t#4660, r12\n\tadd\t#3840, r12\n\tmov\t#100, r13\n\tsub\t#1, r13\n"
     "\tmov\t#-1, r14\n\tand\t#255, r14\n\tmov\t#240, r15\n\txor\t#255, r15\n"
     "\tbis\t#256, r15\n\tbic\t#1, r15\n\tmov\t#6, r11\n\tbic\tr11, r14\n\tinv\tr11",
     {{12, 0x2134}, {13, 99}, {14, 0xF9}, {15, 0x10E}, {11, 0xFFF9}},
     {},
     {},
     ""},
    {"byte writes clear the high byte",
     "\tmov\t#4660, r12\n\tmov.b\t#86, r12\n\tmov\t#4863, r13\n\tadd.b\t#1, r13\n"
     "\tmov\tr2, r14\n\tmov\t#4660, r11\n\tmov.b\tr11, r11",
     {{12, 0x56}, {13, 0}, {11, 0x34}},
     {{14, 0x3}},
     {},
     ""},
    {"byte operations on a register without a byte form",
     "\tmov\t#4863, r10\n\tadd.b\t#1, r10\n\tmov\tr2, r12\n\tmov\tr10, r13\n"
     "\tmov\t#4660, r10\n\tmov.b\tr10, r11\n\tcmp.b\t#52, r10\n\tmov\tr2, r14",
     {{13, 0}, {10, 0x1234}, {11, 0x34}},
     {{12, 0x3}, {14, 0x3}},
     {},
     ""},
    {"registers in memory",
     "\tmov\t#1, r4\n\tmov\t#2, r5\n\tmov\t#3, r6\n\tmov\t#4, r7\n\tmov\t#5, r8\n"
     "\tmov\t#6, r9\n\tadd\tr4, r5\n\tadd\tr5, r6\n\tadd\tr6, r7\n\tadd\tr7, r8\n"
     "\tadd\tr8, r9\n\tmov.b\t#-1, r4\n\tadd.b\tr4, r5\n\tmov\t#16384, r15\n"
     "\tmov\t#4660, 0(r15)\n\tmov\t0(r15), r11",
     {{4, 0xFF}, {5, 0x02}, {6, 6}, {7, 10}, {8, 15}, {9, 21}, {11, 0x1234}},
     {},
     {},
     ""},
    {"stack operands",
     "\tsub\t#6, r1\n\tmov\t#4369, 0(r1)\n\tmov\t#8738, 2(r1)\n\tmov\t2(r1), 4(r1)\n"
     "\tadd\t0(r1), 4(r1)\n\tmov\t4(r1), r12\n\tmov.b\t1(r1), r13\n\tpush\tr12\n"
     "\tmov\t6(r1), r14\n\tpop\tr15\n\tmov\tr1, r11\n\tadd\t#6, r1\n\tsub\tr1, r11",
     {{12, 0x3333}, {13, 0x11}, {14, 0x3333}, {15, 0x3333}, {11, 0xFFFA}},
     {},
     {},
     ""},
    {"memory through registers that cannot address it",
     "\tmov\t#16384, r12\n\tmov\t#16400, r13\n\tmov\t#43981, 0(r12)\n\tmov\t0(r12), 2(r13)\n"
     "\tadd\t0(r12), 2(r13)\n\tmov.b\t1(r12), 5(r13)\n\tmov.b\t#7, 4(r13)\n"
     "\tcmp\t@r12, 2(r13)\n\tmov\tr2, r14",
     {},
     {{14, 0x104}},
     {{0x4012, {0x9A, 0x57}}, {0x4014, {0x07, 0xAB}}},
     ""},
    {"autoincrement",
     "\tmov\t#16384, r10\n\tmov\t#4660, 0(r10)\n\tmov.b\t@r10+, r12\n\tmov.b\t@r10+, r13\n"
     "\tmov\t#16384, r14\n\tmov\t@r14+, r15",
     {{10, 0x4002}, {12, 0x34}, {13, 0x12}, {14, 0x4002}, {15, 0x1234}},
     {},
     {},
     ""},
    {"sign extension, byte swaps and rotations",
     "\tmov\t#128, r13\n\tsxt\tr13\n\tmov\t#4660, r10\n\tswpb\tr10\n\tmov\t#4660, r11\n"
     "\tswpb\tr11\n\tmov\t#-32768, r12\n\trra\tr12\n\tmov\t#4, r15\n\tcmp\t#3, r15\n"
     "\trrc\tr15\n\tmov\t#2, r14\n\tcmp\t#3, r14\n\trrc\tr14",
     {{13, 0xFF80}, {10, 0x3412}, {11, 0x3412}, {12, 0xC000}, {15, 0x8002}, {14, 0x0001}},
     {},
     {},
     ""},
    {"carries through a 32-bit add and subtract",
     "\tmov\t#-1, r12\n\tmov\t#1, r13\n\tadd\t#1, r12\n\taddc\t#0, r13\n\tclr\tr14\n"
     "\tmov\t#5, r15\n\tsub\t#1, r14\n\tsubc\t#0, r15",
     {{12, 0}, {13, 2}, {14, 0xFFFF}, {15, 4}},
     {},
     {},
     ""},
    {"conditional jumps",
     "\tclr\tr12\n\tmov\t#-1, r13\n\tcmp\t#1, r13\n\tjl\t.L1\n\tbis\t#1, r12\n.L1:\n"
     "\tcmp\t#1, r13\n\tjhs\t.L2\n\tbis\t#2, r12\n.L2:\n\tcmp\t#1, r13\n\tjge\t.L3\n"
     "\tbis\t#4, r12\n.L3:\n\tcmp\t#1, r13\n\tjlo\t.L4\n\tbis\t#8, r12\n.L4:\n\ttst\tr13\n"
     "\tjn\t.L5\n\tbis\t#16, r12\n.L5:\n\tcmp\t#-1, r13\n\tjne\t.L6\n\tbis\t#32, r12\n.L6:\n"
     "\tmov\t#-1, r14\n\tinc\tr14\n\tjhs\t.L7\n\tbis\t#64, r12\n.L7:",
     {{12, 4 | 8 | 32}},
     {},
     {},
     ""},
    {"status bits as booleans",
     "\tmov\t#5, r12\n\tcmp\t#5, r12\n\tmov\tr2, r13\n\trra\tr13\n\tand\t#1, r13\n"
     "\tcmp\t#6, r12\n\tmov\tr2, r14\n\tand\t#1, r14\n\tcmp\t#6, r12\n\tmov\tr2, r15\n"
     "\trra\tr15\n\trra\tr15\n\tand\t#1, r15\n\tcmp\t#1, r12\n\tmov\tr2, r11\n\trra\tr11\n"
     "\tmov\t#1, r10\n\tbic\tr11, r10",
     {{13, 1}, {14, 0}, {15, 1}, {10, 1}},
     {},
     {},
     ""},
    {"a high byte read only past a return is cleared",
     "\tmov\t#.Lpick2, r12\n\tclr\tr13\n\tcall\t#pick",
     {{12, 5}},
     {},
     {},
     pick},
    {"a high byte read only on the other side of a jump is cleared",
     "\tmov\t#-1, r12\n\tmov.b\t#5, r12\n\tcmp.b\t#5, r12\n\tjeq\t.L1\n\tclr\tr12\n.L1:\n"
     "\tmov\t#-1, r13\n\tmov.b\t#0, r13\n\tmov\t#-1, r14\n\tmov.b\t#7, r14\n\tcmp.b\t#7, r14\n"
     "\tmov\t#0, r14",
     {{12, 5}, {13, 0}, {14, 0}},
     {},
     {},
     ""},
    {"a high byte known to be zero is left so, and only where it is",
     "\tmov\t#4660, r10\n\tmov\t#5, r13\n\tmov.b\tr10, r13\n"
     "\tmov\t#255, r14\n\tmov.b\t@r14+, r15\n\tmov.b\t#7, r14\n"
     "\tmov\t#4660, r12\n\tclr\tr11\n\ttst\tr11\n\tjeq\t.L1\n\tclr\tr12\n.L1:\n"
     "\tmov.b\t#5, r12\n\tmov.b\t#9, r11\n\tadd.b\t#-10, r11",
     {{13, 0x34}, {14, 7}, {12, 5}, {11, 0xFF}},
     {},
     {},
     ""},
    {"a high byte read behind one-operand forms on other registers is cleared",
     "\tmov\t#-1, r11\n\tmov.b\t#5, r11\n\tmov\t#-1, r10\n\tmov.b\t#6, r10\n"
     "\tmov\t#4660, r13\n\tswpb\tr13\n\trra\tr13\n\tsxt\tr14\n\tpush\tr13\n\tpop\tr15\n"
     "\tmov\tr11, r12\n\tmov\tr10, r9",
     {{12, 5}, {9, 6}, {13, 0x1A09}, {15, 0x1A09}},
     {},
     {},
     ""},
    {"a callee that takes a byte of its argument, and a sign extension nothing reads",
     "\tmov\t#4660, r12\n\tmov.b\t#200, r12\n\tcall\t#low_byte_twice\n\tmov\t#-1, r13\n"
     "\tmov.b\t#-128, r13\n\tsxt\tr13\n\tmov.b\tr13, r14\n\tclr\tr13",
     {{12, 0x90}, {13, 0}, {14, 0x80}},
     {},
     {},
     low_byte_twice},
    {"byte operations with constants on registers without a byte form",
     "\tmov\t#4863, r10\n\txor.b\t#1, r10\n\tmov\tr10, r12\n\tmov\t#4863, r9\n"
     "\tadd.b\t#1, r9\n\tmov\tr9, r13\n\tmov\t#-1, r8\n\tand.b\t#15, r8\n\tmov\t#4660, r10\n"
     "\tsub.b\t#100, r10\n\tmov\tr10, r14\n\tmov\t#4660, r9\n\tbis.b\t#128, r9\n"
     "\tmov\t#4660, r10\n\tmov.b\t#200, r10\n\tbic.b\t#8, r10\n\tmov\t#4863, r4\n"
     "\txor.b\t#-2, r4\n\tmov.b\tr4, r15\n\tclr\tr4",
     {{12, 0xFE}, {13, 0}, {8, 0x0F}, {14, 0xD0}, {9, 0xB4}, {10, 0xC0}, {15, 1}, {4, 0}},
     {},
     {},
     ""},
    {"bytes of registers without a byte form as sources, AX kept",
     "\tmov\t#22136, r12\n\tsub\t#2, r1\n\tmov\t#4660, r10\n\tmov\t#-1, 0(r1)\n"
     "\tmov.b\tr10, 1(r1)\n\tmov\t0(r1), r13\n\tadd\t#2, r1\n\tmov\t#4865, r9\n"
     "\tadd.b\tr10, r9\n\tmov\t#16385, r10\n\tmov.b\tr10, 1(r10)",
     {{12, 0x5678}, {13, 0x34FF}, {9, 0x35}, {10, 0x4001}},
     {},
     {{0x4002, {0x01}}},
     ""},
    {"a status word copied after a compare with 0, its Z shifted out past a jump",
     "\tmov\t#0, r12\n\ttst\tr12\n\tmov\tr2, r13\n\tjeq\t.L1\n\tclr\tr14\n.L1:\n"
     "\tmov\tr13, r14\n\trra\tr14\n\tmov\t#1, r15\n\tbic\tr14, r15\n\tclr\tr13",
     {{15, 0}, {13, 0}},
     {},
     {},
     ""},
    {"a status word copied after a compare with 0, its Z shifted out behind a jump table",
     "\tclr\tr12\n\ttst\tr12\n\tmov\tr2, r13\n\tmov\t#2, r14\n\tbr\t.LT(r14)\n.L4:\n"
     "\trra\tr13\n\tjmp\t.L6\n.L5:\n\trra\tr13\n\trra\tr13\n.L6:",
     {{13, 0}},
     {},
     {},
     "\t.section\t.rodata,\"a\",@progbits\n.LT:\n\t.short\t.L4\n\t.short\t.L5\n"},
    {"a byte moved from a register without a byte form over a high byte known to be zero",
     "\tmov\t#4660, r10\n\tmov\t#5, r14\n\tmov.b\tr10, r14\n\tand.b\t#7, r14\n"
     "\tmov\tr14, r13\n\tmov\tr10, r12\n\tmov\tr10, r11",
     {{13, 4}, {12, 0x1234}},
     {},
     {},
     ""},
    {"a byte moved into a register without a byte form, its high byte unread",
     "\tmov\t#4660, r12\n\tmov.b\tr12, r10\n\tmov.b\tr10, r13\n\tclr\tr10",
     {{13, 0x34}, {10, 0}},
     {},
     {},
     ""},
    {"a register cleared between a compare and its jump, and before a jump",
     "\tmov\t#-1, r14\n\tmov\t#5, r12\n\tcmp\t#5, r12\n\tmov\t#-1, r13\n\tclr\tr13\n"
     "\tjeq\t.L1\n\tclr\tr14\n.L1:\n\tmov\t#-1, r15\n\tclr\tr15\n\tjmp\t.L2\n"
     "\tmov\t#1, r15\n.L2:",
     {{13, 0}, {14, 0xFFFF}, {15, 0}},
     {},
     {},
     ""},
    {"stack addresses",
     "\tsub\t#4, r1\n\tmov\tr1, r12\n\tadd\t#2, r12\n\tmov\t#7, 0(r12)\n\tmov\t2(r1), r13\n"
     "\tmov\tr1, r14\n\tadd\t#-2, r14\n\tsub\tr1, r14\n\tadd\t#4, r1",
     {{13, 7}, {14, 0xFFFE}},
     {},
     {},
     ""},
    {"BX loaded again with a register written since, or at a label",
     "\tmov\t#16384, r12\n\tmov\t#4660, 0(r12)\n\tmov\t#22136, 2(r12)\n\tmov\t0(r12), r13\n"
     "\tincd\tr12\n\tmov\t0(r12), r14\n\ttst\tr13\n\tjne\t.L1\n\tdecd\tr12\n.L1:\n"
     "\tmov\t-2(r12), r15\n\tmov.b\t0(r12), r10\n\tadd.b\t#1, r10\n\tmov\tr2, r9",
     {{13, 0x1234}, {14, 0x5678}, {15, 0x1234}, {10, 0x79}},
     {{9, 0}},
     {},
     ""},
    {"a label reached with BX holding something else",
     "\tsub\t#2, r1\n\tmov\t#5, 0(r1)\n\tmov\t#16384, r12\n\tmov\t#7, 0(r12)\n\tclr\tr13\n"
     "\ttst\tr13\n\tjeq\t.L1\n\tmov\t#9, 0(r1)\n.L1:\n\tmov\t0(r1), r14\n\tadd\t#2, r1",
     {{14, 5}},
     {},
     {},
     ""},
    {"bic into a register without a byte form, and into memory addressed through BX",
     "\tmov\t#16384, r12\n\tmov\t#6, 0(r12)\n\tmov.b\t#7, r10\n\tbic.b\t0(r12), r10\n"
     "\tmov\t#16400, r13\n\tmov\t#-1, 0(r13)\n\tbic\t0(r12), 0(r13)",
     {{10, 1}},
     {},
     {{0x4010, {0xF9, 0xFF}}},
     ""},
    {"the status word stored to a stack slot",
     "\tsub\t#2, r1\n\tmov\t#5, r12\n\tcmp\t#5, r12\n\tmov\tr2, 0(r1)\n\tmov\t0(r1), r13\n"
     "\tadd\t#2, r1",
     {},
     {{13, 0x3}},
     {},
     ""},
    {"the status word as the source of bic and bis",
     "\tmov\t#5, r12\n\tmov\t#1, r13\n\tmov\t#1, r14\n\tclr\tr15\n\tmov\t#16400, r11\n"
     "\tmov\t#-1, 0(r11)\n\tcmp\t#6, r12\n\tbic\tr2, r13\n\tcmp\t#4, r12\n\tbic\tr2, r14\n"
     "\tcmp\t#5, r12\n\tbis\tr2, r15\n\tcmp\t#5, r12\n\tbic\tr2, 0(r11)",
     {{13, 1}, {14, 0}},
     {{15, 0x3}},
     {{0x4010, {0xFC, 0xFF}}},
     ""},
    {"the carry cleared, and the carry after and and bit",
     "\tmov\t#-2, r12\n\tclrc\n\trrc\tr12\n\tmov\t#4, r13\n\tclr\tr14\n\tbit\t#4, r13\n"
     "\tmov\tr2, r15\n\tand\t#1, r15\n\tbit\t#2, r13\n\tjhs\t.L1\n\tbis\t#1, r14\n.L1:\n"
     "\tand\t#4, r13\n\tjlo\t.L2\n\tbis\t#2, r14\n.L2:",
     {{12, 0x7FFF}, {15, 1}, {14, 3}},
     {},
     {},
     ""},
    {"branches to a label, to a register's value and through a table",
     "\tclr\tr13\n\tmov\t#.L2, r12\n\tbr\tr12\n\tmov\t#1, r13\n.L2:\n\tbr\t#.L3\n\tmov\t#2, r13\n"
     ".L3:\n\tmov\t#2, r14\n\tbr\t.LT(r14)\n.L4:\n\tmov\t#4, r15\n\tjmp\t.L6\n.L5:\n"
     "\tmov\t#5, r15\n.L6:",
     {{13, 0}, {15, 5}},
     {},
     {},
     "\t.section\t.rodata,\"a\",@progbits\n.LT:\n\t.short\t.L4\n\t.short\t.L5\n"},
    {"filled data and string escapes",
     "\tmov\t#.LD, r11\n\tmov.b\t2(r11), r12\n\tmov.b\t3(r11), r13\n\tmov.b\t4(r11), r14",
     {{12, 7}, {13, 12}, {14, 8}},
     {},
     {},
     "\t.data\n.LD:\n\t.zero\t3,7\n\t.ascii\t\"\\f\\b\"\n"},
    {"registers of a function that calls nothing, held in the caller's SI, DI and BP",
     "\tmov\t#7, r10\n\tmov\t#9, r9\n\tmov\t#3, r8\n\tclr\tr15\n\tcall\t#leaf\n"
     "\tmov\tr12, r4\n\tmov\tr15, r5\n\tmov\t#5, r15\n\tcall\t#leaf",
     {{4, 0}, {5, 0}, {12, 40}, {13, 20}, {15, 60}, {11, 16384}, {10, 7}, {9, 9}, {8, 3}},
     {},
     {},
     leaf},
    {"calls and the stack",
     "\tmov\t#21, r12\n\tmov\t#twice, r11\n\tcall\tr11\n\tmov\tr12, r13\n\tpush\tr13\n"
     "\tpop\tr10\n\tcall\t#twice\n\tpush\t#7\n\tpop\tr14",
     {{12, 84}, {13, 42}, {10, 42}, {14, 7}},
     {},
     {},
     twice},
};

TEST(Translator, LoweringsDoWhatTheMsp430InstructionsMean) {
    for (const LoweringCase& test : lowering_cases) {
        CaseRun run = run_case(test.body, test.after);
        ASSERT_EQ(run.fault, "") << test.name;
        for (const auto& [reg, value] : test.registers)
            EXPECT_EQ(run.registers[static_cast<size_t>(reg)], value) << test.name << ": r" << reg;
        for (const auto& [reg, bits] : test.status)
            EXPECT_EQ(run.registers[static_cast<size_t>(reg)] & status_bits, bits)
                << test.name << ": status in r" << reg;
        for (const auto& [address, bytes] : test.memory)
            EXPECT_EQ(std::vector<uint8_t>(run.memory.begin() + address,
                                           run.memory.begin() + address + bytes.size()),
                      bytes)
                << test.name << ": memory at " << address;
    }
}

// The status bits after compare, subtract and add, against their meaning on
// the MSP430, for words and bytes: C, Z, N and V in bits 0, 1, 2 and 8.
uint16_t msp430_status(bool subtract, bool byte, unsigned dst, unsigned src) {
    unsigned mask = byte ? 0xFF : 0xFFFF;
    unsigned sign = byte ? 0x80 : 0x8000;
    dst &= mask;
    src &= mask;
    unsigned operand = subtract ? (~src & mask) : src;
    unsigned sum = dst + operand + (subtract ? 1 : 0);
    unsigned result = sum & mask;
    bool carry = sum > mask;
    bool overflow = ((dst ^ result) & (operand ^ result) & sign) != 0;
    return static_cast<uint16_t>(carry | (result == 0) << 1 | ((result & sign) != 0) << 2 |
                                 overflow << 8);
}

TEST(Translator, StatusBitsFollowTheMsp430) {
    const std::pair<int, int> operands[] = {
        {5, 7}, {7, 5}, {5, 5}, {0, 1}, {-32768, 1}, {32767, -1}, {-1, 1}, {200, 100}, {127, -1},
    };
    for (const char* opcode : {"cmp", "sub", "add"})
        for (bool byte : {false, true})
            for (const auto& [dst, src] : operands) {
                std::string suffix = byte ? ".b" : "";
                std::string body = "\tmov\t#" + std::to_string(dst) + ", r12\n\t" + opcode +
                                   suffix + "\t#" + std::to_string(src) + ", r12\n\tmov\tr2, r13";
                CaseRun run = run_case(body);
                ASSERT_EQ(run.fault, "") << body;
                EXPECT_EQ(run.registers[13] & status_bits,
                          msp430_status(std::string(opcode) != "add", byte,
                                        static_cast<unsigned>(dst), static_cast<unsigned>(src)))
                    << body;
            }
}

// The runtime's entries are what runtime.asm assembles on request; its
// other labels, which every program has, are not for the program to call.
TEST(Translator, RuntimeEntriesAreWhatTheRuntimeAssemblesOnRequest) {
    const std::pair<const char*, bool> names[] = {
        {"memcpy", true},         {"__mspabi_mpyi", true},
        {"__ashldi3", true},      {"console_write_char", true},
        {"console_flush", false}, {"start", false},
        {"strcmp", false},
    };
    for (const auto& [name, entry] : names)
        EXPECT_EQ(msp430::is_runtime_entry(name), entry) << name;
}

// Of the entries' arguments, the bytes that runtime.asm's comments say they
// take, by register bit: AL is r12's, CL r14's.
TEST(Translator, RuntimeEntriesTakeTheBytesTheirCommentsName) {
    const std::pair<const char*, uint16_t> names[] = {
        {"console_write_char", 1u << 12},
        {"far_poke", 1u << 14},
        {"console_print_bounded", 0},
        {"memcpy", 0},
    };
    for (const auto& [name, bytes] : names)
        EXPECT_EQ(msp430::runtime_byte_arguments(name), bytes) << name;
}

TEST(Translator, RefusesWhatNoRuleCoversNamingTheLine) {
    struct Refusal {
        const char* input;
        int line;
        const char* message;
        const char* text;
    };
    const Refusal cases[] = {
        {"\tmov\tr12, r13\n\tdadd\tr12, r13\n", 2, "unknown instruction", "\tdadd\tr12, r13"},
        {"\tmov\t#1, #2\n", 1, "unknown operand form", "\tmov\t#1, #2"},
        {"\tmov\t4(r12, r13\n", 1, "unknown operand form", "\tmov\t4(r12, r13"},
        {"\tmov.l\tr12, r13\n", 1, "unknown instruction", "\tmov.l\tr12, r13"},
        {"\t.weak\tfoo\n", 1, "unknown directive", "\t.weak\tfoo"},
        {"\t.section\t.init_array,\"aw\"\n", 1, "unknown section",
         "\t.section\t.init_array,\"aw\""},
        {"\tcall\t#memset\n\tjeq\t.L1\n", 2, "the flags it reads are not known here", "\tjeq\t.L1"},
        {"\txor\t#1, r12\n\tjhs\t.L1\n", 2, "the flags it reads are not known here", "\tjhs\t.L1"},
        {"\txor\tr12, r13\n\tmov\tr2, r14\n", 2, "the flags it reads are not known here",
         "\tmov\tr2, r14"},
        {"\tmov\tr0, r12\n", 1, "unknown use of a special register", "\tmov\tr0, r12"},
        {"\tmov\t#1, r15\n\tcall\t#__mspabi_mpyll\n", 2, "a call whose operands are in r8 to r11",
         "\tcall\t#__mspabi_mpyll"},
        // Neither the program nor the runtime has strcmp, which nasm would
        // find only as an undefined name.
        {"\tmov\t#1, r14\n\tcall\t#strcmp\n", 2,
         "a call to a name that neither the program nor the runtime defines", "\tcall\t#strcmp"},
        {"\tmov\t#strcmp+2, r15\n", 1, "a name that neither the program nor the runtime defines",
         "\tmov\t#strcmp+2, r15"},
        {"\t.data\n\t.short\tmemcpy\n\t.short\thandler\n", 3,
         "a name that neither the program nor the runtime defines", "\t.short\thandler"},
        {"\tpop\t2(r1)\n", 1, "unknown operand form", "\tpop\t2(r1)"},
        // Stepping r12 (AX) past what it read sets the flags.
        {"\tcmp\t#1, r13\n\tmov\t@r12+, r14\n\tjeq\t.L1\n", 3,
         "the flags it reads are not known here", "\tjeq\t.L1"},
        {"\tmov\tr2, 0(r12)\n", 1, "the flags it reads are not known here", "\tmov\tr2, 0(r12)"},
        // llc read C here as not Z, which an and would have left.
        {"\tmov.b\tr12, r12\n\ttst\tr12\n\tmov\tr2, r11\n\tand\t#1, r11\n", 3,
         "the flags it reads are not known here", "\tmov\tr2, r11"},
        // The same, the copy masked later, through a copy and past a jump.
        {"\ttst.b\tr14\n\tmov\tr2, r15\n\tclr\tr13\n\tand\t#1, r15\n", 4,
         "the carry a compare with 0 leaves is read here", "\tand\t#1, r15"},
        {"\ttst\tr14\n\tmov\tr2, r15\n\tjeq\t.L1\n\tclr\tr13\n.L1:\n\tmov\tr15, r11\n"
         "\tpush\tr11\n",
         7, "the carry a compare with 0 leaves is read here", "\tpush\tr11"},
        {"\ttst\tr14\n\tmov\tr2, r15\n\tmov\tr15, 0(r1)\n", 3,
         "the carry a compare with 0 leaves is read here", "\tmov\tr15, 0(r1)"},
        {"\ttst\tr14\n\tmov\t#1, r15\n\tand\tr2, r15\n", 3,
         "the carry a compare with 0 leaves is read here", "\tand\tr2, r15"},
        // Through a jump table, into each of its entries.
        {"\ttst\tr12\n\tmov\tr2, r13\n\tbr\t.LT(r14)\n.L4:\n\trra\tr13\n.L5:\n\tand\t#1, r13\n"
         "\t.section\t.rodata,\"a\",@progbits\n.LT:\n\t.short\t.L4\n\t.short\t.L5\n",
         7, "the carry a compare with 0 leaves is read here", "\tand\t#1, r13"},
        // Back along a loop: the copy made at its end reaches its start.
        {".L1:\n\tand\t#1, r15\n\ttst\tr14\n\tmov\tr2, r15\n\tjmp\t.L1\n", 2,
         "the carry a compare with 0 leaves is read here", "\tand\t#1, r15"},
    };
    for (const Refusal& refusal : cases) {
        bool refused = false;
        try {
            msp430::lower(msp430::parse(refusal.input));
        } catch (const msp430::TranslationError& error) {
            refused = true;
            EXPECT_EQ(error.line, refusal.line) << refusal.input;
            EXPECT_EQ(error.message, refusal.message) << refusal.input;
            EXPECT_EQ(error.text, refusal.text) << refusal.input;
        }
        EXPECT_TRUE(refused) << refusal.input;
    }
}
} // namespace
