// The handlers of moves from SP and SR, which llc writes in fixed sequences:
// the address of a stack slot, and the status word or one bit of it.

#include "handlers.h"

namespace msp430 {

// Puts one LEA in place of a pair that copies SP and then adds a constant, the constant being the
// first operand of sequence[1]. LEA sets no flags, so the handler declines if anything after the
// second instruction, at index at + 1, reads them, or if no x86 register holds the destination.
bool stack_slot_address(const Statement* sequence, size_t, Context& c, Emitter& e) {
    const Statement& statement = sequence[0];
    const Instruction& in = statement.instruction;
    const Instruction& next = sequence[1].instruction;
    std::optional<x86::Reg> held = reg_of(in.operands[1].reg, statement, c);
    if (!held || c.facts.flag_read_later[c.at + 1])
        return false;
    Place slot;
    slot.kind = Place::Kind::mem;
    slot.value = next.operands[0].value;
    slot.stack = true;
    slot.bx_source = "sp";
    std::string address = e.memory(slot, Width::word);
    // memory() may first have to emit code that brings SP into BX, so its text is fetched before
    // the LEA is emitted. The size in front of the '[' is cut off, as LEA takes a bare address.
    e.emit(x86::op("lea", *held, address.substr(address.find('['))));
    return true;
}

bool read_status(const Form&, const Statement& statement, const Instruction& in, Context& c,
                 Emitter& e, Flags&) {
    if (in.operands[0].mode != Mode::reg || in.operands[0].reg != sr)
        return false;
    // Only the whole word is handled; a byte copy is refused rather than passed to another row.
    if (in.width == Width::byte)
        fail(statement.line, "unknown operand form", statement.text);
    Place d = destination(statement, in.operands[1], c);
    status_word_in_bx(statement, c, e);
    // The copy of such a status word, followed by the facts from here.
    if (c.flags.c_after_zero_compare && in.operands[1].mode != Mode::reg)
        fail(statement.line, "the carry a compare with 0 leaves is read here", statement.text);
    if (!d.needs_bx()) {
        e.emit(x86::op(
            "mov", d.kind == Place::Kind::reg ? x86::name(d.reg) : e.memory(d, Width::word), "bx"));
        return true;
    }
    // The address of d needs BX, which holds the status word, so the word moves to a spare
    // register before memory() builds that address.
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

// An operation whose source is SR. The status word is first built in BX and then handed to
// operate() like any other register source, and a carry left by a compare with 0 is refused
// outright.
bool status_source(const Form& form, const Statement& statement, const Instruction& in, Context& c,
                   Emitter& e, Flags& after) {
    if (in.operands[0].mode != Mode::reg || in.operands[0].reg != sr)
        return false;
    if (c.flags.c_after_zero_compare)
        fail(statement.line, "the carry a compare with 0 leaves is read here", statement.text);
    Place d = destination(statement, in.operands[1], c);
    status_word_in_bx(statement, c, e);
    Place s;
    s.kind = Place::Kind::reg;
    s.reg = x86::Reg::bx;
    s.refs = {x86::Reg::bx};
    std::optional<x86::Reg> spare;
    // operate() needs BX for itself when d is addressed through it, or when a byte operation on d
    // has to go through BL.
    if (needs_holder_besides_bx(d, in.width))
        s = hold_spare(s, d, in.width, statement, e, spare);
    // The inversion is done on the copy, and NOT changes no x86 flags.
    if (std::string(form.opcode) == "bic")
        e.emit(x86::op("not", s.reg));
    operate(form, statement, in.width, s, d, c, e, after);
    if (spare)
        e.release(*spare);
    return true;
}

bool clear_carry(const Form& form, const Statement&, const Instruction&, Context&, Emitter& e,
                 Flags& after) {
    e.emit(x86::plain(form.x86));
    // The emitted instruction leaves the x86 carry equal to the MSP430's, so a later reader needs
    // no CMC unless it wants it inverted.
    after.c = Carry::same;
    return true;
}

void status_word_in_bx(const Statement& statement, Context& c, Emitter& e) {
    if (!hold(c.flags, flag_c | flag_z | flag_n | flag_v))
        fail(statement.line, "the flags it reads are not known here", statement.text);
    // MOV, LEA and the conditional jumps leave the flags as they are, so all four can be tested in
    // turn; XOR or ADD would destroy those not yet read. Each jump skips its LEA when the flag is
    // clear: with only C and N set, BX goes 0, 1, 5.
    e.emit(x86::op("mov", "bx", "0"));
    const std::pair<std::string, int> bits[] = {
        {carry_jump(c.flags.c, false), 1},
        {"jnz", 2},
        {"jns", 4},
        {"jno", 256},
    };
    for (const auto& [skip, bit] : bits) {
        std::string label = "_.status" + std::to_string(++c.labels);
        e.emit(x86::jump(skip, label));
        e.emit(x86::op("lea", "bx", "[bx+" + std::to_string(bit) + "]"));
        e.label(label);
    }
}

bool status_bit(const Statement* sequence, size_t length, Context& c, Emitter& e) {
    const Statement& statement = sequence[0];
    const Operand operand = as_core(statement.instruction).operands[1];
    // Two instructions of the sequence are not shifts, so length must be at least 2. The shift
    // count picks the flag: a length of 3 gives one shift, hence Z and JNZ.
    size_t shifts = length - 2;
    const char* skip = nullptr;
    if (shifts == 0 && c.flags.c != Carry::unknown && !c.flags.c_after_zero_compare)
        skip = carry_jump(c.flags.c, false);
    else if (shifts == 1 && c.flags.z)
        skip = "jnz";
    else if (shifts == 2 && c.flags.n)
        skip = "jns";
    if (skip == nullptr)
        fail(statement.line, "the flags it reads are not known here", statement.text);
    Place d = place(operand, statement, c);
    std::string target = d.kind == Place::Kind::reg ? x86::name(d.reg) : e.memory(d, Width::word);
    std::string label = "_.status" + std::to_string(++c.labels);
    // MOV keeps the flag for the jump behind it. INC then turns 0 into 1 only if the flag is set;
    // it may change the flags, since Lowerer::instruction forgets them after an idiom.
    e.emit(x86::op("mov", target, "0"));
    e.emit(x86::jump(skip, label));
    e.emit(x86::op("inc", target));
    e.label(label);
    return true;
}

} // namespace msp430
