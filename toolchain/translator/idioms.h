// The sequences that llc writes after reading SP or SR, each lowered as one:
// a small table, matched before the rows of the form table.
#pragma once

#include "msp430_syntax.h"

#include <cstddef>
#include <vector>

namespace msp430 {

class Emitter;
struct Context;

// Lowers the `length` statements of a match as one; false when the lowering
// does not apply after all, and the first statement goes to its rows.
using IdiomHandler = bool (*)(const Statement* sequence, size_t length, Context& c, Emitter& e);

struct Idiom {
    const char* name;
    // The number of statements from `at` that make the sequence, or 0.
    size_t (*match)(const std::vector<Statement>& statements, size_t at);
    IdiomHandler handler;
};

// mov r1, rX then add #n, rX: the address of a stack slot.
size_t match_stack_slot_address(const std::vector<Statement>& statements, size_t at);
// mov r2, rX, then rra rX k times (k < 3) and and #1, rX: rX is bit k of the
// status word, C, Z or N.
size_t match_status_bit(const std::vector<Statement>& statements, size_t at);

// The table, in the order its rows are tried.
const std::vector<Idiom>& idioms();

} // namespace msp430
