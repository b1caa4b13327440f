// Places: where each MSP430 operand is for x86, the clearing of a high byte
// after a byte write, and the exchanges of registers with their slots.

#include "handlers.h"

namespace msp430 {

std::optional<x86::Reg> reg_of(int reg, const Statement& statement, Context& c) {
    if (reg == 0 || reg == sr || reg == 3)
        fail(statement.line, "unknown use of a special register", statement.text);
    if (c.map.in_register(reg))
        return c.map.x86[static_cast<size_t>(reg)];
    c.slots.insert(reg);
    return std::nullopt;
}

Place place(const Operand& operand, const Statement& statement, Context& c) {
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
        std::optional<x86::Reg> held = reg_of(operand.reg, statement, c);
        if (held) {
            p.kind = Place::Kind::reg;
            p.reg = *held;
            p.refs = {*held};
        } else {
            p.kind = Place::Kind::mem;
            p.value = slot_name(operand.reg);
            p.slot_reg = operand.reg;
        }
        return p;
    }
    case Mode::indexed:
    case Mode::autoinc: {
        std::optional<x86::Reg> held = reg_of(operand.reg, statement, c);
        p.kind = Place::Kind::mem;
        p.value = operand.value;
        p.stack = operand.reg == sp;
        if (held && x86::can_be_base(*held)) {
            p.base = held;
        } else {
            p.bx_source = held ? x86::name(*held) : "word [" + slot_name(operand.reg) + "]";
            p.refs.push_back(x86::Reg::bx);
        }
        if (held)
            p.refs.push_back(*held);
        return p;
    }
    case Mode::label:
        break;
    }
    fail(statement.line, "unknown operand form", statement.text);
}

std::string direct_text(const Place& p, Width width) {
    if (p.kind == Place::Kind::imm)
        return p.value;
    return width == Width::byte ? x86::low_byte(p.reg) : x86::name(p.reg);
}

void clear_high_byte(const Place& d, const Context& c, Emitter& e) {
    if (!c.high_byte_needed || c.high_byte_zero)
        return;
    if (d.kind == Place::Kind::reg)
        e.emit(x86::op("mov", x86::high_byte(d.reg), "0"));
    else if (d.slot_reg >= 0)
        e.emit(x86::op("mov", "byte [" + slot_name(d.slot_reg) + "+1]", "0"));
}

Place destination(const Statement& statement, const Operand& operand, Context& c) {
    Place d = place(operand, statement, c);
    if (d.kind == Place::Kind::imm || operand.mode == Mode::autoinc)
        fail(statement.line, "unknown operand form", statement.text);
    return d;
}

std::vector<x86::Op> slot_exchanges(const RegisterMap& map, std::set<int>& slots) {
    std::vector<x86::Op> ops;
    for (int reg : map.exchanged) {
        slots.insert(reg);
        ops.push_back(
            x86::exchange(*map.x86[static_cast<size_t>(reg)], "[" + slot_name(reg) + "]"));
    }
    return ops;
}

} // namespace msp430
