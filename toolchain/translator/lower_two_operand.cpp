// The handlers of two-operand instructions: op src, dst becomes op dst, src,
// through BX or a spare register where x86 has no such form.

#include "handlers.h"

#include <cstdlib>

namespace msp430 {

namespace {

void check_destination(const Statement& statement, const Instruction& in) {
    if (in.operands[1].mode == Mode::imm || in.operands[1].mode == Mode::autoinc)
        fail(statement.line, "unknown operand form", statement.text);
}

// An operation whose result's low byte depends on the operands' low bytes
// alone.
bool on_low_byte_alone(const Form& form) {
    for (const char* op : {"mov", "add", "sub", "and", "or", "xor"})
        if (std::string(form.x86) == op)
            return writes_destination(form);
    return false;
}

} // namespace

bool two_operand(const Form& form, const Statement& statement, const Instruction& in, Context& c,
                 Emitter& e, Flags& after) {
    Place s = place(in.operands[0], statement, c);
    Place d = place(in.operands[1], statement, c);
    check_destination(statement, in);
    operate(form, statement, in.width, s, d, c, e, after);
    if (form.destination == Access::read && form.effect == Effect::subtract &&
        s.kind == Place::Kind::imm && s.value == "0")
        after.c_after_zero_compare = true;
    return true;
}

bool clear_bits(const Form& form, const Statement& statement, const Instruction& in, Context& c,
                Emitter& e, Flags& after) {
    Place s = place(in.operands[0], statement, c);
    Place d = place(in.operands[1], statement, c);
    check_destination(statement, in);
    if (s.kind == Place::Kind::imm) {
        s.value = "~(" + s.value + ")";
        operate(form, statement, in.width, s, d, c, e, after);
        return true;
    }
    if (in.operands[0].mode == Mode::autoinc)
        fail(statement.line, "unknown operand form", statement.text);
    std::optional<x86::Reg> spare;
    s = needs_holder_besides_bx(d, in.width) ? hold_spare(s, d, in.width, statement, e, spare)
                                             : load_into_bx(s, in.width, e);
    e.emit(x86::op("not", s.reg));
    operate(form, statement, in.width, s, d, c, e, after);
    if (spare)
        e.release(*spare);
    return true;
}

void operate(const Form& form, const Statement& statement, Width width, Place s, const Place& d,
             Context& c, Emitter& e, Flags& after) {
    if (s.kind == Place::Kind::imm && shortcut(form, s.value, d, width, c, e, after))
        return;
    const std::string op = form.x86;
    const bool writes = writes_destination(form);
    auto apply = [&](const std::string& target, const std::string& source) {
        e.emit(writes ? x86::op(op, target, source) : x86::compare(op, target, source));
    };
    // A move: its destination is written and not read.
    const bool move = form.destination == Access::write;
    bool byte = width == Width::byte;
    bool d_lacks_byte = byte && d.kind == Place::Kind::reg && !x86::has_byte_form(d.reg);
    bool s_lacks_byte = byte && s.kind == Place::Kind::reg && !x86::has_byte_form(s.reg);

    if (move && byte && d.kind == Place::Kind::reg && !d_lacks_byte) {
        // A byte moved into a register: the high byte is cleared.
        if (s.kind == Place::Kind::imm && c.high_byte_needed && !c.high_byte_zero) {
            e.emit(x86::op("mov", d.reg, "(" + s.value + ") & 0xFF"));
        } else if (s.kind == Place::Kind::imm) {
            e.emit(x86::op("mov", x86::low_byte(d.reg), s.value));
        } else if (s.kind == Place::Kind::reg && s_lacks_byte) {
            // The whole word moves, its high byte with it: a high byte known
            // to be zero before is not so after, unless cleared.
            e.emit(x86::op("mov", d.reg, s.reg));
            if (c.high_byte_needed)
                e.emit(x86::op("mov", x86::high_byte(d.reg), "0"));
            c.high_byte_zero = false;
        } else {
            if (s.kind != Place::Kind::reg || s.reg != d.reg)
                e.emit(x86::op("mov", x86::low_byte(d.reg),
                               s.kind == Place::Kind::reg ? x86::low_byte(s.reg)
                                                          : e.memory(s, Width::byte)));
            clear_high_byte(d, c, e);
        }
        return;
    }

    if (d_lacks_byte && move && !c.high_byte_needed && s.kind == Place::Kind::reg) {
        // A byte moved into SI, DI or BP whose high byte nothing reads: the
        // whole word moves.
        e.emit(x86::op("mov", d.reg, s.reg));
        return;
    }
    if (d_lacks_byte && s.kind == Place::Kind::imm && d.reg != x86::Reg::sp &&
        on_low_byte_alone(form) && (move || !any_flag_read_later(c)) &&
        (move || !c.high_byte_needed || std::string(form.x86) == "and")) {
        // A constant and a byte of SI, DI or BP, where the high byte comes
        // out zero or is not read: the word operation makes the same low
        // byte. The flags are not a byte operation's, so only where nothing
        // reads them (a move sets none).
        e.emit(x86::op(form.x86, d.reg, "(" + s.value + ") & 0xFF"));
        if (!move)
            after = {};
        return;
    }
    // A byte of SI, DI or BP read through AL: XCHG with AX is one byte, and
    // a second one puts both back, where the other operand needs neither.
    auto swaps_into_al = [&](x86::Reg spare) {
        return s_lacks_byte && spare == x86::Reg::ax && !d.names(s.reg) && d.reg != s.reg;
    };
    if (d_lacks_byte) {
        // A byte operation on SI, DI, BP or SP goes through BL.
        std::optional<x86::Reg> spare;
        std::string source;
        bool swap = false;
        if (s.needs_bx() || s_lacks_byte) {
            spare = spare_register(s, d, Width::byte, statement);
            swap = swaps_into_al(*spare);
            if (swap) {
                e.emit(x86::exchange("ax", s.reg));
            } else {
                e.hold(*spare);
                e.emit(x86::op("mov", s_lacks_byte ? x86::name(*spare) : x86::low_byte(*spare),
                               s_lacks_byte ? x86::name(s.reg) : e.memory(s, Width::byte)));
            }
            source = x86::low_byte(*spare);
        } else {
            source = s.is_mem() ? e.memory(s, Width::byte) : direct_text(s, width);
        }
        if (reads_destination(form))
            e.emit(x86::op("mov", "bx", d.reg));
        apply("bl", source);
        if (writes) {
            if (c.high_byte_needed)
                e.emit(x86::op("mov", "bh", "0"));
            e.emit(x86::op("mov", d.reg, "bx"));
        }
        if (swap)
            e.emit(x86::exchange("ax", s.reg));
        else if (spare)
            e.release(*spare);
        return;
    }

    if (d.kind == Place::Kind::reg) {
        std::string source;
        if (s_lacks_byte) {
            e.emit(x86::op("mov", "bx", s.reg));
            source = "bl";
        } else {
            source = s.is_mem() ? e.memory(s, width) : direct_text(s, width);
        }
        apply(direct_text(d, width), source);
        if (byte && writes)
            clear_high_byte(d, c, e);
        return;
    }

    // The destination is memory.
    std::string value_reg = byte ? "bl" : "bx";
    if (s.kind == Place::Kind::imm || (s.kind == Place::Kind::reg && !s_lacks_byte)) {
        std::string target = e.memory(d, width);
        apply(target, direct_text(s, width));
    } else if (move && !byte && s.is_mem()) {
        // As short as a move through BX, and BX keeps what it holds.
        e.hold(e.memory(s, width));
        std::string target = e.memory(d, width);
        e.release(target);
    } else if (!d.needs_bx()) {
        // The source goes through BX.
        e.emit(x86::op("mov", s_lacks_byte ? "bx" : value_reg,
                       s_lacks_byte ? x86::name(s.reg) : e.memory(s, width)));
        std::string target = e.memory(d, width);
        apply(target, value_reg);
    } else if (x86::Reg spare = spare_register(s, d, width, statement); swaps_into_al(spare)) {
        e.emit(x86::exchange("ax", s.reg));
        apply(e.memory(d, width), "al");
        e.emit(x86::exchange("ax", s.reg));
    } else {
        e.hold(spare);
        std::string spare_text = byte ? x86::low_byte(spare) : x86::name(spare);
        e.emit(x86::op("mov", s_lacks_byte ? x86::name(spare) : spare_text,
                       s_lacks_byte ? x86::name(s.reg) : e.memory(s, width)));
        std::string target = e.memory(d, width);
        apply(target, spare_text);
        e.release(spare);
    }
    if (byte && writes)
        clear_high_byte(d, c, e);
}

Place load_into_bx(const Place& s, Width width, Emitter& e) {
    if (s.kind == Place::Kind::reg)
        e.emit(x86::op("mov", "bx", s.reg));
    else
        e.emit(x86::op("mov", width == Width::byte ? "bl" : "bx", e.memory(s, width)));
    Place bx;
    bx.kind = Place::Kind::reg;
    bx.reg = x86::Reg::bx;
    bx.refs = {x86::Reg::bx};
    return bx;
}

bool needs_holder_besides_bx(const Place& d, Width width) {
    return d.needs_bx() ||
           (width == Width::byte && d.kind == Place::Kind::reg && !x86::has_byte_form(d.reg));
}

Place hold_spare(const Place& s, const Place& d, Width width, const Statement& statement,
                 Emitter& e, std::optional<x86::Reg>& spare) {
    x86::Reg reg = spare_register(s, d, width, statement);
    spare = reg;
    e.hold(reg);
    if (s.kind == Place::Kind::reg)
        e.emit(x86::op("mov", reg, s.reg));
    else
        e.emit(x86::op("mov", width == Width::byte ? x86::low_byte(reg) : x86::name(reg),
                       e.memory(s, width)));
    Place held;
    held.kind = Place::Kind::reg;
    held.reg = reg;
    held.refs = {reg};
    return held;
}

bool shortcut(const Form& form, const std::string& value, const Place& d, Width width,
              const Context& c, Emitter& e, Flags& after) {
    bool reg = d.kind == Place::Kind::reg && (width == Width::word || x86::has_byte_form(d.reg));
    bool any_width = form.shortcut == Shortcut::test_zero || form.shortcut == Shortcut::clear;
    if (!reg || (width == Width::byte && !any_width))
        return false;
    std::string target = direct_text(d, width);
    if (form.shortcut == Shortcut::test_zero && value == "0") {
        e.emit(x86::compare("test", target, target));
        return true;
    }
    if (form.shortcut == Shortcut::clear && value == "0" && !any_flag_read_later(c)) {
        if (width == Width::byte && !c.high_byte_needed)
            return false;
        e.emit(x86::op("xor", d.reg, d.reg));
        after = {};
        return true;
    }
    int steps = 0;
    bool small = value == "1" || value == "2";
    if (form.shortcut == Shortcut::count_up && small)
        steps = std::stoi(value);
    else if ((form.shortcut == Shortcut::count_up && (value == "-1" || value == "-2")) ||
             (form.shortcut == Shortcut::count_down && small))
        steps = -std::abs(std::stoi(value));
    if (steps == 0 || carry_read_later(c))
        return false;
    for (int i = 0; i < std::abs(steps); ++i)
        e.emit(x86::op(steps > 0 ? "inc" : "dec", target));
    // INC and DEC leave the carry alone; two of them may hide an overflow.
    after = {Carry::unknown, true, true, std::abs(steps) == 1};
    return true;
}

} // namespace msp430
