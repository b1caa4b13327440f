/*
 * Keeps the facts of each known instruction in one table and answers lookups from it. An
 * instruction as written passes through as_core, which turns an emulated one into its core
 * instruction, and form_of then checks the result against the row's width and operand count.
 * rows_of gives the whole run of rows for an opcode, to be tried in turn, and find_form its first.
 * Both tables are constant, so lookups need no order and the row pointers stay valid.
 */
#include "forms.h"

#include "handlers.h"

#include <iterator>

namespace msp430 {

namespace {

using A = Access;
using E = Effect;
using F = Flow;
using K = CarryIn;
using S = Shape;
using X = Shortcut;
constexpr S two = S::source_destination;
// Short names for the reads column. They combine with |: jge and jl read n | v, which is 4 | 8 =
// 12, because they compare N with V.
constexpr unsigned c = flag_c, z = flag_z, n = flag_n, v = flag_v, none = no_flags;

// clang-format off
// The rows of one opcode are tried in order; all but the last decline what
// their pattern does not fit.
constexpr Form forms[] = {
//   opcode  shape           .b     dst        sets   reads  x86 flags    carry in     flow     shortcut        handler            x86     after a subtract
    {"mov",  two,            true,  A::write,  false, none,  E::keep,     K::none,     F::next, X::none,        &read_status,      "mov",  nullptr},
    {"mov",  two,            true,  A::write,  false, none,  E::keep,     K::none,     F::next, X::clear,       &two_operand,      "mov",  nullptr},
    {"add",  two,            true,  A::modify, true,  none,  E::add,      K::none,     F::next, X::count_up,    &two_operand,      "add",  nullptr},
    {"addc", two,            true,  A::modify, true,  c,     E::add,      K::same,     F::next, X::none,        &two_operand,      "adc",  nullptr},
    {"sub",  two,            true,  A::modify, true,  none,  E::subtract, K::none,     F::next, X::count_down,  &two_operand,      "sub",  nullptr},
    {"subc", two,            true,  A::modify, true,  c,     E::subtract, K::inverted, F::next, X::none,        &two_operand,      "sbb",  nullptr},
    {"cmp",  two,            true,  A::read,   true,  none,  E::subtract, K::none,     F::next, X::test_zero,   &two_operand,      "cmp",  nullptr},
    {"and",  two,            true,  A::modify, true,  none,  E::logic,    K::none,     F::next, X::none,        &status_source,    "and",  nullptr},
    {"and",  two,            true,  A::modify, true,  none,  E::logic,    K::none,     F::next, X::none,        &two_operand,      "and",  nullptr},
    {"bit",  two,            true,  A::read,   true,  none,  E::logic,    K::none,     F::next, X::none,        &two_operand,      "test", nullptr},
    {"xor",  two,            true,  A::modify, true,  none,  E::exclusive,K::none,     F::next, X::none,        &two_operand,      "xor",  nullptr},
    {"bis",  two,            true,  A::modify, false, none,  E::clobber,  K::none,     F::next, X::none,        &status_source,    "or",   nullptr},
    {"bis",  two,            true,  A::modify, false, none,  E::clobber,  K::none,     F::next, X::none,        &two_operand,      "or",   nullptr},
    {"bic",  two,            true,  A::modify, false, none,  E::clobber,  K::none,     F::next, X::none,        &status_source,    "and",  nullptr},
    {"bic",  two,            true,  A::modify, false, none,  E::clobber,  K::none,     F::next, X::none,        &clear_bits,       "and",  nullptr},
    // clrc is bic #1, r2: only C changes, to 0, which CLC makes x86's too.
    {"clrc", S::none,        false, A::none,   false, none,  E::keep,     K::none,     F::next, X::none,        &clear_carry,      "clc",  nullptr},
    // V is 0 after both forms of rra.
    {"rra",  S::destination, true,  A::modify, true,  none,  E::add,      K::none,     F::next, X::none,        &shift,            "sar",  nullptr},
    {"rrc",  S::destination, true,  A::modify, true,  c,     E::rotate,   K::same,     F::next, X::none,        &shift,            "rcr",  nullptr},
    {"swpb", S::destination, false, A::modify, false, none,  E::keep,     K::none,     F::next, X::none,        &swap_bytes,       nullptr, nullptr},
    // sxt reads only the low byte of its destination.
    {"sxt",  S::destination, false, A::write,  true,  none,  E::clobber,  K::none,     F::next, X::none,        &sign_extend,      nullptr, nullptr},
    {"push", S::source,      false, A::none,   false, none,  E::keep,     K::none,     F::next, X::none,        &push,             nullptr, nullptr},
    {"pop",  S::destination, false, A::write,  false, none,  E::keep,     K::none,     F::next, X::none,        &pop,              nullptr, nullptr},
    {"call", S::source,      false, A::none,   false, none,  E::clobber,  K::none,     F::call, X::none,        &call,             nullptr, nullptr},
    {"ret",  S::none,        false, A::none,   false, none,  E::clobber,  K::none,     F::ret,  X::none,        &ret,              nullptr, nullptr},
    {"jmp",  S::target,      false, A::none,   false, none,  E::keep,     K::none,     F::jump, X::none,        &jump,             "jmp",  "jmp"},
    // br src is mov src, pc: a jump to a label, a register's value or a word
    // of memory (a jump table's entry).
    {"br",   S::source,      false, A::none,   false, none,  E::keep,     K::none,     F::jump, X::none,        &branch,           "jmp",  nullptr},
    {"jeq",  S::target,      false, A::none,   false, z,     E::keep,     K::none,     F::branch, X::none,      &jump,             "je",   "je"},
    {"jz",   S::target,      false, A::none,   false, z,     E::keep,     K::none,     F::branch, X::none,      &jump,             "je",   "je"},
    {"jne",  S::target,      false, A::none,   false, z,     E::keep,     K::none,     F::branch, X::none,      &jump,             "jne",  "jne"},
    {"jnz",  S::target,      false, A::none,   false, z,     E::keep,     K::none,     F::branch, X::none,      &jump,             "jne",  "jne"},
    {"jhs",  S::target,      false, A::none,   false, c,     E::keep,     K::none,     F::branch, X::none,      &jump,             "jc",   "jnc"},
    {"jc",   S::target,      false, A::none,   false, c,     E::keep,     K::none,     F::branch, X::none,      &jump,             "jc",   "jnc"},
    {"jlo",  S::target,      false, A::none,   false, c,     E::keep,     K::none,     F::branch, X::none,      &jump,             "jnc",  "jc"},
    {"jnc",  S::target,      false, A::none,   false, c,     E::keep,     K::none,     F::branch, X::none,      &jump,             "jnc",  "jc"},
    {"jn",   S::target,      false, A::none,   false, n,     E::keep,     K::none,     F::branch, X::none,      &jump,             "js",   "js"},
    {"jge",  S::target,      false, A::none,   false, n | v, E::keep,     K::none,     F::branch, X::none,      &jump,             "jge",  "jge"},
    {"jl",   S::target,      false, A::none,   false, n | v, E::keep,     K::none,     F::branch, X::none,      &jump,             "jl",   "jl"},
};

// Emulated instructions: the core instruction each stands for, its source
// given ("#n"), or the destination itself ("dst").
struct Emulated {
    const char* opcode;
    // Must be an opcode of the form table, or form_of finds no row for the emulated instruction.
    const char* core;
    // An immediate with its #, or the text dst, which as_core tests for.
    const char* source;
};
// rla and rlc add the destination to itself, which shifts it left: 4001h + 4001h = 8002h. With
// addc the old carry lands in bit 0, giving 8003h when C was set.
constexpr Emulated emulated[] = {
    {"clr", "mov", "#0"},  {"inc", "add", "#1"},  {"incd", "add", "#2"},  {"dec", "sub", "#1"},
    {"decd", "sub", "#2"}, {"tst", "cmp", "#0"},  {"inv", "xor", "#-1"},  {"adc", "addc", "#0"},
    {"sbc", "subc", "#0"}, {"rla", "add", "dst"}, {"rlc", "addc", "dst"},
};
// clang-format on

const Emulated* find_emulated(const std::string& opcode) {
    for (const Emulated& row : emulated)
        if (opcode == row.opcode)
            return &row;
    return nullptr;
}

} // namespace

// Finds the first row of the opcode, then runs on while the opcode stays the same. Rows of one
// opcode must therefore stand next to each other: one placed further down would not be reached.
// The range holds two rows for and, one for xor.
Rows rows_of(const std::string& opcode) {
    const Form* first = std::begin(forms);
    while (first != std::end(forms) && opcode != first->opcode)
        ++first;
    // For an unknown opcode first is already the end of the table. The bound is tested before the
    // opcode, so the end is not read and the range comes out empty.
    const Form* last = first;
    while (last != std::end(forms) && opcode == last->opcode)
        ++last;
    return {first, last};
}

const Form* find_form(const std::string& opcode) {
    Rows rows = rows_of(opcode);
    // In an empty range first points one past the table and must not be read.
    return rows.empty() ? nullptr : rows.first;
}

// Goes by the opcode alone, so it is true even for an operand count that as_core leaves
// unconverted.
bool is_emulated(const std::string& opcode) {
    return find_emulated(opcode) != nullptr;
}

// Works on its own copy and keeps the width: clr.b r5 becomes mov.b #0, r5. No core opcode is
// itself in the emulated table, so a second call changes nothing.
Instruction as_core(Instruction in) {
    const Emulated* row = find_emulated(in.opcode);
    if (row == nullptr || in.operands.size() != 1)
        return in;
    // Copied before the insertion below, which moves operand 0 to place 1. The + 1 steps over the
    // #, so the source of inv has the value text -1.
    Operand source = std::string(row->source) == "dst" ? in.operands[0]
                                                       : Operand{Mode::imm, -1, row->source + 1};
    in.opcode = row->core;
    in.operands.insert(in.operands.begin(), source);
    return in;
}

// Operands are counted after the conversion: tst.b r5 is written with one, but as cmp.b #0, r5 it
// has the two its row asks for. swpb.b has a row but no byte form, so it gives nullptr.
const Form* form_of(const Instruction& raw) {
    Instruction in = as_core(raw);
    const Form* form = find_form(in.opcode);
    if (form == nullptr || (in.width == Width::byte && !form->bytes) ||
        in.operands.size() != operand_count(form->shape))
        return nullptr;
    return form;
}

// The shapes with one operand leave the switch and share the return after it.
size_t operand_count(Shape shape) {
    switch (shape) {
    case Shape::none:
        return 0;
    case Shape::source_destination:
        return 2;
    case Shape::source:
    case Shape::destination:
    case Shape::target:
        break;
    }
    return 1;
}

// modify counts as both a write and a read, so add answers true here and in reads_destination; cmp
// and bit only read, and answer false here.
bool writes_destination(const Form& form) {
    return form.destination == Access::write || form.destination == Access::modify;
}

// False for mov and pop, which replace the old value, and for sxt, which is entered as write
// although its low byte is an input.
bool reads_destination(const Form& form) {
    return form.destination == Access::read || form.destination == Access::modify;
}

// True for br too, whose operand may be a register or memory, so a jump by this test need not name
// a label.
bool is_jump(const Form& form) {
    return form.flow == Flow::branch || form.flow == Flow::jump;
}

} // namespace msp430
