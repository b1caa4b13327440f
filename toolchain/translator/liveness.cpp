// What later instructions read: the flags along the straight line ahead, and
// the high byte of a register along every path, each asked of the form table.

#include "lowerer.h"

namespace msp430 {

// Walks forward from the instruction after at_ and is true at the first one the predicate accepts,
// false once the flags are replaced or the straight line ends. The predicate is given a null form
// where no row fits, so it must test for that.
template <typename Reads> bool Lowerer::read_later(Reads reads) const {
    for (size_t i = at_ + 1; i < statements_.size(); ++i) {
        const Statement& statement = statements_[i];
        if (statement.kind == Statement::Kind::label)
            return false;
        if (statement.kind != Statement::Kind::instruction)
            continue;
        const Instruction& next = statement.instruction;
        const Form* form = form_of(next);
        // Asked before the stop below because one instruction can do both: addc reads the old
        // carry, then sets all four flags.
        if (reads(next, form))
            return true;
        // A conditional jump does not stop the walk, since the same flags are still there when it
        // falls through.
        if (form && (form->sets_flags || form->flow == Flow::jump || form->flow == Flow::call ||
                     form->flow == Flow::ret))
            return false;
    }
    return false;
}

bool Lowerer::reads_status(const Instruction& next) {
    // An operand counts whether it is source or destination, so writing sr is also taken as a
    // read.
    for (const Operand& operand : next.operands)
        if (operand.reg == sr)
            return true;
    return false;
}

bool Lowerer::carry_read_later() const {
    return read_later([](const Instruction& next, const Form* form) {
        return (form && (form->reads & flag_c)) || reads_status(next);
    });
}

// A conditional jump reads its flags; at any jump's target nothing is known
// of them, as at every label.
bool Lowerer::any_flag_read_later() const {
    return read_later([](const Instruction& next, const Form* form) {
        return (form && form->reads != no_flags) || reads_status(next);
    });
}

void Lowerer::require_carry(CarryIn carry_in, const Statement& statement, Emitter& e) {
    if (carry_in == CarryIn::none)
        return;
    // After and or bit the carry stands in ZF, which cmc, changing only CF, cannot bring over.
    if (flags_.c == Carry::unknown || flags_.c == Carry::not_zero)
        fail(statement.line, "the carry it reads is not known here", statement.text);
    // addc after sub finds the carry inverted and gets a cmc; subc after sub finds it as sbb wants
    // it. flags_ stays unchanged, as addc, subc and rrc each leave a new carry state.
    Carry wanted = carry_in == CarryIn::same ? Carry::same : Carry::inverted;
    if (flags_.c != wanted)
        e.emit(x86::plain("cmc"));
}

// add #1, r5 reads the high byte of r5, mov #1, r5 defines it and cmp.b #1, r5 leaves it unused.
// Reads are tested first, so mov 2(r5), r5 is a read. An instruction without a form counts as a
// read too.
Lowerer::HighByte Lowerer::high_byte_use(const Instruction& raw, int reg) {
    Instruction in = as_core(raw);
    for (const Operand& operand : in.operands)
        if ((operand.mode == Mode::indexed || operand.mode == Mode::autoinc) && operand.reg == reg)
            return HighByte::read;
    const Form* form = form_of(raw);
    if (form == nullptr)
        return HighByte::read;
    auto is_reg = [&](const Operand& operand) {
        return operand.mode == Mode::reg && operand.reg == reg;
    };
    bool byte = in.width == Width::byte;
    bool has_source = form->shape == Shape::source || form->shape == Shape::source_destination;
    if (has_source && is_reg(in.operands[0]) && !byte)
        return HighByte::read;
    bool has_destination =
        form->shape == Shape::destination || form->shape == Shape::source_destination;
    if (!has_destination || !is_reg(in.operands.back()))
        // A one-operand form on some other operand (pop, rra, rrc, swpb,
        // sxt) leaves the register alone.
        return HighByte::unused;
    // A byte write clears the high byte of an MSP430 register, so even add.b defines it.
    if (byte)
        return writes_destination(*form) ? HighByte::defined : HighByte::unused;
    if (reads_destination(*form))
        return HighByte::read;
    return writes_destination(*form) ? HighByte::defined : HighByte::unused;
}

// Follows each path with a work list; a conditional jump queues its target and goes on. Where a
// path cannot be followed the answer is true, which at worst keeps a high byte nobody needs.
bool Lowerer::high_byte_read_later(int reg) const {
    std::set<size_t> seen;
    std::vector<size_t> work{at_ + 1};
    while (!work.empty()) {
        size_t i = work.back();
        work.pop_back();
        // A statement is walked once, which ends loops and joined paths.
        while (i < statements_.size() && seen.insert(i).second) {
            const Statement& statement = statements_[i];
            if (statement.kind == Statement::Kind::directive)
                return true;
            if (statement.kind == Statement::Kind::label) {
                ++i;
                continue;
            }
            const Instruction& in = statement.instruction;
            HighByte use = high_byte_use(in, reg);
            if (use == HighByte::read)
                return true;
            if (use == HighByte::defined)
                break;
            // Not null: without a form, high_byte_use gives read, which has returned above.
            const Form& form = *form_of(in);
            bool argument = reg >= 12 && reg <= 15;
            // A return ends this path only: others may still read it.
            if (form.flow == Flow::ret) {
                if (argument)
                    return true;
                break;
            }
            if (form.flow == Flow::call) {
                if (argument)
                    return true;
                // The value in r11 is not expected to outlive a call, so this path ends.
                if (reg == 11)
                    break;
            } else if (is_jump(form)) {
                auto target = labels_at_.find(in.operands[0].value);
                if (target == labels_at_.end())
                    return true;
                if (form.flow == Flow::jump) {
                    i = target->second;
                    continue;
                }
                work.push_back(target->second);
            }
            ++i;
        }
    }
    return false;
}

} // namespace msp430
