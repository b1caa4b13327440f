// The lowerer: the state and steps of one translation, statement by
// statement. Each instruction goes to the handler its row in the form table
// names; the handlers live in the lower_*.cpp files, by kind of instruction.
#pragma once

#include "emitter.h"
#include "facts.h"
#include "flags.h"
#include "forms.h"
#include "msp430_syntax.h"
#include "register_map.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace msp430 {

class Lowerer {
  public:
    explicit Lowerer(const std::vector<Statement>& statements)
        : statements_(statements), facts_(analyse(statements)) {}

    // Two passes: the first finds the labels that every way in reaches with
    // BX holding SP, the second writes the code and uses that.
    std::string run();

    // ---- Handlers of the idioms' table ----

    // mov r1, rX then add #n, rX, whose flags nothing reads: the address of
    // a stack slot, one LEA. Declines where rX lives in its slot.
    bool stack_slot_address(const Statement& statement, size_t length, Emitter& e);
    // mov r2, rX, then rra rX k times and and #1, rX: rX is bit k of the
    // status word, C, Z or N. The x86 flags then are not the MSP430's, which
    // sets them from the and.
    bool status_bit(const Statement& statement, size_t length, Emitter& e);

    // ---- Handlers, named by the rows of the form table ----

    // Two-operand instructions: op src, dst becomes op dst, src.
    bool two_operand(const Form& form, const Statement& statement, const Instruction& in,
                     Emitter& e, Flags& after);
    // bic: dst &= ~src, the source inverted by nasm or in BX.
    bool clear_bits(const Form& form, const Statement& statement, const Instruction& in, Emitter& e,
                    Flags& after);
    // mov r2, dst: the status word. Declines other moves.
    bool read_status(const Form& form, const Statement& statement, const Instruction& in,
                     Emitter& e, Flags& after);
    // and, bis or bic with the status word as the source (bic r2, dst: dst
    // &= ~SR). Declines other sources.
    bool status_source(const Form& form, const Statement& statement, const Instruction& in,
                       Emitter& e, Flags& after);
    // clrc: C cleared, the other flags kept.
    bool clear_carry(const Form& form, const Statement& statement, const Instruction& in,
                     Emitter& e, Flags& after);
    // rra, rrc: a one-operand x86 form on the destination.
    bool shift(const Form& form, const Statement& statement, const Instruction& in, Emitter& e,
               Flags& after);
    bool swap_bytes(const Form& form, const Statement& statement, const Instruction& in, Emitter& e,
                    Flags& after);
    // SXT sets the flags from the result; CBW sets none, so none are known.
    bool sign_extend(const Form& form, const Statement& statement, const Instruction& in,
                     Emitter& e, Flags& after);
    // The 8086 pushes SP as it is after the decrement, later CPUs as before:
    // push r1 is refused, so is a pop into an SP-relative place, whose
    // address the MSP430 forms after the increment.
    bool push(const Form& form, const Statement& statement, const Instruction& in, Emitter& e,
              Flags& after);
    bool pop(const Form& form, const Statement& statement, const Instruction& in, Emitter& e,
             Flags& after);
    bool call(const Form& form, const Statement& statement, const Instruction& in, Emitter& e,
              Flags& after);
    bool ret(const Form& form, const Statement& statement, const Instruction& in, Emitter& e,
             Flags& after);
    bool jump(const Form& form, const Statement& statement, const Instruction& in, Emitter& e,
              Flags& after);
    bool branch(const Form& form, const Statement& statement, const Instruction& in, Emitter& e,
                Flags& after);

  private:
    std::vector<std::string> lower_all();

    // The registers the map holds in place of their slots, exchanged with
    // them at the entry and at each return.
    std::vector<x86::Op> slot_exchanges();

    // One way into a label, with BX holding SP or not.
    void reaches(const std::string& label, bool bx_is_sp);

    // The instruction through the rows of its opcode: the carry made to
    // match, the first handler that takes it, the row's flag effect, and an
    // autoincremented source stepped. Returns the row that took it.
    const Form& instruction(const Statement& statement, Emitter& e);

    // ---- Functions and directives ----

    // The names the code defines: its labels and common symbols.
    std::set<std::string> defined_names() const;
    // The names the code refers to that it does not define: the runtime's.
    std::set<std::string> undefined_names();

    // The statements from a function's label to its .size, or to the next
    // function's label.
    std::vector<Statement> function_body(size_t label);

    void directive(const Statement& statement, std::string& section, std::vector<std::string>& out);

    // The bytes of a quoted string, as numbers for db.
    static std::string string_bytes(const Statement& statement, bool terminated);

    // ---- Places ----

    // The x86 register that holds an MSP430 register; none where it lives
    // in its slot.
    std::optional<x86::Reg> reg_of(int reg, const Statement& statement);

    Place place(const Operand& operand, const Statement& statement);

    // The text of a register or immediate operand at a width.
    static std::string direct_text(const Place& p, Width width);

    // After a byte write to a register, the MSP430 clears its high byte; not
    // done where nothing reads it before all of the register is written, nor
    // where it is known to be zero already and the write leaves it alone.
    void clear_high_byte(const Place& d, Emitter& e);

    // Which registers' high bytes are known to be zero after an instruction:
    // a byte write that cleared or kept a zero one, a word move of a small
    // constant. Nothing is known behind a label or a call.
    void track_high_bytes(const Form& form, const Instruction& in, size_t first_statement);

    // @rN+: the register steps past what was read. LEA keeps the flags; any
    // other step leaves them unknown.
    void step_autoincrement(const Operand& source, Width width, Emitter& e);

    // The x86 carry made to stand as the form needs it, or the instruction
    // refused where the MSP430's is not known.
    void require_carry(CarryIn carry_in, const Statement& statement, Emitter& e);

    // What instructions after this one read of the flags.
    bool carry_read_later() const { return facts_.carry_read_later[at_]; }
    bool any_flag_read_later() const { return facts_.flag_read_later[at_]; }

    // ---- Parts of the handlers ----

    // A two-operand operation on placed operands.
    void operate(const Form& form, const Statement& statement, Width width, Place s, const Place& d,
                 Emitter& e, Flags& after);

    // The source's word in BX (for bic).
    Place load_into_bx(const Place& s, Width width, Emitter& e);

    // A source value in a register of its own, for an operation on d: BX,
    // unless the operation needs BX for d (an address in BX, or a byte of a
    // register without byte form), then a spare register, held on the stack
    // for the instruction and named in spare.
    bool needs_holder_besides_bx(const Place& d, Width width) const;
    Place hold_spare(const Place& s, const Place& d, Width width, const Statement& statement,
                     Emitter& e, std::optional<x86::Reg>& spare);

    // The status word in BX: C in bit 0, Z in 1, N in 2, V in 8, built by
    // LEA, which leaves the flags as they are.
    void status_word_in_bx(const Statement& statement, Emitter& e);

    // The row's shorter x86 form for an immediate source, where it applies.
    bool shortcut(const Form& form, const std::string& value, const Place& d, Width width,
                  Emitter& e, Flags& after);

    // The destination of a one-operand form: a register or memory, not
    // autoincremented.
    Place destination(const Statement& statement, const Operand& operand);

    const std::vector<Statement>& statements_;
    const Facts facts_;
    size_t at_ = 0;
    std::set<std::string> functions_;
    std::set<std::string> defined_;
    std::set<int> slots_;
    RegisterMap map_ = RegisterMap::for_function("", {});
    Flags flags_;
    bool bx_is_sp_ = false;
    std::optional<x86::Reg> bx_copy_;  // the register BX holds a copy of
    bool high_byte_needed_ = true;     // a byte written to the destination clears its high byte
    bool high_byte_zero_ = false;      // the destination's high byte is zero and stays so
    std::array<bool, 16> high_zero_{}; // by MSP430 register, in its x86 register or slot
    std::set<std::string> referenced_; // names used other than as jump targets
    std::map<std::string, bool> bx_sp_into_; // label: every way in so far has BX = SP
    std::set<std::string> bx_sp_at_;         // labels reached only with BX = SP
    int labels_ = 0;
};

} // namespace msp430
