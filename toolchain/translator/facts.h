// The facts that the lowering of each statement reads about the code around
// it, computed once over the whole program before anything is emitted: the
// flags later instructions read, the registers whose high byte some path
// reads, and where a status word copied after a compare with 0 goes. The
// last two are dataflow over the labels and jumps.
#pragma once

#include "calls.h"
#include "msp430_syntax.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace msp430 {

// What an instruction does with a status word that cmp #0 (tst) left and
// a register holds: that compare always sets C, in bit 0, which llc takes
// there for an and's C (not Z) and masks out as a result. The copies are
// followed along every path: rra takes Z into bit 0 and that C into the
// carry flag; any other read of one is refused.
enum class ZeroCompareStatus { unused, shifted, read };

struct Facts {
    std::map<std::string, size_t> labels_at; // label: its statement
    Calls calls;
    // The labels that a jump placed after them may reach (a loop's start):
    // what holds on the ways in is not all known when the walk meets them.
    std::set<std::string> jumped_to_from_below;

    // By statement, of the instructions after it. Along the straight line,
    // before the flags are set again or control leaves it: whether one reads
    // C, and whether one reads any flag.
    std::vector<bool> carry_read_later;
    std::vector<bool> flag_read_later;
    // By register bit, those whose high byte some path reads before all of
    // the register is written; calls read r12-r15 and return r12-r15, and
    // anything not understood counts as a read.
    std::vector<uint16_t> high_byte_read_later;

    // By statement, what it does with such a status word.
    std::vector<ZeroCompareStatus> zero_compare_status;
};

Facts analyse(const std::vector<Statement>& statements);

// Where a jump may go: its label, or each entry of the jump table it goes
// through (br TABLE(rN)); none where that is not known.
std::vector<std::string> jump_targets(const Operand& target,
                                      const std::vector<Statement>& statements,
                                      const std::map<std::string, size_t>& labels_at);

} // namespace msp430
