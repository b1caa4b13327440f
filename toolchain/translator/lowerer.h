// The lowerer: the state and steps of one translation, statement by
// statement. Its parts live in the lowerer_*.cpp files, by what they lower.
#pragma once

#include "emitter.h"
#include "flags.h"
#include "msp430_syntax.h"
#include "register_map.h"
#include "rule_tables.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace msp430 {

class Lowerer {
  public:
    explicit Lowerer(const std::vector<Statement>& statements) : statements_(statements) {}

    // Two passes: the first finds the labels that every way in reaches with
    // BX holding SP, the second writes the code and uses that.
    std::string run();

  private:
    std::vector<std::string> lower_all();

    // One way into a label, with BX holding SP or not.
    void reaches(const std::string& label, bool bx_is_sp);

    // ---- Functions and directives ----

    // The names the code refers to that it does not define: the runtime's.
    std::set<std::string> undefined_names();

    // The statements from a function's label to its .size, or to the next
    // function's label.
    std::vector<Statement> function_body(size_t label);

    void directive(const Statement& statement, std::string& section, std::vector<std::string>& out);

    // The bytes of a quoted string, as numbers for db.
    static std::string string_bytes(const Statement& statement, bool terminated);

    // ---- Places ----

    std::string reg_of(int reg, const Statement& statement);

    Place place(const Operand& operand, const Statement& statement);

    // The text of a register or immediate operand at a width.
    static std::string direct_text(const Place& p, Width width);

    // After a byte write to a register, the MSP430 clears its high byte; not
    // done where nothing reads it before all of the register is written.
    void clear_high_byte(const Place& d, Emitter& e);

    // @rN+: the register steps past what was read. LEA keeps the flags; any
    // other step leaves them unknown.
    void step_autoincrement(const Place& s, Emitter& e);

    // ---- Flags ----

    // True when some later instruction reads the flag the test names before
    // an instruction sets the flags again or control leaves the straight line.
    template <typename Reads> bool read_later(Reads reads) const;
    static bool reads_status(const Instruction& next);
    bool carry_read_later() const;
    bool any_flag_read_later() const;

    void require_carry(CarryIn carry_in, const Statement& statement, Emitter& e);

    // ---- Instructions ----

    // An emulated instruction as the core instruction it stands for.
    static Instruction canonical(Instruction in);

    // How an instruction uses the high byte of a register.
    enum class HighByte { unused, read, defined };
    static HighByte high_byte_use(const Instruction& raw, int reg);

    // Whether some path from the next statement may read the high byte of a
    // register before an instruction defines all of it; calls read r12-r15
    // and return r12-r15, and anything not understood counts as a read.
    bool high_byte_read_later(int reg) const;

    void instruction(const Statement& statement, Emitter& e);

    void binary(const BinaryRule& rule, const Statement& statement, const Instruction& in,
                Emitter& e);

    // The source's word in BX (for bic), where the destination does not need BX.
    Place load_into_bx(const Place& s, const Place& d, Width width, const Statement& statement,
                       Emitter& e);

    // mov r1, rX then add #n, rX, whose flags nothing reads: the address of
    // a stack slot, one LEA. False when the instructions are not so.
    bool stack_address(const Statement& statement, const Instruction& in, Emitter& e);

    // Shorter x86 forms of some immediate operations, where the flags they
    // leave otherwise are not read. False when none applies.
    bool shortcut(const std::string& opcode, const std::string& value, const Place& d, Width width,
                  Emitter& e, Flags& after);

    // A one-operand instruction on a destination, in its x86 form.
    void unary(const std::string& pattern, const Statement& statement, const Operand& operand,
               Width width, Emitter& e);

    void swap_bytes(const Statement& statement, const Operand& operand, Emitter& e);

    // SXT sets the flags from the result; CBW sets none, so none are known.
    void sign_extend(const Statement& statement, const Operand& operand, Emitter& e);

    // The 8086 pushes SP as it is after the decrement, later CPUs as before:
    // push r1 is refused, so is a pop into an SP-relative place, whose
    // address the MSP430 forms after the increment.
    void push(const Statement& statement, const Operand& operand, Emitter& e);

    void pop(const Statement& statement, const Operand& operand, Emitter& e);

    void call(const Statement& statement, const Operand& operand, Emitter& e);

    void jump(const JumpRule& rule, const Statement& statement, const Instruction& in, Emitter& e);

    // mov r2, rX, then rra rX k times and and #1, rX: rX is bit k of the
    // status word, C, Z or N. The x86 flags then are not the MSP430's, which
    // sets them from the and. False when the instructions are not so.
    bool read_status_bit(const Statement& statement, const Operand& operand, Emitter& e);

    // mov r2, rX: the MSP430 status word, C in bit 0, Z in 1, N in 2, V in 8,
    // built in BX by LEA, which leaves the flags as they are.
    void read_status(const Statement& statement, const Operand& operand, Emitter& e);

    const std::vector<Statement>& statements_;
    size_t at_ = 0;
    std::set<std::string> functions_;
    std::set<int> slots_;
    RegisterMap map_ = RegisterMap::for_function({});
    Flags flags_;
    bool bx_is_sp_ = false;
    bool high_byte_needed_ = true; // a byte written to the destination clears its high byte
    std::map<std::string, size_t> labels_at_;
    std::set<std::string> referenced_;       // names used other than as jump targets
    std::map<std::string, bool> bx_sp_into_; // label: every way in so far has BX = SP
    std::set<std::string> bx_sp_at_;         // labels reached only with BX = SP
    int labels_ = 0;
};

} // namespace msp430
