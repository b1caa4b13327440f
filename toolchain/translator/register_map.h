// The registers: which x86 register or word of memory holds each MSP430
// register in a function.
#pragma once

#include "msp430_syntax.h"
#include "x86.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace msp430 {

constexpr int sp = 1, sr = 2;
constexpr int first_saved = 4, last_saved = 10;

std::string slot_name(int reg);

// Where each MSP430 register lives in one function: an x86 register or a word
// of memory (a slot). SI, DI and BP go to the most used of r4 to r10; in a
// function that calls nothing and leaves only by its returns, one left over
// may hold a register that would live in its slot, where that is shorter:
// the two are exchanged at the entry and again at each return, so the
// slot and the x86 register both hold what they would have.
struct RegisterMap {
    std::array<std::optional<x86::Reg>, 16> x86{}; // none: the register lives in its slot
    std::vector<int> exchanged;                    // held in x86 registers swapped with their slots

    static RegisterMap for_function(const std::string& name, const std::vector<Statement>& body);
    bool in_register(int reg) const { return x86[static_cast<size_t>(reg)].has_value(); }
};

} // namespace msp430
