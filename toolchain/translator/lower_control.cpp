// The handlers of control transfers: calls, returns and jumps.

#include "handlers.h"
#include "runtime_entries.h"

#include <set>
#include <string>

namespace msp430 {

bool call(const Form&, const Statement& statement, const Instruction& in, Context& c, Emitter& e,
          Flags&) {
    // The 64-bit multiplication, division and remainder take an operand in r8
    // to r11, which a function's registers do not hold where a helper of the
    // runtime could find them.
    static const std::set<std::string> takes_r8_to_r11 = {"__mspabi_mpyll", "__mspabi_divlli",
                                                          "__mspabi_divull", "__mspabi_remlli",
                                                          "__mspabi_remull"};
    const Operand& operand = in.operands[0];
    if (operand.mode == Mode::imm) {
        if (takes_r8_to_r11.count(operand.value) > 0)
            fail(statement.line, "a call whose operands are in r8 to r11", statement.text);
        // What neither defines would end as an undefined name in nasm.
        if (!c.defined.count(operand.value) && !is_runtime_entry(operand.value))
            fail(statement.line,
                 "a call to a name that neither the program nor the runtime defines",
                 statement.text);
        e.emit(x86::call(operand.value));
        return true;
    }
    Place s = place(operand, statement, c);
    if (operand.mode == Mode::autoinc)
        fail(statement.line, "unknown operand form", statement.text);
    e.emit(x86::call(s.kind == Place::Kind::reg ? x86::name(s.reg) : e.memory(s, Width::word)));
    return true;
}

bool ret(const Form&, const Statement&, const Instruction&, Context& c, Emitter& e, Flags&) {
    for (const x86::Op& op : slot_exchanges(c.map, c.slots))
        e.emit(op);
    e.emit(x86::plain("ret"));
    return true;
}

bool jump(const Form& form, const Statement& statement, const Instruction& in, Context& c,
          Emitter& e, Flags&) {
    if (in.operands[0].mode != Mode::label)
        fail(statement.line, "unknown operand form", statement.text);
    if (!hold(c.flags, form.reads))
        fail(statement.line, "the flags it reads are not known here", statement.text);
    const char* mnemonic = c.flags.c == Carry::inverted ? form.x86_inverted : form.x86;
    // A jump on the carry alone (jhs, jc, jlo, jnc), which after and or bit
    // stands in ZF.
    if (form.reads == flag_c)
        mnemonic = carry_jump(c.flags.c, form.x86 == std::string("jc"));
    e.emit(x86::jump(mnemonic, in.operands[0].value));
    return true;
}

bool branch(const Form& form, const Statement& statement, const Instruction& in, Context& c,
            Emitter& e, Flags&) {
    const Operand& operand = in.operands[0];
    if (operand.mode == Mode::imm) {
        e.emit(x86::jump(form.x86, operand.value));
        return true;
    }
    if (operand.mode == Mode::label || operand.mode == Mode::autoinc)
        fail(statement.line, "unknown operand form", statement.text);
    Place s = place(operand, statement, c);
    e.emit(x86::jump(form.x86,
                     s.kind == Place::Kind::reg ? x86::name(s.reg) : e.memory(s, Width::word)));
    return true;
}

} // namespace msp430
