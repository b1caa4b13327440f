// The lowerer's instructions: emulated forms, high-byte use, and the choice
// of rule for each instruction.

#include "lowerer.h"

namespace msp430 {

// Rewrites a one-operand alias as its two-operand core form by inserting a source in front. A
// source text of "dst" repeats the operand; otherwise the first character is dropped and the rest
// becomes an immediate, so "#1" would give 1. With another operand count the alias comes back
// unchanged, which instruction() detects and rejects.
Instruction Lowerer::canonical(Instruction in) {
    const AliasRule* alias = find_rule(alias_rules, in.opcode);
    if (alias == nullptr || in.operands.size() != 1)
        return in;
    Operand source = std::string(alias->source) == "dst"
                         ? in.operands[0]
                         : Operand{Mode::imm, -1, alias->source + 1};
    in.opcode = alias->core;
    in.operands.insert(in.operands.begin(), source);
    return in;
}

// Sorts an instruction by its effect on the upper half of reg: read means the old value matters,
// defined means it is replaced whatever it was, unused means the search must go on. Address use is
// tested first, since an indexed or autoincrement operand uses the whole register even in a byte
// instruction.
Lowerer::HighByte Lowerer::high_byte_use(const Instruction& raw, int reg) {
    Instruction in = canonical(raw);
    for (const Operand& operand : in.operands)
        if ((operand.mode == Mode::indexed || operand.mode == Mode::autoinc) && operand.reg == reg)
            return HighByte::read;
    bool byte = in.width == Width::byte;
    auto is_reg = [&](const Operand& operand) {
        return operand.mode == Mode::reg && operand.reg == reg;
    };
    if (const BinaryRule* rule = find_rule(binary_rules, in.opcode);
        rule && in.operands.size() == 2) {
        // A byte source uses just the low half, so it does not decide the matter and the
        // destination is looked at next.
        if (is_reg(in.operands[0]) && !byte)
            return HighByte::read;
        if (!is_reg(in.operands[1]))
            return HighByte::unused;
        // An MSP430 byte operation that writes a register clears its high byte, so the old one is
        // dead. One that writes nothing, such as a compare, leaves it in place.
        if (byte)
            return rule->writes ? HighByte::defined : HighByte::unused;
        return rule->reads ? HighByte::read : HighByte::defined;
    }
    if (in.opcode == "pop" && in.operands.size() == 1 && is_reg(in.operands[0]))
        return HighByte::defined;
    // Sign extension fills the high byte from bit 7 of the low byte, so the old high byte has no
    // influence.
    if (in.opcode == "sxt" && in.operands.size() == 1 && is_reg(in.operands[0]))
        return HighByte::defined;
    if (find_rule(unary_rules, in.opcode) && in.operands.size() == 1 && byte)
        return is_reg(in.operands[0]) ? HighByte::defined : HighByte::unused;
    if (find_rule(jump_rules, in.opcode) || in.opcode == "call" || in.opcode == "ret") {
        for (const Operand& operand : in.operands)
            if (is_reg(operand))
                return HighByte::read;
        return HighByte::unused;
    }
    for (const Operand& operand : in.operands)
        if (is_reg(operand))
            return HighByte::read;
    // An opcode without a case above counts as a read even if reg is not among its operands; the
    // cost is at most an extra clearing instruction.
    return in.opcode == "push" ? HighByte::unused : HighByte::read;
}

// Follows the control flow from the next statement, with pending branch targets in work. It
// answers true as soon as one path reads the high byte or can't be judged, and false when each
// path has overwritten it, ended or met visited statements.
bool Lowerer::high_byte_read_later(int reg) const {
    std::set<size_t> seen;
    std::vector<size_t> work{at_ + 1};
    while (!work.empty()) {
        size_t i = work.back();
        work.pop_back();
        // A statement already in seen ends the path, which is what makes the walk stop on loops.
        while (i < statements_.size() && seen.insert(i).second) {
            const Statement& statement = statements_[i];
            if (statement.kind == Statement::Kind::directive)
                return true;
            if (statement.kind == Statement::Kind::label) {
                ++i;
                continue;
            }
            const Instruction& in = statement.instruction;
            HighByte use = high_byte_use(in, reg);
            if (use == HighByte::read)
                return true;
            if (use == HighByte::defined)
                break;
            // Registers 12 to 15 carry arguments into a call and results out of a return, so both
            // count as reads of them. Register 11 is not preserved across a call, so its path ends
            // there; for other registers the walk goes on behind the call.
            bool argument = reg >= 12 && reg <= 15;
            if (in.opcode == "ret")
                return argument;
            if (in.opcode == "call") {
                if (argument)
                    return true;
                if (reg == 11)
                    break;
            } else if (find_rule(jump_rules, in.opcode)) {
                // A target outside the known labels can't be followed, so a read is assumed.
                auto target = labels_at_.find(in.operands[0].value);
                if (target == labels_at_.end())
                    return true;
                // An unconditional jump moves this path to its target. A conditional one queues
                // the target and goes on with the next statement as well.
                if (in.opcode == "jmp") {
                    i = target->second;
                    continue;
                }
                work.push_back(target->second);
            }
            ++i;
        }
    }
    return false;
}

// Translates one statement by trying the special shapes first and the rule tables after them. The
// order matters: a move from the status register would be refused by reg_of if it reached binary,
// and stack_address must see a move from SP before it is translated alone.
void Lowerer::instruction(const Statement& statement, Emitter& e) {
    Instruction in = canonical(statement.instruction);
    // An alias opcode that survived canonical() had the wrong number of operands.
    if (find_rule(alias_rules, in.opcode))
        fail(statement.line, "unknown operand form", statement.text);
    const Operand* destination = in.operands.empty() ? nullptr : &in.operands.back();
    // The forward search is needed just for byte operations on a register; in other cases the flag
    // is simply true. The helpers consult it before they spend an instruction on clearing a high
    // byte.
    high_byte_needed_ = in.width == Width::word || destination == nullptr ||
                        destination->mode != Mode::reg || high_byte_read_later(destination->reg);
    if (in.opcode == "pop" && in.operands.size() == 1 && in.width == Width::word) {
        pop(statement, in.operands[0], e);
        return;
    }
    if (in.opcode == "mov" && in.operands.size() == 2 && in.operands[0].mode == Mode::reg &&
        in.operands[0].reg == sr) {
        // The single-bit form is tried first. It returns false without emitting when the following
        // instructions don't fit, and then the whole status word is built.
        if (!read_status_bit(statement, in.operands[1], e))
            read_status(statement, in.operands[1], e);
        return;
    }
    if (stack_address(statement, in, e))
        return;
    if (const BinaryRule* rule = find_rule(binary_rules, in.opcode)) {
        if (in.operands.size() != 2)
            fail(statement.line, "unknown operand form", statement.text);
        binary(*rule, statement, in, e);
        return;
    }
    if (const UnaryRule* rule = find_rule(unary_rules, in.opcode)) {
        if (in.operands.size() != 1 || (!rule->bytes && in.width == Width::byte))
            fail(statement.line, "unknown operand form", statement.text);
        // The carry must be in the wanted sense before the operation runs, while flags_ may change
        // only after it, since flags_after starts from the old state.
        require_carry(rule->carry_in, statement, e);
        unary(rule->x86, statement, in.operands[0], in.width, e);
        flags_ = flags_after(rule->effect, flags_);
        return;
    }
    if (const JumpRule* rule = find_rule(jump_rules, in.opcode)) {
        jump(*rule, statement, in, e);
        return;
    }
    if (in.opcode == "swpb" && in.operands.size() == 1 && in.width == Width::word) {
        swap_bytes(statement, in.operands[0], e);
        return;
    }
    if (in.opcode == "sxt" && in.operands.size() == 1 && in.width == Width::word) {
        sign_extend(statement, in.operands[0], e);
        return;
    }
    if (in.opcode == "push" && in.operands.size() == 1 && in.width == Width::word) {
        push(statement, in.operands[0], e);
        return;
    }
    if (in.opcode == "call" && in.operands.size() == 1 && in.width == Width::word) {
        call(statement, in.operands[0], e);
        return;
    }
    if (in.opcode == "ret" && in.operands.empty()) {
        e.emit("ret");
        // Code after a return is reached from elsewhere, so the tracked flags no longer describe
        // it.
        flags_ = {};
        return;
    }
    fail(statement.line, "unknown instruction", statement.text);
}

} // namespace msp430
