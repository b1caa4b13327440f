// The instruction set of the 80186, the CPU of the HP palmtops: which
// instructions belong to it, and what each costs in clocks by Intel's
// published 80186 timings. The .COM runner stops a program on anything
// outside the set; the bench sums the clocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace cpu_80186 {

// The ModRM operand an instruction form takes.
enum class Operand : uint8_t {
    none,   // no ModRM byte
    any,    // a register or memory
    memory, // memory only: the register form is undefined
};

// What, besides the operand, the clock count depends on.
enum class Timing : uint8_t {
    fixed,
    branch,      // `clocks` when the branch is not taken, `taken` when it is
    string,      // `clocks` alone; under REP, `taken` plus `each` per repetition
    shift_count, // plus `each` per count in the immediate byte
    shift_cl,    // plus `each` per count in CL
    enter,       // by the nesting level, as ENTER's own table gives
};

// One row of the instruction table: a range of opcodes, with one ModRM reg
// field or all of them, and its clock counts.
struct Form {
    static constexpr int8_t any_reg = -1;
    uint8_t first;
    uint8_t last;
    int8_t reg;
    Operand operand;
    Timing timing;
    uint8_t clocks;        // with a register operand or none, or a branch not taken
    uint8_t memory_clocks; // with a memory operand
    uint8_t taken;         // a branch taken; a string instruction's REP start
    uint8_t each;          // per repetition or shift count
};

// Why an instruction is or is not of the 80186 set.
enum class Verdict : uint8_t {
    in_set,
    prefix_386,      // 64h, 65h (FS, GS), 66h, 67h (operand and address size)
    two_byte_opcode, // 0Fh: POP CS on the 8086, undefined on the 80186
    coprocessor,     // ESC D8h-DFh and WAIT: the palmtop has no FPU
    push_sp,         // the 80186 pushes SP as decremented, the emulated CPU as it was
    undefined,       // any other opcode, or ModRM form, that the 80186 lacks
    stray_repeat,    // REP before an instruction other than a string one
    incomplete,      // the bytes end before the instruction does
};

struct Instruction {
    Verdict verdict = Verdict::incomplete;
    uint8_t opcode = 0;         // the opcode, or the prefix that decided the verdict
    uint8_t modrm = 0;          // when the form takes one
    size_t opcode_offset = 0;   // prefix bytes in front of the opcode
    unsigned overrides = 0;     // segment override and LOCK prefixes
    bool repeated = false;      // a REP, REPE or REPNE prefix
    const Form* form = nullptr; // set when the verdict is in_set
};

// Decodes the instruction at the start of `bytes` far enough to judge it.
Instruction decode(const uint8_t* bytes, size_t size);

// Why a decoded instruction falls outside the set, as one phrase.
std::string outside_reason(const Instruction& instruction);

// The clocks of one run of an instruction in the set, from its bytes (as
// decoded) and CX before it ran. `taken`: control went elsewhere than to the
// next instruction. `repetition`: a further round of a repeated string
// instruction, which the emulator reports once per round and once more for
// the final test of CX.
unsigned clocks(const Instruction& instruction, const uint8_t* bytes, uint16_t cx, bool taken,
                bool repetition);

} // namespace cpu_80186
