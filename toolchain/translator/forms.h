// The MSP430 instructions the translator knows: one row per form, carrying
// every fact about it (its operands, what it does to its destination and to
// the flags, where control goes after it) and the handler that lowers it.
// Everything else asks the rows, so a new instruction is one new row, and a
// handler if none of the existing ones lowers it.
#pragma once

#include "flags.h"
#include "msp430_syntax.h"

#include <string>

namespace msp430 {

class Emitter;
struct Context;
struct Form;

// Lowers one instruction of the row's form. `after` starts as the row's flag
// effect applied to the flags before; a handler whose lines leave other flags
// sets it. False when the row's pattern does not fit this instruction: the
// next row of the same opcode is tried.
using Handler = bool (*)(const Form& form, const Statement& statement, const Instruction& in,
                         Context& c, Emitter& e, Flags& after);

// The operands a form takes.
enum class Shape {
    none,               // ret
    source,             // push src, call src
    destination,        // rra dst
    source_destination, // add src, dst
    target,             // jeq label
};

// What a form does with its destination.
enum class Access { none, read, write, modify };

// Where control goes after the instruction.
enum class Flow { next, branch, jump, call, ret };

// A shorter x86 form for an immediate source, where the flags it leaves
// otherwise are not read.
enum class Shortcut {
    none,
    test_zero,  // cmp #0, r: test r, r
    clear,      // mov #0, r: xor r, r
    count_up,   // add #1 or #2 (or -1, -2), r: inc or dec
    count_down, // sub #1 or #2, r: dec
};

struct Form {
    const char* opcode;
    Shape shape;
    bool bytes;         // a .b form exists
    Access destination; // what it does with its destination
    bool sets_flags;    // the MSP430 form sets all four flags
    unsigned reads;     // the MSP430 flags it reads (a FlagSet)
    Effect effect;      // what its x86 form leaves in the flags
    CarryIn carry_in;   // how the x86 carry must stand before its x86 form
    Flow flow;
    Shortcut shortcut;
    Handler handler;
    const char* x86;          // its x86 mnemonic; a conditional jump's with carry as x86's
    const char* x86_inverted; // a conditional jump's after a subtract or compare
};

// The rows of one opcode, in the order they are tried. They agree on every
// column but the handler and the shortcut, which only the row that takes the
// instruction reads.
struct Rows {
    const Form* first;
    const Form* last; // one past
    const Form* begin() const { return first; }
    const Form* end() const { return last; }
    bool empty() const { return first == last; }
};
Rows rows_of(const std::string& opcode);

// The first row of an opcode; nullptr when no row has it.
const Form* find_form(const std::string& opcode);

// The emulated instructions (clr, inc, tst, rla, ...): each stands for a
// core instruction on its one operand.
bool is_emulated(const std::string& opcode);
// An emulated instruction with one operand as the core instruction it
// stands for; any other as it is.
Instruction as_core(Instruction in);

// The form of an instruction as written, emulated or not: nullptr when no
// row has its opcode, width and number of operands.
const Form* form_of(const Instruction& in);

size_t operand_count(Shape shape);
bool writes_destination(const Form& form);
bool reads_destination(const Form& form);
bool is_jump(const Form& form);

} // namespace msp430
