// The handlers of moves from SP and SR, which llc writes in fixed sequences:
// the address of a stack slot, and the status word or one bit of it.

#include "lowerer.h"

namespace msp430 {

bool Lowerer::stack_slot_address(const Statement& statement, size_t, Emitter& e) {
    const Instruction& in = statement.instruction;
    const Instruction& next = statements_[at_ + 1].instruction;
    std::optional<x86::Reg> held = reg_of(in.operands[1].reg, statement);
    if (!held || facts_.flag_read_later[at_ + 1])
        return false;
    ++at_;
    Place slot;
    slot.kind = Place::Kind::mem;
    slot.value = next.operands[0].value;
    slot.stack = true;
    slot.bx_source = "sp";
    std::string address = e.memory(slot, Width::word);
    e.emit(x86::op("lea", *held, address.substr(address.find('['))));
    return true;
}

bool Lowerer::read_status(const Form&, const Statement& statement, const Instruction& in,
                          Emitter& e, Flags&) {
    if (in.operands[0].mode != Mode::reg || in.operands[0].reg != sr)
        return false;
    if (in.width == Width::byte)
        fail(statement.line, "unknown operand form", statement.text);
    Place d = destination(statement, in.operands[1]);
    status_word_in_bx(statement, e);
    // The copy of such a status word, followed by the facts from here.
    if (flags_.c_after_zero_compare && in.operands[1].mode != Mode::reg)
        fail(statement.line, "the carry a compare with 0 leaves is read here", statement.text);
    if (!d.needs_bx()) {
        e.emit(x86::op(
            "mov", d.kind == Place::Kind::reg ? x86::name(d.reg) : e.memory(d, Width::word), "bx"));
        return true;
    }
    std::optional<x86::Reg> spare;
    Place s;
    s.kind = Place::Kind::reg;
    s.reg = x86::Reg::bx;
    s.refs = {x86::Reg::bx};
    Place held = hold_spare(s, d, Width::word, statement, e, spare);
    e.emit(x86::op("mov", e.memory(d, Width::word), held.reg));
    e.release(*spare);
    return true;
}

bool Lowerer::status_source(const Form& form, const Statement& statement, const Instruction& in,
                            Emitter& e, Flags& after) {
    if (in.operands[0].mode != Mode::reg || in.operands[0].reg != sr)
        return false;
    if (flags_.c_after_zero_compare)
        fail(statement.line, "the carry a compare with 0 leaves is read here", statement.text);
    Place d = destination(statement, in.operands[1]);
    status_word_in_bx(statement, e);
    Place s;
    s.kind = Place::Kind::reg;
    s.reg = x86::Reg::bx;
    s.refs = {x86::Reg::bx};
    std::optional<x86::Reg> spare;
    if (needs_holder_besides_bx(d, in.width))
        s = hold_spare(s, d, in.width, statement, e, spare);
    if (std::string(form.opcode) == "bic")
        e.emit(x86::op("not", s.reg));
    operate(form, statement, in.width, s, d, e, after);
    if (spare)
        e.release(*spare);
    return true;
}

bool Lowerer::clear_carry(const Form& form, const Statement&, const Instruction&, Emitter& e,
                          Flags& after) {
    e.emit(x86::plain(form.x86));
    after.c = Carry::same;
    return true;
}

void Lowerer::status_word_in_bx(const Statement& statement, Emitter& e) {
    if (!hold(flags_, flag_c | flag_z | flag_n | flag_v))
        fail(statement.line, "the flags it reads are not known here", statement.text);
    e.emit(x86::op("mov", "bx", "0"));
    const std::pair<std::string, int> bits[] = {
        {carry_jump(flags_.c, false), 1},
        {"jnz", 2},
        {"jns", 4},
        {"jno", 256},
    };
    for (const auto& [skip, bit] : bits) {
        std::string label = "_.status" + std::to_string(++labels_);
        e.emit(x86::jump(skip, label));
        e.emit(x86::op("lea", "bx", "[bx+" + std::to_string(bit) + "]"));
        e.label(label);
    }
}

bool Lowerer::status_bit(const Statement& statement, size_t length, Emitter& e) {
    const Operand operand = as_core(statement.instruction).operands[1];
    size_t shifts = length - 2;
    const char* skip = nullptr;
    if (shifts == 0 && flags_.c != Carry::unknown && !flags_.c_after_zero_compare)
        skip = carry_jump(flags_.c, false);
    else if (shifts == 1 && flags_.z)
        skip = "jnz";
    else if (shifts == 2 && flags_.n)
        skip = "jns";
    if (skip == nullptr)
        fail(statement.line, "the flags it reads are not known here", statement.text);
    Place d = place(operand, statement);
    std::string target = d.kind == Place::Kind::reg ? x86::name(d.reg) : e.memory(d, Width::word);
    std::string label = "_.status" + std::to_string(++labels_);
    e.emit(x86::op("mov", target, "0"));
    e.emit(x86::jump(skip, label));
    e.emit(x86::op("inc", target));
    e.label(label);
    at_ += length - 1;
    return true;
}

} // namespace msp430
