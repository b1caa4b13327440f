// The lowerer's places: where each MSP430 operand is for x86.

#include "lowerer.h"

namespace msp430 {

// Returns the x86 register that holds an MSP430 register, or an empty string if it lives in a
// memory slot. In the second case the register is entered in slots_ as well, so asking has a
// lasting effect. Callers must test for the empty string.
std::string Lowerer::reg_of(int reg, const Statement& statement) {
    if (reg == 0 || reg == sr || reg == 3)
        fail(statement.line, "unknown use of a special register", statement.text);
    if (map_.in_register(reg))
        return map_.x86[static_cast<size_t>(reg)];
    slots_.insert(reg);
    return "";
}

// Describes where an operand lives without emitting code; an address that needs BX is only noted
// here.
Place Lowerer::place(const Operand& operand, const Statement& statement) {
    Place p;
    switch (operand.mode) {
    case Mode::imm:
        p.kind = Place::Kind::imm;
        p.value = operand.value;
        return p;
    case Mode::absolute:
        p.kind = Place::Kind::mem;
        p.value = operand.value;
        return p;
    case Mode::reg: {
        std::string x86 = reg_of(operand.reg, statement);
        if (!x86.empty()) {
            p.kind = Place::Kind::reg;
            p.reg = x86;
            p.refs = {x86};
        } else {
            p.kind = Place::Kind::mem;
            p.value = slot_name(operand.reg);
            // Remembering the register lets clear_high_byte tell a slot from ordinary memory.
            p.slot_reg = operand.reg;
        }
        return p;
    }
    case Mode::indexed:
    case Mode::autoinc: {
        std::string x86 = reg_of(operand.reg, statement);
        p.kind = Place::Kind::mem;
        p.value = operand.value;
        p.stack = operand.reg == sp;
        if (can_be_base(x86)) {
            p.base = x86;
        } else {
            p.bx_source = x86.empty() ? "word [" + slot_name(operand.reg) + "]" : x86;
            p.refs.push_back("bx");
        }
        if (!x86.empty())
            p.refs.push_back(x86);
        if (operand.mode == Mode::autoinc) {
            p.increment = statement.instruction.width == Width::byte ? 1 : 2;
            p.increment_reg = operand.reg;
        }
        return p;
    }
    case Mode::label:
        break;
    }
    fail(statement.line, "unknown operand form", statement.text);
}

// Meant for immediates and registers; a memory place has no register name to return here.
std::string Lowerer::direct_text(const Place& p, Width width) {
    if (p.kind == Place::Kind::imm)
        return p.value;
    return width == Width::byte ? low_byte(p.reg) : p.reg;
}

// Applies to registers and their slots, because an MSP430 byte write to ordinary memory changes
// one byte. The slot's high byte is at offset 1, as words are little-endian. MOV keeps the flags
// just set.
void Lowerer::clear_high_byte(const Place& d, Emitter& e) {
    if (!high_byte_needed_)
        return;
    if (d.kind == Place::Kind::reg)
        e.emit("mov " + high_byte(d.reg) + ", 0");
    else if (d.slot_reg >= 0)
        e.emit("mov byte [" + slot_name(d.slot_reg) + "+1], 0");
}

void Lowerer::step_autoincrement(const Place& s, Emitter& e) {
    if (s.increment == 0)
        return;
    std::string x86 = map_.x86[static_cast<size_t>(s.increment_reg)];
    // LEA can add to a base register without touching the flags; a slot or another register has to
    // take the add below.
    if (can_be_base(x86)) {
        e.emit("lea " + x86 + ", [" + x86 + "+" + std::to_string(s.increment) + "]");
        return;
    }
    std::string target = x86.empty() ? "word [" + slot_name(s.increment_reg) + "]" : x86;
    e.emit("add " + target + ", " + std::to_string(s.increment));
    flags_ = {};
}

} // namespace msp430
