// The handlers of one-operand instructions: shifts, byte swap, sign
// extension, push and pop.

#include "handlers.h"

namespace msp430 {

// Shifts the destination by one in place, or through BX when a byte operation meets a register
// without byte form. The carry and the other flags come from the shift itself, so what follows it
// here uses mov, which leaves them alone. For rra.b on such a register holding 1285h, BL goes from
// 85h to C2h with carry 1, and the register ends as 00C2h.
bool shift(const Form& form, const Statement& statement, const Instruction& in, Context& c,
           Emitter& e, Flags&) {
    Place d = destination(statement, in.operands[0], c);
    auto with = [&](const std::string& target) { e.emit(x86::op(form.x86, target, "1")); };
    bool byte = in.width == Width::byte;
    if (d.kind == Place::Kind::reg && byte && !x86::has_byte_form(d.reg)) {
        e.emit(x86::op("mov", "bx", d.reg));
        with("bl");
        // Without this the old high byte goes back unchanged, 12C2h in the example.
        if (c.high_byte_needed)
            e.emit(x86::op("mov", "bh", "0"));
        e.emit(x86::op("mov", d.reg, "bx"));
        return true;
    }
    with(d.kind == Place::Kind::reg ? direct_text(d, in.width) : e.memory(d, in.width));
    if (byte)
        clear_high_byte(d, c, e);
    return true;
}

// Uses only mov and xchg, which change no flags, as the row's keep effect requires. 1234h becomes
// 3412h.
bool swap_bytes(const Form&, const Statement& statement, const Instruction& in, Context& c,
                Emitter& e, Flags&) {
    Place d = destination(statement, in.operands[0], c);
    if (d.kind == Place::Kind::reg && x86::has_byte_form(d.reg)) {
        e.emit(x86::exchange(x86::low_byte(d.reg), x86::high_byte(d.reg)));
    } else if (d.kind == Place::Kind::reg) {
        e.emit(x86::op("mov", "bx", d.reg));
        e.emit(x86::exchange("bl", "bh"));
        e.emit(x86::op("mov", d.reg, "bx"));
    } else if (!d.needs_bx()) {
        std::string target = e.memory(d, Width::word);
        e.emit(x86::op("mov", "bx", target));
        e.emit(x86::exchange("bl", "bh"));
        e.emit(x86::op("mov", target, "bx"));
    } else {
        // BX is taken by the address here, so the swap needs another register, and one whose two
        // bytes have names.
        x86::Reg spare = spare_register(d, d, Width::byte, statement);
        e.hold(spare);
        std::string target = e.memory(d, Width::word);
        e.emit(x86::op("mov", spare, target));
        e.emit(x86::exchange(x86::low_byte(spare), x86::high_byte(spare)));
        e.emit(x86::op("mov", target, spare));
        e.release(spare);
    }
    return true;
}

bool sign_extend(const Form&, const Statement& statement, const Instruction& in, Context& c,
                 Emitter& e, Flags&) {
    // A register whose high byte and flags nothing reads: nothing to do.
    const Operand& operand = in.operands[0];
    // The mask has one bit for each MSP430 register, 20h for r5. Skipping is right because sxt
    // leaves the low byte as it was.
    if (operand.mode == Mode::reg && !(c.facts.high_byte_read_later[c.at] & (1u << operand.reg)) &&
        !any_flag_read_later(c))
        return true;
    Place d = destination(statement, operand, c);
    if (d.kind == Place::Kind::reg && d.reg == x86::Reg::ax) {
        e.emit(x86::plain("cbw"));
    } else {
        std::string target =
            d.kind == Place::Kind::reg ? x86::name(d.reg) : e.memory(d, Width::word);
        // CBW extends only AL into AX, so the value visits AX and the second exchange puts AX
        // back. With AX 0005h and a target of 1280h, the target ends as FF80h and AX as 0005h.
        e.emit(x86::exchange("ax", target));
        e.emit(x86::plain("cbw"));
        e.emit(x86::exchange("ax", target));
    }
    return true;
}

bool push(const Form&, const Statement& statement, const Instruction& in, Context& c, Emitter& e,
          Flags&) {
    const Operand& operand = in.operands[0];
    Place s = place(operand, statement, c);
    if (operand.mode == Mode::reg && operand.reg == sp)
        fail(statement.line, "unknown operand form", statement.text);
    if (s.kind == Place::Kind::reg) {
        e.emit(x86::push(s.reg));
    } else if (s.kind == Place::Kind::imm) {
        // The 8086 has no push of an immediate, so the value goes through BX.
        e.emit(x86::op("mov", "bx", s.value));
        e.emit(x86::push("bx"));
    } else {
        e.emit(x86::push(e.memory(s, Width::word)));
    }
    return true;
}

bool pop(const Form&, const Statement& statement, const Instruction& in, Context& c, Emitter& e,
         Flags&) {
    Place d = destination(statement, in.operands[0], c);
    // With SP at 100h, pop 2(r1) writes to 104h on the MSP430, as SP is 102h by then; an address
    // formed before the pop would be 102h.
    if (d.stack)
        fail(statement.line, "unknown operand form", statement.text);
    e.emit(x86::pop(d.kind == Place::Kind::reg ? x86::name(d.reg) : e.memory(d, Width::word)));
    return true;
}

} // namespace msp430
