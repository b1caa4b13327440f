// The lowerer's instructions of their own kind: byte swap, sign extension,
// push, pop, call, jumps and reads of the status word.

#include "lowerer.h"

namespace msp430 {

// Turns 0x1234 into 0x3412. The instruction leaves the MSP430 status alone, and so do xchg, mov,
// push and pop on x86, so flags_ stays valid throughout.
void Lowerer::swap_bytes(const Statement& statement, const Operand& operand, Emitter& e) {
    Place d = place(operand, statement);
    if (d.kind == Place::Kind::imm || operand.mode == Mode::autoinc)
        fail(statement.line, "unknown operand form", statement.text);
    if (d.kind == Place::Kind::reg && has_byte_form(d.reg)) {
        e.emit("xchg " + low_byte(d.reg) + ", " + high_byte(d.reg));
    } else if (d.kind == Place::Kind::reg) {
        e.emit("mov bx, " + d.reg);
        e.emit("xchg bl, bh");
        e.emit("mov " + d.reg + ", bx");
    } else if (!d.needs_bx()) {
        std::string target = e.memory(d, Width::word);
        e.emit("mov bx, " + target);
        e.emit("xchg bl, bh");
        e.emit("mov " + target + ", bx");
    } else {
        // BX holds the address here and must last for both the read and the write, so the value is
        // swapped in a spare register. Passing the byte width asks for one with halves.
        std::string spare = spare_register(d, d, Width::byte, statement.line, statement.text);
        e.push(spare);
        std::string target = e.memory(d, Width::word);
        e.emit("mov " + spare + ", " + target);
        e.emit("xchg " + low_byte(spare) + ", " + high_byte(spare));
        e.emit("mov " + target + ", " + spare);
        e.pop(spare);
    }
}

// CBW extends AL into AX and nothing else, so other operands are exchanged into AX and back, which
// also restores AX. A byte of 0x80 becomes 0xFF80.
void Lowerer::sign_extend(const Statement& statement, const Operand& operand, Emitter& e) {
    Place d = place(operand, statement);
    if (d.kind == Place::Kind::imm || operand.mode == Mode::autoinc)
        fail(statement.line, "unknown operand form", statement.text);
    if (d.kind == Place::Kind::reg && d.reg == "ax") {
        e.emit("cbw");
    } else {
        // The address has to be built before the first exchange, while AX still holds its own
        // value.
        std::string target = d.kind == Place::Kind::reg ? d.reg : e.memory(d, Width::word);
        e.emit("xchg ax, " + target);
        e.emit("cbw");
        e.emit("xchg ax, " + target);
    }
    // CBW sets no flags, whereas sxt does on the MSP430, so the tracked state no longer fits.
    flags_ = {};
}

void Lowerer::push(const Statement& statement, const Operand& operand, Emitter& e) {
    Place s = place(operand, statement);
    if (operand.mode == Mode::reg && operand.reg == sp)
        fail(statement.line, "unknown operand form", statement.text);
    if (s.kind == Place::Kind::reg) {
        e.emit("push " + s.reg);
    } else if (s.kind == Place::Kind::imm) {
        // The 8086 has no push of an immediate, so the value passes through BX.
        e.emit("mov bx, " + s.value);
        e.emit("push bx");
    } else {
        e.emit("push " + e.memory(s, Width::word));
    }
    step_autoincrement(s, e);
}

void Lowerer::pop(const Statement& statement, const Operand& operand, Emitter& e) {
    Place d = place(operand, statement);
    // A destination addressed from SP is refused because pop itself moves SP.
    if (d.kind == Place::Kind::imm || operand.mode == Mode::autoinc || d.stack)
        fail(statement.line, "unknown operand form", statement.text);
    e.emit("pop " + (d.kind == Place::Kind::reg ? d.reg : e.memory(d, Width::word)));
}

void Lowerer::call(const Statement& statement, const Operand& operand, Emitter& e) {
    if (operand.mode == Mode::imm) {
        e.emit("call " + operand.value);
    } else {
        Place s = place(operand, statement);
        if (operand.mode == Mode::autoinc)
            fail(statement.line, "unknown operand form", statement.text);
        e.emit("call " + (s.kind == Place::Kind::reg ? s.reg : e.memory(s, Width::word)));
    }
    // The callee may leave the flags in whatever state it likes.
    flags_ = {};
}

// Selects the x86 jump by the tracked sense of the carry. Subtracting 3 from 5 sets the MSP430
// carry but clears the x86 one, which records a borrow; after such an operation a jump on carry
// needs the opposite x86 condition.
void Lowerer::jump(const JumpRule& rule, const Statement& statement, const Instruction& in,
                   Emitter& e) {
    if (in.operands.size() != 1 || in.operands[0].mode != Mode::label)
        fail(statement.line, "unknown operand form", statement.text);
    // Only flags the rule names must be known, so an unconditional jump passes in any state.
    if ((rule.c && flags_.c == Carry::unknown) || (rule.z && !flags_.z) || (rule.n && !flags_.n) ||
        (rule.v && !flags_.v))
        fail(statement.line, "the flags it reads are not known here", statement.text);
    // An unknown carry also takes when_same, which is harmless as the check above let through only
    // rules that don't read it.
    const char* x86 = flags_.c == Carry::inverted ? rule.when_inverted : rule.when_same;
    e.emit(std::string(x86) + " " + in.operands[0].value);
}

// Recognises a status read followed by up to two rra and an and with 1 on the same register, which
// isolates one flag: carry after no shift, zero after one, negative after two. The result is built
// as 0 or 1 with a jump around an inc. False means the pattern is absent and nothing was emitted.
bool Lowerer::read_status_bit(const Statement& statement, const Operand& operand, Emitter& e) {
    if (operand.mode != Mode::reg)
        return false;
    auto is = [&](size_t i, const char* opcode, bool with_one) {
        if (i >= statements_.size() || statements_[i].kind != Statement::Kind::instruction)
            return false;
        const Instruction& next = statements_[i].instruction;
        size_t count = with_one ? 2 : 1;
        return next.opcode == opcode && next.width == Width::word &&
               next.operands.size() == count && next.operands.back().mode == Mode::reg &&
               next.operands.back().reg == operand.reg &&
               (!with_one || (next.operands[0].mode == Mode::imm && next.operands[0].value == "1"));
    };
    size_t shifts = 0;
    while (shifts < 2 && is(at_ + 1 + shifts, "rra", false))
        ++shifts;
    if (!is(at_ + 1 + shifts, "and", true))
        return false;
    // skip is the jump taken when the flag is 0. With an inverted carry, an MSP430 carry of 0 is
    // an x86 carry of 1, hence jc.
    const char* skip = nullptr;
    if (shifts == 0 && flags_.c != Carry::unknown)
        skip = flags_.c == Carry::same ? "jnc" : "jc";
    else if (shifts == 1 && flags_.z)
        skip = "jnz";
    else if (shifts == 2 && flags_.n)
        skip = "jns";
    if (skip == nullptr)
        fail(statement.line, "the flags it reads are not known here", statement.text);
    Place d = place(operand, statement);
    std::string target = d.kind == Place::Kind::reg ? d.reg : e.memory(d, Width::word);
    std::string label = "_.status" + std::to_string(++labels_);
    // MOV, not XOR, because the jump that follows still reads the flags.
    e.emit("mov " + target + ", 0");
    e.emit(std::string(skip) + " " + label);
    e.emit("inc " + target);
    e.lines.push_back(label + ":");
    // Steps over the shifts and the and, which are now covered: with two shifts at_ moves by 3 and
    // rests on the and.
    at_ += shifts + 1;
    flags_ = {};
    return true;
}

// Builds the status word in BX from the x86 flags, with carry as 1, zero as 2, negative as 4 and
// overflow as 256; carry and negative together give 5. Unlike the single-bit form it needs all
// four flags to be known.
void Lowerer::read_status(const Statement& statement, const Operand& operand, Emitter& e) {
    if (flags_.c == Carry::unknown || !flags_.z || !flags_.n || !flags_.v)
        fail(statement.line, "the flags it reads are not known here", statement.text);
    Place d = place(operand, statement);
    if (d.kind == Place::Kind::imm || operand.mode == Mode::autoinc)
        fail(statement.line, "unknown operand form", statement.text);
    // The flags have to survive until the last of the four jumps, so BX is cleared with mov and
    // raised with lea, neither of which changes them.
    e.emit("mov bx, 0");
    const std::pair<std::string, int> bits[] = {
        {flags_.c == Carry::same ? "jnc" : "jc", 1},
        {"jnz", 2},
        {"jns", 4},
        {"jno", 256},
    };
    for (const auto& [skip, bit] : bits) {
        std::string label = "_.status" + std::to_string(++labels_);
        e.emit(skip + " " + label);
        e.emit("lea bx, [bx+" + std::to_string(bit) + "]");
        e.lines.push_back(label + ":");
    }
    e.emit("mov " + (d.kind == Place::Kind::reg ? d.reg : e.memory(d, Width::word)) + ", bx");
}

} // namespace msp430
