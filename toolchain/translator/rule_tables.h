// The rule tables: which x86 instructions stand for each MSP430 one, and
// what each does to the flags.
#pragma once

#include "flags.h"

#include <cstddef>
#include <set>
#include <string>

namespace msp430 {

// Two-operand instructions: op src, dst becomes op dst, src.
struct BinaryRule {
    const char* opcode;
    const char* x86;
    bool writes; // the destination is written
    bool reads;  // the destination is read
    Effect effect;
    CarryIn carry_in;
};
inline constexpr BinaryRule binary_rules[] = {
    {"mov", "mov", true, false, Effect::keep, CarryIn::none},
    {"add", "add", true, true, Effect::add, CarryIn::none},
    {"addc", "adc", true, true, Effect::add, CarryIn::same},
    {"sub", "sub", true, true, Effect::subtract, CarryIn::none},
    {"subc", "sbb", true, true, Effect::subtract, CarryIn::inverted},
    {"cmp", "cmp", false, true, Effect::subtract, CarryIn::none},
    {"and", "and", true, true, Effect::logic, CarryIn::none},
    {"bit", "test", false, true, Effect::logic, CarryIn::none},
    {"xor", "xor", true, true, Effect::exclusive, CarryIn::none},
    {"bis", "or", true, true, Effect::clobber, CarryIn::none},
    {"bic", "and", true, true, Effect::clobber, CarryIn::none}, // with the source inverted
};

// Emulated instructions: the core instruction each stands for, its source
// given ("#n"), or the destination itself ("dst").
struct AliasRule {
    const char* opcode;
    const char* core;
    const char* source;
};
inline constexpr AliasRule alias_rules[] = {
    {"clr", "mov", "#0"},  {"inc", "add", "#1"},  {"incd", "add", "#2"},  {"dec", "sub", "#1"},
    {"decd", "sub", "#2"}, {"tst", "cmp", "#0"},  {"inv", "xor", "#-1"},  {"adc", "addc", "#0"},
    {"sbc", "subc", "#0"}, {"rla", "add", "dst"}, {"rlc", "addc", "dst"},
};

// One-operand instructions on a destination: %s is the operand.
struct UnaryRule {
    const char* opcode;
    const char* x86;
    bool bytes; // a .b form exists
    Effect effect;
    CarryIn carry_in;
};
inline constexpr UnaryRule unary_rules[] = {
    {"rra", "sar %s, 1", true, Effect::add, CarryIn::none}, // V is 0 in both
    {"rrc", "rcr %s, 1", true, Effect::rotate, CarryIn::same},
};

// Conditional jumps: the x86 jump for each carry sense, and the flags read.
struct JumpRule {
    const char* opcode;
    const char* when_same;     // the x86 jump, carry as x86's (or no carry read)
    const char* when_inverted; // the x86 jump after a subtract or compare
    bool c, z, n, v;
};
inline constexpr JumpRule jump_rules[] = {
    {"jmp", "jmp", "jmp", false, false, false, false},
    {"jeq", "je", "je", false, true, false, false},
    {"jz", "je", "je", false, true, false, false},
    {"jne", "jne", "jne", false, true, false, false},
    {"jnz", "jne", "jne", false, true, false, false},
    {"jhs", "jc", "jnc", true, false, false, false},
    {"jc", "jc", "jnc", true, false, false, false},
    {"jlo", "jnc", "jc", true, false, false, false},
    {"jnc", "jnc", "jc", true, false, false, false},
    {"jn", "js", "js", false, false, true, false},
    {"jge", "jge", "jge", false, false, true, true},
    {"jl", "jl", "jl", false, false, true, true},
};

// Instructions whose MSP430 form sets all four flags.
extern const std::set<std::string> flag_setters;
// Instructions that read the carry.
extern const std::set<std::string> carry_readers;

template <typename Rule, size_t n>
const Rule* find_rule(const Rule (&rules)[n], const std::string& opcode) {
    for (const Rule& rule : rules)
        if (opcode == rule.opcode)
            return &rule;
    return nullptr;
}

} // namespace msp430
