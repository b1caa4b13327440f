// The handlers that lower one instruction, named by the rows of the form
// table and of the idioms' table, and the parts they share; they live in the
// lower_*.cpp files, by kind of instruction. A handler sees its instruction,
// the facts the facts pass found, the register map and the flags as they
// stand, and writes through the emitter.
#pragma once

#include "emitter.h"
#include "facts.h"
#include "flags.h"
#include "forms.h"
#include "register_map.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace msp430 {

// What a handler reads and keeps besides its instruction.
struct Context {
    const Facts& facts;
    size_t at; // the statement's index, for the facts
    const RegisterMap& map;
    const Flags& flags;                   // as the instruction starts
    bool high_byte_needed;                // a byte written to the destination clears its high byte
    bool high_byte_zero;                  // the destination's high byte is zero and stays so
    std::set<int>& slots;                 // the registers whose words of memory the code uses
    int& labels;                          // the local labels made so far
    const std::set<std::string>& defined; // the names the program defines
};

// ---- Handlers of the idioms' table: the `length` statements of a match ----

// mov r1, rX then add #n, rX, whose flags nothing reads: the address of a
// stack slot, one LEA. Declines where rX lives in its slot.
bool stack_slot_address(const Statement* sequence, size_t length, Context& c, Emitter& e);
// mov r2, rX, then rra rX k times and and #1, rX: rX is bit k of the status
// word, C, Z or N. The x86 flags then are not the MSP430's, which sets them
// from the and.
bool status_bit(const Statement* sequence, size_t length, Context& c, Emitter& e);

// ---- Handlers, named by the rows of the form table ----

// Two-operand instructions: op src, dst becomes op dst, src.
bool two_operand(const Form& form, const Statement& statement, const Instruction& in, Context& c,
                 Emitter& e, Flags& after);
// bic: dst &= ~src, the source inverted by nasm or in BX.
bool clear_bits(const Form& form, const Statement& statement, const Instruction& in, Context& c,
                Emitter& e, Flags& after);
// mov r2, dst: the status word. Declines other moves.
bool read_status(const Form& form, const Statement& statement, const Instruction& in, Context& c,
                 Emitter& e, Flags& after);
// and, bis or bic with the status word as the source (bic r2, dst: dst &=
// ~SR). Declines other sources.
bool status_source(const Form& form, const Statement& statement, const Instruction& in, Context& c,
                   Emitter& e, Flags& after);
// clrc: C cleared, the other flags kept.
bool clear_carry(const Form& form, const Statement& statement, const Instruction& in, Context& c,
                 Emitter& e, Flags& after);
// rra, rrc: a one-operand x86 form on the destination.
bool shift(const Form& form, const Statement& statement, const Instruction& in, Context& c,
           Emitter& e, Flags& after);
bool swap_bytes(const Form& form, const Statement& statement, const Instruction& in, Context& c,
                Emitter& e, Flags& after);
// SXT sets the flags from the result; CBW sets none, so none are known.
bool sign_extend(const Form& form, const Statement& statement, const Instruction& in, Context& c,
                 Emitter& e, Flags& after);
// The 8086 pushes SP as it is after the decrement, later CPUs as before:
// push r1 is refused, so is a pop into an SP-relative place, whose address
// the MSP430 forms after the increment.
bool push(const Form& form, const Statement& statement, const Instruction& in, Context& c,
          Emitter& e, Flags& after);
bool pop(const Form& form, const Statement& statement, const Instruction& in, Context& c,
         Emitter& e, Flags& after);
bool call(const Form& form, const Statement& statement, const Instruction& in, Context& c,
          Emitter& e, Flags& after);
bool ret(const Form& form, const Statement& statement, const Instruction& in, Context& c,
         Emitter& e, Flags& after);
bool jump(const Form& form, const Statement& statement, const Instruction& in, Context& c,
          Emitter& e, Flags& after);
bool branch(const Form& form, const Statement& statement, const Instruction& in, Context& c,
            Emitter& e, Flags& after);

// ---- Parts of the handlers ----

// The x86 register that holds an MSP430 register; none where it lives in
// its slot, which the code then uses.
std::optional<x86::Reg> reg_of(int reg, const Statement& statement, Context& c);

Place place(const Operand& operand, const Statement& statement, Context& c);

// The destination of a one-operand form: a register or memory, not
// autoincremented.
Place destination(const Statement& statement, const Operand& operand, Context& c);

// The text of a register or immediate operand at a width.
std::string direct_text(const Place& p, Width width);

// After a byte write to a register, the MSP430 clears its high byte; not
// done where nothing reads it before all of the register is written, nor
// where it is known to be zero already and the write leaves it alone.
void clear_high_byte(const Place& d, const Context& c, Emitter& e);

// The registers the map holds in place of their slots, exchanged with them
// at the entry and at each return.
std::vector<x86::Op> slot_exchanges(const RegisterMap& map, std::set<int>& slots);

// What instructions after this one read of the flags.
inline bool carry_read_later(const Context& c) {
    return c.facts.carry_read_later[c.at];
}
inline bool any_flag_read_later(const Context& c) {
    return c.facts.flag_read_later[c.at];
}

// A two-operand operation on placed operands.
void operate(const Form& form, const Statement& statement, Width width, Place s, const Place& d,
             Context& c, Emitter& e, Flags& after);

// The source's word in BX (for bic).
Place load_into_bx(const Place& s, Width width, Emitter& e);

// A source value in a register of its own, for an operation on d: BX,
// unless the operation needs BX for d (an address in BX, or a byte of a
// register without byte form), then a spare register, held on the stack for
// the instruction and named in spare.
bool needs_holder_besides_bx(const Place& d, Width width);
Place hold_spare(const Place& s, const Place& d, Width width, const Statement& statement,
                 Emitter& e, std::optional<x86::Reg>& spare);

// The status word in BX: C in bit 0, Z in 1, N in 2, V in 8, built by LEA,
// which leaves the flags as they are.
void status_word_in_bx(const Statement& statement, Context& c, Emitter& e);

// The row's shorter x86 form for an immediate source, where it applies.
bool shortcut(const Form& form, const std::string& value, const Place& d, Width width,
              const Context& c, Emitter& e, Flags& after);

} // namespace msp430
