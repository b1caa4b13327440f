#include "register_map.h"

#include <algorithm>

namespace msp430 {

std::string slot_name(int reg) {
    return "msp_r" + std::to_string(reg);
}

RegisterMap RegisterMap::for_function(const std::vector<Statement>& body) {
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
    map.x86[sp] = "sp";
    map.x86[12] = "ax";
    map.x86[13] = "dx";
    map.x86[14] = "cx";
    const char* held[] = {"si", "di", "bp"};
    for (size_t i = 0; i < saved.size() && i < 3; ++i)
        map.x86[static_cast<size_t>(saved[i])] = held[i];
    return map;
}

} // namespace msp430
