// The lowerer: the state and steps of one translation, statement by
// statement. Each instruction goes to the first idiom that matches it, or to
// the handler its row in the form table names (handlers.h), with the facts
// the facts pass found.
#pragma once

#include "emitter.h"
#include "facts.h"
#include "flags.h"
#include "forms.h"
#include "handlers.h"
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

    std::string run();

  private:
    // The statements' lines, each runtime entry they use (undefined)
    // asked for first.
    std::vector<std::string> lower_all(const std::set<std::string>& undefined);

    // One way into a label, with BX holding SP or not.
    void reaches(const std::string& label, bool bx_is_sp);
    bool bx_holds_sp_at(const std::string& label) const;

    // The instruction through the rows of its opcode: the carry made to
    // match, the first handler that takes it, the row's flag effect, and an
    // autoincremented source stepped. Returns the row that took it.
    const Form& instruction(const Statement& statement, Emitter& e);

    // ---- Functions and directives ----

    // The names the code defines: its labels and common symbols.
    std::set<std::string> defined_names() const;
    // The names the code refers to that it does not define: the runtime's.
    std::set<std::string> undefined_names();
    // A name that the statement uses other than as a jump's or a call's
    // target, and that neither the program nor the runtime defines, would
    // end as an undefined name in nasm: refused.
    void refuse_undefined_names(const Statement& statement) const;

    // The statements from a function's label to its .size, or to the next
    // function's label.
    std::vector<Statement> function_body(size_t label);

    void directive(const Statement& statement, std::string& section, std::vector<std::string>& out);

    // The bytes of a quoted string, as numbers for db.
    static std::string string_bytes(const Statement& statement, bool terminated);

    // Which registers' high bytes are known to be zero after an instruction:
    // a byte write that cleared or kept a zero one, a word move of a small
    // constant. Nothing is known behind a label or a call.
    void track_high_bytes(const Form& form, const Instruction& in, const Context& c);

    // @rN+: the register steps past what was read. LEA keeps the flags; any
    // other step leaves them unknown.
    void step_autoincrement(const Operand& source, Width width, Emitter& e);

    // The x86 carry made to stand as the form needs it, or the instruction
    // refused where the MSP430's is not known.
    void require_carry(CarryIn carry_in, const Statement& statement, Emitter& e);

    const std::vector<Statement>& statements_;
    const Facts facts_;
    size_t at_ = 0;
    std::set<std::string> defined_;
    std::set<int> slots_;
    RegisterMap map_ = RegisterMap::for_function("", {});
    Flags flags_;
    bool bx_is_sp_ = false;
    std::optional<x86::Reg> bx_copy_;        // the register BX holds a copy of
    std::array<bool, 16> high_zero_{};       // by MSP430 register, in its x86 register or slot
    std::set<std::string> referenced_;       // names used other than as jump targets
    std::map<std::string, bool> bx_sp_into_; // label: every way in so far has BX = SP
    int labels_ = 0;
};

} // namespace msp430
