// The handlers of moves from SP and SR, which llc writes in fixed sequences:
// the address of a stack slot, and the status word or one bit of it.

#include "lowerer.h"

namespace msp430 {

// The LEA stands for two statements, so a match leaves at_ on the add and the loop in lower_all
// then steps past it. Each check that fails returns false before anything is emitted, so that
// instruction() can try the next row of the opcode.
bool Lowerer::stack_address(const Form&, const Statement& statement, const Instruction& in,
                            Emitter& e, Flags& after) {
    if (in.width != Width::word || in.operands[0].mode != Mode::reg || in.operands[0].reg != sp ||
        in.operands[1].mode != Mode::reg || at_ + 1 >= statements_.size())
        return false;
    const Statement& next_statement = statements_[at_ + 1];
    if (next_statement.kind != Statement::Kind::instruction)
        return false;
    const Instruction& next = next_statement.instruction;
    int reg = in.operands[1].reg;
    // LEA can write only to a register, so the pair is left alone when there is no register name
    // to give it.
    std::string held = reg_of(reg, statement);
    if (held.empty() || next.opcode != "add" || next.width != Width::word ||
        next.operands.size() != 2 || next.operands[0].mode != Mode::imm ||
        next.operands[1].mode != Mode::reg || next.operands[1].reg != reg)
        return false;
    // The search for flag readers has to start behind the add, so at_ moves first and goes back if
    // one is found: LEA does not set the flags that the add would.
    ++at_;
    if (any_flag_read_later()) {
        --at_;
        return false;
    }
    Place slot;
    slot.kind = Place::Kind::mem;
    slot.value = next.operands[0].value;
    slot.stack = true;
    slot.bx_source = "sp";
    std::string address = e.memory(slot, Width::word);
    // LEA takes the bare address, so the text in front of the bracket is cut off.
    e.emit(x86::op("lea", held, address.substr(address.find('['))));
    after = {};
    return true;
}

bool Lowerer::read_status(const Form&, const Statement& statement, const Instruction& in,
                          Emitter& e, Flags& after) {
    if (in.operands[0].mode != Mode::reg || in.operands[0].reg != sr)
        return false;
    // The one-bit form is tried first: it needs one known flag where the whole word needs four,
    // and it absorbs the rra and and statements that follow.
    if (read_status_bit(statement, in.operands[1], e)) {
        after = {};
        return true;
    }
    if (in.width == Width::byte)
        fail(statement.line, "unknown operand form", statement.text);
    Place d = destination(statement, in.operands[1]);
    status_word_in_bx(statement, e);
    if (flags_.c_after_zero_compare) {
        // Only copies in registers are followed by watch_zero_compare_status, so a memory
        // destination stops the translation. A copy into r14 sets bit 0x4000.
        if (in.operands[1].mode != Mode::reg)
            fail(statement.line, "the carry a compare with 0 leaves is read here", statement.text);
        zero_compare_status_ |= static_cast<uint16_t>(1u << in.operands[1].reg);
    }
    if (!d.needs_bx()) {
        e.emit(x86::op("mov", d.kind == Place::Kind::reg ? d.reg : e.memory(d, Width::word), "bx"));
        return true;
    }
    // The word sits in BX, which this destination needs for its address, so the word moves to a
    // spare register before the address is formed.
    std::string spare;
    Place s;
    s.kind = Place::Kind::reg;
    s.reg = "bx";
    s.refs = {"bx"};
    Place held = hold_spare(s, d, Width::word, statement, e, spare);
    e.emit(x86::op("mov", e.memory(d, Width::word), held.reg));
    e.release(spare);
    return true;
}

bool Lowerer::status_source(const Form& form, const Statement& statement, const Instruction& in,
                            Emitter& e, Flags& after) {
    if (in.operands[0].mode != Mode::reg || in.operands[0].reg != sr)
        return false;
    // An and, bis or bic would mix the forced C into its result, where following whole copies by
    // register no longer works.
    if (flags_.c_after_zero_compare)
        fail(statement.line, "the carry a compare with 0 leaves is read here", statement.text);
    Place d = destination(statement, in.operands[1]);
    status_word_in_bx(statement, e);
    Place s;
    s.kind = Place::Kind::reg;
    s.reg = "bx";
    s.refs = {"bx"};
    std::string spare;
    if (needs_holder_besides_bx(d, in.width))
        s = hold_spare(s, d, in.width, statement, e, spare);
    // NOT changes no x86 flags, and s names a temporary copy of the word, so no register of the
    // program is inverted.
    if (std::string(form.opcode) == "bic")
        e.emit(x86::op("not", s.reg));
    operate(form, statement, in.width, s, d, e, after);
    if (!spare.empty())
        e.release(spare);
    return true;
}

bool Lowerer::clear_carry(const Form& form, const Statement&, const Instruction&, Emitter& e,
                          Flags& after) {
    e.emit(x86::plain(form.x86));
    // C is 0 on both machines after this, so the carry has the same sense, unlike after a
    // subtract, where x86 keeps a borrow and the MSP430 its inverse.
    after.c = Carry::same;
    return true;
}

void Lowerer::status_word_in_bx(const Statement& statement, Emitter& e) {
    if (!hold(flags_, flag_c | flag_z | flag_n | flag_v))
        fail(statement.line, "the flags it reads are not known here", statement.text);
    // MOV, LEA and the jumps leave the flags alone, so each test below still sees the original
    // ones; clearing BX with XOR would destroy them. With C and N set, BX goes 0, 1, 5.
    e.emit(x86::op("mov", "bx", "0"));
    const std::pair<std::string, int> bits[] = {
        {carry_jump(flags_.c, false), 1},
        {"jnz", 2},
        {"jns", 4},
        {"jno", 256},
    };
    // Each jump is taken when its flag is clear and skips the LEA that adds the flag's bit.
    for (const auto& [skip, bit] : bits) {
        std::string label = "_.status" + std::to_string(++labels_);
        e.emit(x86::jump(skip, label));
        e.emit(x86::op("lea", "bx", "[bx+" + std::to_string(bit) + "]"));
        e.label(label);
    }
}

bool Lowerer::read_status_bit(const Statement& statement, const Operand& operand, Emitter& e) {
    if (operand.mode != Mode::reg)
        return false;
    auto is = [&](size_t i, const char* opcode, bool with_one) {
        if (i >= statements_.size() || statements_[i].kind != Statement::Kind::instruction)
            return false;
        const Instruction& next = statements_[i].instruction;
        size_t count = with_one ? 2 : 1;
        return next.opcode == opcode && next.operands.size() == count &&
               next.operands.back().mode == Mode::reg && next.operands.back().reg == operand.reg &&
               (!with_one || (next.operands[0].mode == Mode::imm && next.operands[0].value == "1"));
    };
    size_t shifts = 0;
    // The number of shifts selects the bit: none for C, one for Z, two for N. A third rra makes
    // the and test below fail, and the caller builds the whole word.
    while (shifts < 2 && is(at_ + 1 + shifts, "rra", false))
        ++shifts;
    if (!is(at_ + 1 + shifts, "and", true))
        return false;
    const char* skip = nullptr;
    if (shifts == 0 && flags_.c != Carry::unknown && !flags_.c_after_zero_compare)
        skip = carry_jump(flags_.c, false);
    else if (shifts == 1 && flags_.z)
        skip = "jnz";
    else if (shifts == 2 && flags_.n)
        skip = "jns";
    // Once the sequence has matched, a flag that is not known ends the translation instead of
    // falling back to the whole word.
    if (skip == nullptr)
        fail(statement.line, "the flags it reads are not known here", statement.text);
    Place d = place(operand, statement);
    std::string target = d.kind == Place::Kind::reg ? d.reg : e.memory(d, Width::word);
    std::string label = "_.status" + std::to_string(++labels_);
    // MOV keeps the flags for the jump, and INC, which changes them, runs only after it. The
    // result is 0 or 1.
    e.emit(x86::op("mov", target, "0"));
    e.emit(x86::jump(skip, label));
    e.emit(x86::op("inc", target));
    e.label(label);
    // With two shifts and the mov at 10, at_ becomes 13, the and, and the loop in lower_all goes
    // on at 14.
    at_ += shifts + 1;
    return true;
}

} // namespace msp430
