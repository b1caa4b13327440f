/*
 * Recognizes two short instruction sequences that begin by copying SP or SR to a register, and
 * pairs each with the handler that lowers it whole. A matcher only looks at the statements and
 * returns how many belong to the sequence, with 0 for no match; the handler may still decline.
 */
#include "idioms.h"

#include "forms.h"
#include "handlers.h"
#include "register_map.h"

namespace msp430 {

namespace {

bool is_instruction(const std::vector<Statement>& statements, size_t i) {
    return i < statements.size() && statements[i].kind == Statement::Kind::instruction;
}

// A move from the special register to a register.
bool moves_from(const std::vector<Statement>& statements, size_t at, int special) {
    if (!is_instruction(statements, at))
        return false;
    // clr also becomes a mov here, but with an immediate source, so a match was written as mov
    // with two operands.
    Instruction in = as_core(statements[at].instruction);
    return in.opcode == "mov" && in.operands.size() == 2 && in.operands[0].mode == Mode::reg &&
           in.operands[0].reg == special && in.operands[1].mode == Mode::reg;
}

} // namespace

size_t match_stack_slot_address(const std::vector<Statement>& statements, size_t at) {
    // Only words match, since a byte move or add would clear the register's high byte and spoil
    // the address.
    if (!moves_from(statements, at, sp) || statements[at].instruction.width != Width::word ||
        !is_instruction(statements, at + 1))
        return 0;
    int reg = statements[at].instruction.operands[1].reg;
    const Instruction& next = statements[at + 1].instruction;
    bool adds = next.opcode == "add" && next.width == Width::word && next.operands.size() == 2 &&
                next.operands[0].mode == Mode::imm && next.operands[1].mode == Mode::reg &&
                next.operands[1].reg == reg;
    return adds ? 2 : 0;
}

size_t match_status_bit(const std::vector<Statement>& statements, size_t at) {
    if (!moves_from(statements, at, sr))
        return 0;
    int reg = as_core(statements[at].instruction).operands[1].reg;
    auto is = [&](size_t i, const char* opcode, bool with_one) {
        if (!is_instruction(statements, i))
            return false;
        const Instruction& next = statements[i].instruction;
        size_t count = with_one ? 2 : 1;
        return next.opcode == opcode && next.operands.size() == count &&
               next.operands.back().mode == Mode::reg && next.operands.back().reg == reg &&
               (!with_one || (next.operands[0].mode == Mode::imm && next.operands[0].value == "1"));
    };
    // Counts k, the bit that ends in bit 0. One rra gives k = 1, which is Z, and a length of 3;
    // after two, a third rra stands where the and must be, and the result is 0.
    size_t shifts = 0;
    while (shifts < 2 && is(at + 1 + shifts, "rra", false))
        ++shifts;
    return is(at + 1 + shifts, "and", true) ? 2 + shifts : 0;
}

const std::vector<Idiom>& idioms() {
    static const std::vector<Idiom> table = {
        {"status bit", &match_status_bit, &status_bit},
        {"stack slot address", &match_stack_slot_address, &stack_slot_address},
    };
    return table;
}

} // namespace msp430
