// The lowerer's two- and one-operand operations, with their shorter forms.

#include "lowerer.h"

#include <cstdlib>

namespace msp430 {

// Finds a place for both operands, settles the carry, then takes the first form that fits: a
// shortcut, a byte move into a register, a detour through BL, a register destination, a memory
// destination. The forms exist because x86 takes one memory operand per instruction, has byte
// halves for few registers, and BX doubles as scratch and as address register.
void Lowerer::binary(const BinaryRule& rule, const Statement& statement, const Instruction& in,
                     Emitter& e) {
    Width width = in.width;
    Place s = place(in.operands[0], statement);
    Place d = place(in.operands[1], statement);
    if (in.operands[1].mode == Mode::imm || in.operands[1].mode == Mode::autoinc)
        fail(statement.line, "unknown operand form", statement.text);
    std::string op = rule.x86;
    // This can come well ahead of the operation because the mov, push, pop and not instructions
    // emitted in between leave the x86 flags alone.
    require_carry(rule.carry_in, statement, e);
    Flags after = flags_after(rule.effect, flags_);
    std::string opcode = rule.opcode;

    if (opcode == "bic") {
        // dst &= ~src: an immediate is inverted by nasm, anything else in BX.
        if (s.kind == Place::Kind::imm) {
            // The parentheses keep an expression such as A+1 whole under the inversion.
            s.value = "~(" + s.value + ")";
        } else {
            // The mask is built in BX so that the source itself stays unchanged.
            s = load_into_bx(s, d, width, statement, e);
            e.emit("not bx");
        }
    }
    // shortcut may rewrite after, because its replacement instructions can leave other flags than
    // the rule's own operation.
    if (s.kind == Place::Kind::imm && shortcut(opcode, s.value, d, width, e, after)) {
        flags_ = after;
        return;
    }
    bool byte = width == Width::byte;
    // SI, DI, BP and SP have no byte halves in 16-bit code, so a byte operand held there needs a
    // detour.
    bool d_lacks_byte = byte && d.kind == Place::Kind::reg && !has_byte_form(d.reg);
    bool s_lacks_byte = byte && s.kind == Place::Kind::reg && !has_byte_form(s.reg);

    if (opcode == "mov" && byte && d.kind == Place::Kind::reg && !d_lacks_byte) {
        // A byte moved into a register: the high byte is cleared.
        if (s.kind == Place::Kind::imm && high_byte_needed_) {
            // One word move sets both halves: a value of -1 becomes 0x00FF.
            e.emit("mov " + d.reg + ", (" + s.value + ") & 0xFF");
        } else if (s.kind == Place::Kind::imm) {
            e.emit("mov " + low_byte(d.reg) + ", " + s.value);
        } else if (s.kind == Place::Kind::reg && s_lacks_byte) {
            // The whole word is copied because the source has no low half to name; 0x1234 then
            // becomes 0x0034 if the high byte matters.
            e.emit("mov " + d.reg + ", " + s.reg);
            clear_high_byte(d, e);
        } else {
            // Moving a register's byte onto itself needs no move, just the clearing.
            if (s.kind != Place::Kind::reg || s.reg != d.reg)
                e.emit("mov " + low_byte(d.reg) + ", " +
                       (s.kind == Place::Kind::reg ? low_byte(s.reg) : e.memory(s, Width::byte)));
            clear_high_byte(d, e);
        }
        step_autoincrement(s, e);
        flags_ = after;
        return;
    }

    if (d_lacks_byte) {
        // A byte operation on SI, DI, BP or SP goes through BL.
        std::string spare;
        std::string source;
        // BL is taken by the destination's value here. A source whose address needs BX, or which
        // has no byte half, is therefore read into a spare register first, and that register is
        // saved around the operation.
        if (s.needs_bx() || s_lacks_byte) {
            spare = spare_register(s, d, Width::byte, statement.line, statement.text);
            e.push(spare);
            e.emit("mov " + (s_lacks_byte ? spare : low_byte(spare)) + ", " +
                   (s_lacks_byte ? s.reg : e.memory(s, Width::byte)));
            source = low_byte(spare);
        } else {
            source = s.is_mem() ? e.memory(s, Width::byte) : direct_text(s, width);
        }
        // A plain move does not read its destination, so the load is skipped for it.
        if (rule.reads)
            e.emit("mov bx, " + d.reg);
        e.emit(op + " bl, " + source);
        if (rule.writes) {
            // MOV is used because it keeps the flags the operation has just set. Adding 1 to SI
            // holding 0x12FF gives BL 0 with a carry, and SI ends as 0x0000.
            if (high_byte_needed_)
                e.emit("mov bh, 0");
            e.emit("mov " + d.reg + ", bx");
        }
        if (!spare.empty())
            e.pop(spare);
        step_autoincrement(s, e);
        flags_ = after;
        return;
    }

    if (d.kind == Place::Kind::reg) {
        std::string source;
        if (s_lacks_byte) {
            e.emit("mov bx, " + s.reg);
            source = "bl";
        } else {
            source = s.is_mem() ? e.memory(s, width) : direct_text(s, width);
        }
        e.emit(op + " " + direct_text(d, width) + ", " + source);
        if (byte && rule.writes)
            clear_high_byte(d, e);
        step_autoincrement(s, e);
        flags_ = after;
        return;
    }

    // The destination is memory.
    std::string value_reg = byte ? "bl" : "bx";
    // These sources can be combined with a memory destination in a single instruction.
    if (s.kind == Place::Kind::imm || (s.kind == Place::Kind::reg && !s_lacks_byte)) {
        std::string target = e.memory(d, width);
        e.emit(op + " " + target + ", " + direct_text(s, width));
    } else if (opcode == "mov" && !byte && s.is_mem()) {
        // As short as a move through BX, and BX keeps what it holds.
        e.push(e.memory(s, width));
        // The target's address is built after the source is on the stack, so both addresses can
        // use BX in turn.
        std::string target = e.memory(d, width);
        e.pop(target);
    } else if (!d.needs_bx()) {
        // The source goes through BX.
        e.emit("mov " + (s_lacks_byte ? "bx" : value_reg) + ", " +
               (s_lacks_byte ? s.reg : e.memory(s, width)));
        std::string target = e.memory(d, width);
        e.emit(op + " " + target + ", " + value_reg);
    } else {
        // BX is needed for the destination address, so the value travels in a saved spare
        // register. The source is loaded before the target address is built, because its own
        // address may use BX too.
        std::string spare = spare_register(s, d, width, statement.line, statement.text);
        e.push(spare);
        std::string spare_text = byte ? low_byte(spare) : spare;
        e.emit("mov " + (s_lacks_byte ? spare : spare_text) + ", " +
               (s_lacks_byte ? s.reg : e.memory(s, width)));
        std::string target = e.memory(d, width);
        e.emit(op + " " + target + ", " + spare_text);
        e.pop(spare);
    }
    if (byte && rule.writes)
        clear_high_byte(d, e);
    step_autoincrement(s, e);
    flags_ = after;
}

// Copies the source into BX and returns a place that names BX, so the caller can alter the copy.
// The returned place carries no increment, hence autoincrement sources are refused, as are
// destinations whose address would overwrite BX. A byte held in a register is copied as a word,
// since SI and its like have no low half.
Place Lowerer::load_into_bx(const Place& s, const Place& d, Width width, const Statement& statement,
                            Emitter& e) {
    if (d.needs_bx() || s.increment != 0)
        fail(statement.line, "unknown operand form", statement.text);
    if (s.kind == Place::Kind::reg)
        e.emit("mov bx, " + s.reg);
    else
        e.emit("mov " + std::string(width == Width::byte ? "bl" : "bx") + ", " +
               e.memory(s, width));
    Place bx;
    bx.kind = Place::Kind::reg;
    bx.reg = "bx";
    bx.refs = {"bx"};
    return bx;
}

// Folds a move of SP into a register and an add of an immediate to that register into one lea. It
// applies to a destination kept in an x86 register; otherwise it returns false and the two
// instructions are translated one by one.
bool Lowerer::stack_address(const Statement& statement, const Instruction& in, Emitter& e) {
    if (in.opcode != "mov" || in.width != Width::word || in.operands.size() != 2 ||
        in.operands[0].mode != Mode::reg || in.operands[0].reg != sp ||
        in.operands[1].mode != Mode::reg || at_ + 1 >= statements_.size())
        return false;
    const Statement& next_statement = statements_[at_ + 1];
    if (next_statement.kind != Statement::Kind::instruction)
        return false;
    const Instruction& next = next_statement.instruction;
    int reg = in.operands[1].reg;
    std::string x86 = reg_of(reg, statement);
    if (x86.empty() || next.opcode != "add" || next.width != Width::word ||
        next.operands.size() != 2 || next.operands[0].mode != Mode::imm ||
        next.operands[1].mode != Mode::reg || next.operands[1].reg != reg)
        return false;
    // Moves onto the add so the flag search starts behind it. LEA sets no flags where the add
    // would have, so a later reader cancels the fold and at_ is put back. On success at_ stays on
    // the add, marking it as consumed.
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
    // The operand text starts with a size word, which lea does not need, so it is cut at the
    // bracket.
    e.emit("lea " + x86 + ", " + address.substr(address.find('[')));
    flags_ = {};
    return true;
}

// Emits a shorter equivalent and returns true, or emits nothing and returns false. Values are
// compared as text, so a zero written as 0x0 takes the ordinary route.
bool Lowerer::shortcut(const std::string& opcode, const std::string& value, const Place& d,
                       Width width, Emitter& e, Flags& after) {
    bool reg = d.kind == Place::Kind::reg && (width == Width::word || has_byte_form(d.reg));
    if (!reg || (width == Width::byte && opcode != "cmp" && opcode != "mov"))
        return false;
    std::string target = direct_text(d, width);
    // TEST of a register with itself gives the same zero, sign, carry and overflow as comparing it
    // with 0, so after stands as passed in.
    if (opcode == "cmp" && value == "0") {
        e.emit("test " + target + ", " + target);
        return true;
    }
    // XOR changes the flags where an MSP430 move keeps them, so this is allowed only if nothing
    // later reads one.
    if (opcode == "mov" && value == "0" && !any_flag_read_later()) {
        if (width == Width::byte && !high_byte_needed_)
            return false;
        e.emit("xor " + d.reg + ", " + d.reg);
        after = {};
        return true;
    }
    int steps = 0;
    // steps is signed: adding 2 gives 2 and two INCs, while adding -2 or subtracting 2 gives -2
    // and two DECs.
    if (opcode == "add" && (value == "1" || value == "2"))
        steps = std::stoi(value);
    else if ((opcode == "add" && (value == "-1" || value == "-2")) ||
             (opcode == "sub" && (value == "1" || value == "2")))
        steps = -std::abs(std::stoi(value));
    // A later carry reader needs the full add or sub, as INC and DEC would leave it a stale carry.
    if (steps == 0 || carry_read_later())
        return false;
    for (int i = 0; i < std::abs(steps); ++i)
        e.emit((steps > 0 ? "inc " : "dec ") + target);
    // INC and DEC leave the carry alone; two of them may hide an overflow.
    after = {Carry::unknown, true, true, std::abs(steps) == 1};
    return true;
}

// Puts the operand's text in place of the %s that the pattern must contain. The carry and flags_
// are the caller's concern, so the code added around the operation consists of moves, which change
// no flag.
void Lowerer::unary(const std::string& pattern, const Statement& statement, const Operand& operand,
                    Width width, Emitter& e) {
    Place d = place(operand, statement);
    if (d.kind == Place::Kind::imm || operand.mode == Mode::autoinc)
        fail(statement.line, "unknown operand form", statement.text);
    auto with = [&](const std::string& target) {
        std::string text = pattern;
        text.replace(text.find("%s"), 2, target);
        e.emit(text);
    };
    bool byte = width == Width::byte;
    if (d.kind == Place::Kind::reg && byte && !has_byte_form(d.reg)) {
        // The whole word is loaded since the register has no low half to name; the operation then
        // works on BL alone.
        e.emit("mov bx, " + d.reg);
        with("bl");
        if (high_byte_needed_)
            e.emit("mov bh, 0");
        e.emit("mov " + d.reg + ", bx");
        return;
    }
    with(d.kind == Place::Kind::reg ? direct_text(d, width) : e.memory(d, width));
    if (byte)
        clear_high_byte(d, e);
}

} // namespace msp430
