#include "facts.h"

#include "calls.h"
#include "forms.h"
#include "idioms.h"
#include "register_map.h"
#include "runtime_entries.h"

#include <set>

namespace msp430 {

namespace {

uint16_t bit(int reg) {
    return reg >= 0 ? static_cast<uint16_t>(1u << reg) : uint16_t{0};
}

bool reads_status(const Instruction& next) {
    for (const Operand& operand : next.operands)
        if (operand.reg == sr)
            return true;
    return false;
}

// By statement, whether an instruction after it along the straight line
// reads what the test names, before one sets the flags again or control
// leaves the line.
template <typename Reads>
std::vector<bool> read_later(const std::vector<Statement>& statements, Reads reads) {
    // from[i]: statement i or one after it reads.
    std::vector<bool> from(statements.size() + 1, false);
    for (size_t i = statements.size(); i-- > 0;) {
        const Statement& statement = statements[i];
        if (statement.kind == Statement::Kind::label)
            continue;
        if (statement.kind != Statement::Kind::instruction) {
            from[i] = from[i + 1];
            continue;
        }
        const Instruction& next = statement.instruction;
        const Form* form = form_of(next);
        if (reads(next, form))
            from[i] = true;
        else if (!(form && (form->sets_flags || form->flow == Flow::jump ||
                            form->flow == Flow::call || form->flow == Flow::ret)))
            from[i] = from[i + 1];
    }
    from.erase(from.begin());
    return from;
}

// How an instruction uses the high byte of a register.
enum class HighByte { unused, read, defined };

// The register is an address the instruction reads through: all of it
// counts.
bool addresses(const Instruction& in, int reg) {
    for (const Operand& operand : in.operands)
        if ((operand.mode == Mode::indexed || operand.mode == Mode::autoinc) && operand.reg == reg)
            return true;
    return false;
}

HighByte high_byte_use(const Instruction& raw, int reg) {
    Instruction in = as_core(raw);
    if (addresses(in, reg))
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
    if (byte)
        return writes_destination(*form) ? HighByte::defined : HighByte::unused;
    if (reads_destination(*form))
        return HighByte::read;
    return writes_destination(*form) ? HighByte::defined : HighByte::unused;
}

// A word operation whose result's low byte comes from its operands' low
// bytes alone: where neither the result's high byte nor a flag is read, it
// reads no high byte.
bool low_bytes_make_low_byte(const Instruction& in) {
    static const std::set<std::string> carried_upwards = {"add", "addc", "sub", "subc", "and",
                                                          "bis", "xor",  "bic", "mov"};
    return in.width == Width::word && carried_upwards.count(in.opcode) > 0;
}

// What the program around a statement tells of high bytes: the facts so far
// and its calls.
struct HighByteScope {
    const std::vector<Statement>& statements;
    const std::map<std::string, size_t>& labels_at;
    const std::vector<bool>& flag_read_later;
    const Calls& calls;
};

constexpr uint16_t arguments = 0xF000; // r12 to r15: the arguments and the result

// The registers whose high byte some path from statement i reads, given
// those of the statements after it. A return ends its path, as a
// definition does; a jump's path goes on at its label. A call reads the
// arguments' high bytes that its callee reads, where all of that one's
// callers are in sight, or that the runtime's entry does; a return, those
// of the result that its function's callers read.
uint16_t high_bytes_read_from(const HighByteScope& scope, const std::vector<uint16_t>& from,
                              size_t i) {
    const Statement& statement = scope.statements[i];
    if (statement.kind == Statement::Kind::directive)
        return 0xFFFF;
    if (statement.kind == Statement::Kind::label)
        return from[i + 1];
    const Instruction& in = statement.instruction;
    const Form* form = form_of(in);
    uint16_t next = from[i + 1];
    uint16_t target = 0xFFFF; // a jump to a place not known reads them all
    if (form && is_jump(*form)) {
        auto label = scope.labels_at.find(in.operands[0].value);
        if (label != scope.labels_at.end())
            target = from[label->second];
    }
    uint16_t called = arguments, returned = arguments;
    if (form && form->flow == Flow::call) {
        size_t callee = scope.calls.callee(statement);
        if (callee != Calls::none)
            called = from[callee] & arguments;
        else if (in.operands[0].mode == Mode::imm)
            called =
                static_cast<uint16_t>(arguments & ~runtime_byte_arguments(in.operands[0].value));
    }
    if (form && form->flow == Flow::ret) {
        auto callers = scope.calls.callers.find(scope.calls.function_of[i]);
        if (callers != scope.calls.callers.end()) {
            returned = 0;
            for (size_t call : callers->second)
                returned |= from[call + 1] & arguments;
        }
    }
    Instruction core = as_core(in);
    int written = !core.operands.empty() && core.operands.back().mode == Mode::reg
                      ? core.operands.back().reg
                      : -1;
    bool low_half_only = form && written >= first_saved && low_bytes_make_low_byte(core) &&
                         !(next & bit(written)) && !scope.flag_read_later[i];
    uint16_t read = 0;
    for (int reg = 0; reg < 16; ++reg) {
        HighByte use = high_byte_use(in, reg);
        if (low_half_only && use == HighByte::read && !addresses(core, reg))
            use = reg == written ? HighByte::defined : HighByte::unused;
        if (use == HighByte::defined)
            continue;
        bool argument = bit(reg) & arguments;
        bool reads = use == HighByte::read;
        if (!reads && form->flow == Flow::ret)
            reads = returned & bit(reg);
        else if (!reads && form->flow == Flow::call)
            reads = argument ? (called & bit(reg)) : (reg != 11 && (next & bit(reg)));
        else if (!reads && form->flow == Flow::jump)
            reads = target & bit(reg);
        else if (!reads && form->flow == Flow::branch)
            reads = (target | next) & bit(reg);
        else if (!reads)
            reads = next & bit(reg);
        if (reads)
            read |= bit(reg);
    }
    return read;
}

std::vector<uint16_t> high_bytes_read_later(const HighByteScope& scope) {
    std::vector<uint16_t> from(scope.statements.size() + 1, 0);
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = scope.statements.size(); i-- > 0;) {
            uint16_t read = high_bytes_read_from(scope, from, i);
            changed = changed || read != from[i];
            from[i] = read;
        }
    }
    from.erase(from.begin());
    return from;
}

// By statement, as it starts: the last instruction before it on the
// straight line that set the flags was cmp #0.
std::vector<bool> after_zero_compare(const std::vector<Statement>& statements) {
    std::vector<bool> after(statements.size(), false);
    bool zero_compare = false;
    for (size_t i = 0; i < statements.size(); ++i) {
        const Statement& statement = statements[i];
        if (statement.kind == Statement::Kind::label)
            zero_compare = false;
        if (statement.kind != Statement::Kind::instruction)
            continue;
        after[i] = zero_compare;
        Instruction in = as_core(statement.instruction);
        const Form* form = form_of(in);
        if (form == nullptr || form->effect != Effect::keep)
            zero_compare = form && form->destination == Access::read &&
                           form->effect == Effect::subtract && in.operands[0].mode == Mode::imm &&
                           in.operands[0].value == "0";
    }
    return after;
}

// One pass over the program with the status words held at each label as
// known so far: what each instruction does with the ones held, and those
// held on the ways into each label, which only grow.
void follow_zero_compare_status(const std::vector<Statement>& statements, const Facts& facts,
                                const std::vector<bool>& after_zero_compare,
                                std::map<std::string, uint16_t>& into,
                                std::vector<ZeroCompareStatus>& uses) {
    const uint16_t call_clobbered = 0xF800; // r11 to r15
    uint16_t held = 0;
    bool falls_through = false;
    for (size_t i = 0; i < statements.size(); ++i) {
        const Statement& statement = statements[i];
        if (statement.kind == Statement::Kind::label) {
            held = (falls_through ? held : 0) | into[statement.name];
            continue;
        }
        if (statement.kind != Statement::Kind::instruction)
            continue;
        Instruction in = as_core(statement.instruction);
        const Form* form = form_of(in);
        uses[i] = ZeroCompareStatus::unused;
        if (form == nullptr)
            continue;
        falls_through = form->flow != Flow::jump && form->flow != Flow::ret;
        bool one_register =
            !in.operands.empty() && in.operands.back().mode == Mode::reg && in.width == Width::word;
        if (held != 0 && in.opcode == "rra" && one_register && (held & bit(in.operands[0].reg))) {
            held &= static_cast<uint16_t>(~bit(in.operands[0].reg));
            uses[i] = ZeroCompareStatus::shifted;
            continue;
        }
        if (held != 0 && in.opcode == "mov" && one_register && in.operands[0].mode == Mode::reg &&
            (held & bit(in.operands[0].reg))) {
            held |= bit(in.operands[1].reg);
            continue;
        }
        for (size_t k = 0; k < in.operands.size(); ++k) {
            const Operand& operand = in.operands[k];
            bool written_alone = k + 1 == in.operands.size() && operand.mode == Mode::reg &&
                                 form->destination == Access::write;
            if ((held & bit(operand.reg)) && !written_alone)
                uses[i] = ZeroCompareStatus::read;
        }
        if (!in.operands.empty() && in.operands.back().mode == Mode::reg &&
            form->destination == Access::write)
            held &= static_cast<uint16_t>(~bit(in.operands.back().reg));
        // A call or return ends the copies in r11 to r15, which are not read
        // across it: llc masks the copy where it makes it, never hands it on.
        if (form->flow == Flow::call) {
            held &= static_cast<uint16_t>(~call_clobbered);
        } else if (form->flow == Flow::ret) {
            held = 0;
        } else if (is_jump(*form) && held != 0) {
            std::vector<std::string> targets =
                jump_targets(in.operands[0], statements, facts.labels_at);
            if (targets.empty())
                uses[i] = ZeroCompareStatus::read;
            for (const std::string& target : targets)
                into[target] |= held;
        }
        // A copy of the status word made where it is such a one; the idiom
        // that reads one bit of it makes none.
        if (after_zero_compare[i] && in.opcode == "mov" && in.width == Width::word &&
            in.operands[0].mode == Mode::reg && in.operands[0].reg == sr &&
            in.operands[1].mode == Mode::reg && match_status_bit(statements, i) == 0)
            held |= bit(in.operands[1].reg);
    }
}

// The labels that a jump after them may reach: the loops' starts.
std::set<std::string> jumped_to_from_below(const std::vector<Statement>& statements,
                                           const std::map<std::string, size_t>& labels_at) {
    std::set<std::string> labels;
    for (size_t i = 0; i < statements.size(); ++i) {
        const Statement& statement = statements[i];
        if (statement.kind != Statement::Kind::instruction)
            continue;
        const Form* form = form_of(statement.instruction);
        if (!form || !is_jump(*form))
            continue;
        for (const std::string& target :
             jump_targets(statement.instruction.operands[0], statements, labels_at)) {
            auto label = labels_at.find(target);
            if (label != labels_at.end() && label->second < i)
                labels.insert(target);
        }
    }
    return labels;
}

} // namespace

std::vector<std::string> jump_targets(const Operand& target,
                                      const std::vector<Statement>& statements,
                                      const std::map<std::string, size_t>& labels_at) {
    if (target.mode == Mode::label || target.mode == Mode::imm)
        return {target.value};
    auto table = labels_at.find(target.value);
    if (target.mode != Mode::indexed || table == labels_at.end())
        return {};
    std::vector<std::string> entries;
    for (size_t i = table->second + 1;
         i < statements.size() && statements[i].kind == Statement::Kind::directive &&
         statements[i].name == ".short";
         ++i) {
        std::string entry = nasm_name(statements[i].rest);
        if (labels_at.count(entry) == 0)
            return {};
        entries.push_back(entry);
    }
    return entries;
}

Facts analyse(const std::vector<Statement>& statements) {
    Facts facts;
    for (size_t i = 0; i < statements.size(); ++i)
        if (statements[i].kind == Statement::Kind::label)
            facts.labels_at[statements[i].name] = i;
    facts.jumped_to_from_below = jumped_to_from_below(statements, facts.labels_at);
    facts.carry_read_later = read_later(statements, [](const Instruction& next, const Form* form) {
        return (form && (form->reads & flag_c)) || reads_status(next);
    });
    // A conditional jump reads its flags; at any jump's target nothing is
    // known of them, as at every label.
    facts.flag_read_later = read_later(statements, [](const Instruction& next, const Form* form) {
        return (form && form->reads != no_flags) || reads_status(next);
    });
    facts.calls = find_calls(statements);
    facts.high_byte_read_later =
        high_bytes_read_later({statements, facts.labels_at, facts.flag_read_later, facts.calls});
    std::vector<bool> after = after_zero_compare(statements);
    facts.zero_compare_status.assign(statements.size(), ZeroCompareStatus::unused);
    std::map<std::string, uint16_t> into, before;
    do {
        before = into;
        follow_zero_compare_status(statements, facts, after, into, facts.zero_compare_status);
    } while (before != into);
    return facts;
}

} // namespace msp430
