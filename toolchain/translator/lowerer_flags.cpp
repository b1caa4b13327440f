// The lowerer's flag tracking: which flags later instructions read, and
// the carry made to match.

#include "lowerer.h"

namespace msp430 {

// Walks the statements after at_ in textual order, without following jumps, and returns true at
// the first instruction the predicate accepts. Directives are skipped, while a label, a flag
// setter or a transfer of control ends the walk with false.
template <typename Reads> bool Lowerer::read_later(Reads reads) const {
    for (size_t i = at_ + 1; i < statements_.size(); ++i) {
        const Statement& statement = statements_[i];
        if (statement.kind == Statement::Kind::label)
            return false;
        if (statement.kind != Statement::Kind::instruction)
            continue;
        const Instruction& next = statement.instruction;
        // Asked before the setter test, because an instruction that both reads and sets flags
        // still needs the old ones.
        if (reads(next))
            return true;
        if (flag_setters.count(next.opcode) || next.opcode == "jmp" || next.opcode == "ret" ||
            next.opcode == "call" || next.opcode == "br")
            return false;
    }
    return false;
}

bool Lowerer::reads_status(const Instruction& next) {
    for (const Operand& operand : next.operands)
        if (operand.reg == sr)
            return true;
    return false;
}

bool Lowerer::carry_read_later() const {
    return read_later([](const Instruction& next) {
        return carry_readers.count(next.opcode) > 0 || reads_status(next);
    });
}

// A jump found in jump_rules counts as a reader whichever flags it tests, so a caller about to
// spoil the flags gets the cautious answer.
bool Lowerer::any_flag_read_later() const {
    return read_later([](const Instruction& next) {
        return find_rule(jump_rules, next.opcode) != nullptr ||
               carry_readers.count(next.opcode) > 0 || reads_status(next);
    });
}

// Runs before the operation is emitted. With an inverted carry tracked and the same sense wanted,
// one cmc flips it; when the senses agree nothing is emitted. flags_ stays as it was, and binary
// and unary then replace it from the rule's effect.
void Lowerer::require_carry(CarryIn carry_in, const Statement& statement, Emitter& e) {
    if (carry_in == CarryIn::none)
        return;
    if (flags_.c == Carry::unknown)
        fail(statement.line, "the carry it reads is not known here", statement.text);
    Carry wanted = carry_in == CarryIn::same ? Carry::same : Carry::inverted;
    if (flags_.c != wanted)
        e.emit("cmc");
}

} // namespace msp430
