/*
 * Walks the statements once, top to bottom, and writes nasm text while tracking what is known of
 * the flags, of BX and of the registers' high bytes. run() collects the names, lets lower_all()
 * produce the code and then appends the memory words that stand in for registers. For an
 * instruction, the carry is prepared first, then idioms are tried, then the rows of its opcode;
 * whoever takes it decides what is known afterwards. That knowledge is dropped at labels, where
 * control may arrive from elsewhere, except that BX may still be known to hold SP. The position
 * at_ is shared, and an idiom moves it forward.
 */
#include "lowering.h"

#include "lowerer.h"

#include "idioms.h"

namespace msp430 {

std::string Lowerer::run() {
    defined_ = defined_names();
    const std::set<std::string> undefined = undefined_names();
    std::vector<std::string> out = lower_all(undefined);
    // The runtime's entries take a fourth argument, or the high word of a
    // second 32-bit one, from r15's word, which must exist even where llc
    // leaves r15 unset because the part of the result it feeds goes unused.
    if (!undefined.empty())
        slots_.insert(15);
    // The slots come last because slots_ is handed to the lowering of every function and
    // instruction, and is complete only when lower_all() has returned.
    if (!slots_.empty()) {
        out.push_back("section .bss");
        out.push_back("alignb 2");
        for (int reg : slots_)
            out.push_back(slot_name(reg) + ": resw 1");
    }
    std::string text;
    for (const std::string& line : out)
        text += line + "\n";
    return text;
}

std::vector<std::string> Lowerer::lower_all(const std::set<std::string>& undefined) {
    std::vector<std::string> out;
    for (const std::string& name : undefined)
        out.push_back("%define USES_" + name);
    std::string section = "code";
    out.push_back("section .text");
    // Whether the last instruction lowered can run on into what follows. It starts false, as
    // nothing runs into the first label.
    bool falls_through = false;
    // Rules that take several instructions move at_ past them.
    for (at_ = 0; at_ < statements_.size(); ++at_) {
        const Statement& statement = statements_[at_];
        refuse_undefined_names(statement);
        if (statement.kind == Statement::Kind::directive) {
            directive(statement, section, out);
            continue;
        }
        if (statement.kind == Statement::Kind::label) {
            bool entry = facts_.calls.functions.count(statement.name) > 0;
            // The register map is chosen from the function's body and must be in place before its
            // first instruction is lowered. The exchanges go behind the label so that every call
            // runs them.
            if (entry)
                map_ = RegisterMap::for_function(statement.name, function_body(at_));
            out.push_back(statement.name + ":");
            if (entry)
                for (const x86::Op& op : slot_exchanges(map_, slots_))
                    out.push_back("    " + op.text);
            // Must come before bx_is_sp_ is replaced below, since it records the state in which
            // the code above arrives.
            if (falls_through)
                reaches(statement.name, bx_is_sp_);
            flags_ = {};
            high_zero_ = {};
            bx_is_sp_ = bx_holds_sp_at(statement.name);
            bx_copy_.reset();
            continue;
        }
        if (section != "code")
            fail(statement.line, "instruction outside the code", statement.text);
        // A fresh Emitter for each instruction starts from what BX is known to hold; the result is
        // read back after the handlers have run.
        Emitter e(bx_is_sp_, bx_copy_);
        // Fetched before instruction() runs, because an idiom moves at_ on to its last statement.
        ZeroCompareStatus zero_compare_status = facts_.zero_compare_status[at_];
        if (zero_compare_status == ZeroCompareStatus::read)
            fail(statement.line, "the carry a compare with 0 leaves is read here", statement.text);
        const Form& form = instruction(statement, e);
        // rra took that status word's C into the carry flag.
        if (zero_compare_status == ZeroCompareStatus::shifted)
            flags_.c = Carry::unknown;
        bx_is_sp_ = e.bx_is_sp();
        bx_copy_ = e.bx_copy();
        if (is_jump(form))
            reaches(statement.instruction.operands[0].value, bx_is_sp_);
        falls_through = form.flow != Flow::jump && form.flow != Flow::ret;
        out.insert(out.end(), e.lines.begin(), e.lines.end());
    }
    return out;
}

// Every way into the label holds BX = SP: the fall-through and the jumps
// met so far, and no other can come, from a jump below it, a call, or an
// address taken.
bool Lowerer::bx_holds_sp_at(const std::string& label) const {
    auto ways_in = bx_sp_into_.find(label);
    // A label with no way in recorded so far gives false.
    return ways_in != bx_sp_into_.end() && ways_in->second &&
           !facts_.calls.functions.count(label) && !referenced_.count(label) &&
           !facts_.jumped_to_from_below.count(label);
}

// The first way in sets the entry and later ones can only lower it: true followed by false gives
// false, and it stays false.
void Lowerer::reaches(const std::string& label, bool bx_is_sp) {
    auto [entry, first] = bx_sp_into_.emplace(label, bx_is_sp);
    if (!first)
        entry->second = entry->second && bx_is_sp;
}

const Form& Lowerer::instruction(const Statement& statement, Emitter& e) {
    // Emulated opcodes are rewritten to core ones here; one that is still emulated afterwards had
    // operands the rewriting does not cover.
    Instruction in = as_core(statement.instruction);
    if (is_emulated(in.opcode))
        fail(statement.line, "unknown operand form", statement.text);
    Rows rows = rows_of(in.opcode);
    if (rows.empty() || (in.width == Width::byte && !rows.first->bytes))
        fail(statement.line, "unknown instruction", statement.text);
    // The first row speaks for its opcode in shape, carry input and byte support; the rows are
    // told apart only by their handlers, below.
    const Form& first = *rows.first;
    if (in.operands.size() != operand_count(first.shape))
        fail(statement.line, "unknown operand form", statement.text);
    const Operand* destination = in.operands.empty() ? nullptr : &in.operands.back();
    // Only a byte write to a register can leave the high byte alone. The facts hold one bit per
    // register, so r12 is tested with 1 << 12.
    bool high_byte_needed = in.width == Width::word || destination == nullptr ||
                            destination->mode != Mode::reg ||
                            (facts_.high_byte_read_later[at_] & (1u << destination->reg));
    // SI, DI and BP have no byte form: their byte writes go through BX whole.
    bool high_byte_zero = in.width == Width::byte && destination != nullptr &&
                          destination->mode == Mode::reg && destination->reg >= 0 &&
                          high_zero_[static_cast<size_t>(destination->reg)] &&
                          (!map_.in_register(destination->reg) ||
                           x86::has_byte_form(*map_.x86[static_cast<size_t>(destination->reg)]));
    require_carry(first.carry_in, statement, e);
    Context c{facts_,         at_,    map_,    flags_,  high_byte_needed,
              high_byte_zero, slots_, labels_, defined_};
    // A length of 0 means no match, and a handler may still decline a match. It must do so before
    // emitting anything, since the next candidate writes into the same Emitter.
    for (const Idiom& idiom : idioms()) {
        size_t length = idiom.match(statements_, at_);
        if (length == 0 || !idiom.handler(&statement, length, c, e))
            continue;
        // Stops at the last statement covered, as the loop in lower_all() adds one more: an idiom
        // of 3 statements adds 2 here.
        at_ += length - 1;
        // Nothing is known of the flags, nor of the high bytes, after it.
        flags_ = {};
        high_zero_ = {};
        return first;
    }
    for (const Form& form : rows) {
        // Handlers get the row's usual effect and may correct it. flags_ keeps the state before
        // the instruction until one accepts, because they read it through the context.
        Flags after = flags_after(form.effect, flags_);
        if (!form.handler(form, statement, in, c, e, after))
            continue;
        flags_ = after;
        // Comes after flags_ is set, because a step made with ADD has to wipe it again.
        if (form.shape == Shape::source || form.shape == Shape::source_destination)
            step_autoincrement(in.operands[0], in.width, e);
        track_high_bytes(form, in, c);
        return form;
    }
    fail(statement.line, "unknown instruction", statement.text);
}

void Lowerer::track_high_bytes(const Form& form, const Instruction& in, const Context& c) {
    if (form.flow == Flow::call) {
        high_zero_ = {};
        return;
    }
    // The step can carry into the high byte: 0x00FF + 1 is 0x0100.
    if (!in.operands.empty() && in.operands[0].mode == Mode::autoinc)
        high_zero_[static_cast<size_t>(in.operands[0].reg)] = false;
    bool has_destination =
        form.shape == Shape::destination || form.shape == Shape::source_destination;
    if (!has_destination || in.operands.empty() || !writes_destination(form))
        return;
    const Operand& d = in.operands.back();
    if (d.mode != Mode::reg || d.reg < 0)
        return;
    // The length and digit tests come before stoi, so it never sees a name, a sign or a number too
    // large for it. "255" counts as small, "256" and "-1" do not.
    bool small_constant =
        form.destination == Access::write && in.operands[0].mode == Mode::imm &&
        !in.operands[0].value.empty() && in.operands[0].value.size() <= 3 &&
        in.operands[0].value.find_first_not_of("0123456789") == std::string::npos &&
        std::stoi(in.operands[0].value) < 256;
    // A byte write whose high byte nobody reads may leave it uncleared, so it is known to be zero
    // only if it was needed, and so cleared, or was zero already.
    high_zero_[static_cast<size_t>(d.reg)] =
        in.width == Width::byte ? c.high_byte_needed || c.high_byte_zero : small_constant;
}

void Lowerer::step_autoincrement(const Operand& source, Width width, Emitter& e) {
    if (source.mode != Mode::autoinc)
        return;
    std::string step = width == Width::byte ? "1" : "2";
    std::optional<x86::Reg> held = map_.x86[static_cast<size_t>(source.reg)];
    // An 8086 address can be based on SI, DI or BP but not on AX, CX or DX, so only the former can
    // be stepped with LEA.
    if (held && x86::can_be_base(*held)) {
        std::string base = x86::name(*held);
        e.emit(x86::op("lea", base, "[" + base + "+" + step + "]"));
        return;
    }
    std::string target = held ? x86::name(*held) : "word [" + slot_name(source.reg) + "]";
    e.emit(x86::op("add", target, step));
    flags_ = {};
}

void Lowerer::require_carry(CarryIn carry_in, const Statement& statement, Emitter& e) {
    if (carry_in == CarryIn::none)
        return;
    // CMC can only swap same and inverted, so any other state of the carry cannot be repaired.
    if (flags_.c == Carry::unknown || flags_.c == Carry::not_zero)
        fail(statement.line, "the carry it reads is not known here", statement.text);
    // The two processors differ after a subtraction: for 5 - 3 the MSP430 sets C, as there is no
    // borrow, while x86 clears its carry. A form that wants the opposite of what stands gets one
    // CMC.
    Carry wanted = carry_in == CarryIn::same ? Carry::same : Carry::inverted;
    if (flags_.c != wanted)
        e.emit(x86::plain("cmc"));
}

// The Lowerer keeps a reference to the statements, so it must not outlive them; a new one per call
// starts with no slots, labels or known state.
std::string lower(const std::vector<Statement>& statements) {
    return Lowerer(statements).run();
}

} // namespace msp430
