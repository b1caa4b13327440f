// The lowerer's places: where each MSP430 operand is for x86, and the steps
// around an access (high bytes cleared, autoincrements).

#include "lowerer.h"

namespace msp430 {

std::optional<x86::Reg> Lowerer::reg_of(int reg, const Statement& statement) {
    if (reg == 0 || reg == sr || reg == 3)
        fail(statement.line, "unknown use of a special register", statement.text);
    if (map_.in_register(reg))
        return map_.x86[static_cast<size_t>(reg)];
    slots_.insert(reg);
    return std::nullopt;
}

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
        std::optional<x86::Reg> held = reg_of(operand.reg, statement);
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
        std::optional<x86::Reg> held = reg_of(operand.reg, statement);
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

std::string Lowerer::direct_text(const Place& p, Width width) {
    if (p.kind == Place::Kind::imm)
        return p.value;
    return width == Width::byte ? x86::low_byte(p.reg) : x86::name(p.reg);
}

void Lowerer::clear_high_byte(const Place& d, Emitter& e) {
    if (!high_byte_needed_ || high_byte_zero_)
        return;
    if (d.kind == Place::Kind::reg)
        e.emit(x86::op("mov", x86::high_byte(d.reg), "0"));
    else if (d.slot_reg >= 0)
        e.emit(x86::op("mov", "byte [" + slot_name(d.slot_reg) + "+1]", "0"));
}

void Lowerer::step_autoincrement(const Operand& source, Width width, Emitter& e) {
    if (source.mode != Mode::autoinc)
        return;
    std::string step = width == Width::byte ? "1" : "2";
    std::optional<x86::Reg> held = map_.x86[static_cast<size_t>(source.reg)];
    if (held && x86::can_be_base(*held)) {
        std::string base = x86::name(*held);
        e.emit(x86::op("lea", base, "[" + base + "+" + step + "]"));
        return;
    }
    std::string target = held ? x86::name(*held) : "word [" + slot_name(source.reg) + "]";
    e.emit(x86::op("add", target, step));
    flags_ = {};
}

Place Lowerer::destination(const Statement& statement, const Operand& operand) {
    Place d = place(operand, statement);
    if (d.kind == Place::Kind::imm || operand.mode == Mode::autoinc)
        fail(statement.line, "unknown operand form", statement.text);
    return d;
}

} // namespace msp430
