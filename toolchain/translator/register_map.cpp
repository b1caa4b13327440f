#include "register_map.h"

#include "forms.h"

#include <algorithm>
#include <set>

namespace msp430 {

namespace {

// What holding a register in SI, DI or BP rather than in its slot saves, in
// bytes, roughly: the address of a word operand, the load of BX before a
// register used as a base, the push or pop of the slot; a byte operand costs,
// as those registers have no byte form.
int saving(const std::vector<Statement>& body, int reg) {
    int bytes = 0;
    for (const Statement& statement : body) {
        if (statement.kind != Statement::Kind::instruction)
            continue;
        const Instruction& in = statement.instruction;
        bool stack = in.opcode == "push" || in.opcode == "pop";
        for (const Operand& operand : in.operands) {
            if (operand.reg != reg)
                continue;
            if (operand.mode == Mode::indexed || operand.mode == Mode::autoinc)
                bytes += 4;
            else if (stack)
                bytes += 3;
            else
                bytes += in.width == Width::byte ? -2 : 2;
        }
    }
    return bytes;
}

// The number of returns of a function that calls nothing and jumps only to
// its own labels other than its entry, or -1 for any other function.
int leaf_returns(const std::string& name, const std::vector<Statement>& body) {
    std::set<std::string> labels;
    for (const Statement& statement : body)
        if (statement.kind == Statement::Kind::label)
            labels.insert(statement.name);
    int returns = 0;
    for (const Statement& statement : body) {
        if (statement.kind != Statement::Kind::instruction)
            continue;
        const Instruction& in = statement.instruction;
        const Form* form = form_of(in);
        if (form == nullptr || form->flow == Flow::call)
            return -1;
        if (form->flow == Flow::ret)
            ++returns;
        else if (is_jump(*form) &&
                 (in.operands.empty() || in.operands[0].mode != Mode::label ||
                  in.operands[0].value == name || !labels.count(in.operands[0].value)))
            return -1;
    }
    return returns;
}

} // namespace

std::string slot_name(int reg) {
    return "msp_r" + std::to_string(reg);
}

RegisterMap RegisterMap::for_function(const std::string& name, const std::vector<Statement>& body) {
    std::array<int, 16> uses{};
    for (const Statement& statement : body)
        if (statement.kind == Statement::Kind::instruction)
            for (const Operand& operand : statement.instruction.operands)
                if (operand.reg >= 0)
                    ++uses[static_cast<size_t>(operand.reg)];
    std::vector<int> saved;
    for (int reg = first_saved; reg <= last_saved; ++reg)
        if (uses[static_cast<size_t>(reg)] > 0)
            saved.push_back(reg);
    std::stable_sort(saved.begin(), saved.end(), [&](int a, int b) {
        return uses[static_cast<size_t>(a)] > uses[static_cast<size_t>(b)];
    });
    RegisterMap map;
    map.x86[sp] = x86::Reg::sp;
    map.x86[12] = x86::Reg::ax;
    map.x86[13] = x86::Reg::dx;
    map.x86[14] = x86::Reg::cx;
    const x86::Reg held[] = {x86::Reg::si, x86::Reg::di, x86::Reg::bp};
    size_t next = 0;
    for (; next < saved.size() && next < 3; ++next)
        map.x86[static_cast<size_t>(saved[next])] = held[next];
    int returns = next < 3 ? leaf_returns(name, body) : -1;
    if (returns < 0)
        return map;
    // Each exchange is four bytes.
    int cost = 4 * (1 + returns);
    std::vector<std::pair<int, int>> candidates;
    for (int reg = first_saved; reg <= 15; ++reg)
        if (!map.in_register(reg) && uses[static_cast<size_t>(reg)] > 0) {
            int bytes = saving(body, reg);
            if (bytes > cost)
                candidates.emplace_back(bytes, reg);
        }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = 0; i < candidates.size() && next < 3; ++i, ++next) {
        map.x86[static_cast<size_t>(candidates[i].second)] = held[next];
        map.exchanged.push_back(candidates[i].second);
    }
    return map;
}

} // namespace msp430
