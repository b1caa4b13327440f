// x86 instructions as the lowering emits them, each declaring what it writes
// of what the emitter tracks (BX, which may hold SP or a copy of another
// register, and SP itself), and the x86 registers' byte forms.
#pragma once

#include <string>
#include <vector>

namespace msp430::x86 {

struct Op {
    std::string text;                // as nasm reads it
    bool writes_bx = false;          // BX, BL or BH
    bool moves_sp = false;           // SP changes for good
    std::vector<std::string> writes; // the operands it writes
    bool writes_unnamed = false;     // it may write registers it does not name
};

// An instruction that writes its first operand: mov, add, lea, inc, ...
Op op(const std::string& mnemonic, const std::string& destination, const std::string& source);
Op op(const std::string& mnemonic, const std::string& destination);
// One that writes neither operand, only the flags: cmp, test.
Op compare(const std::string& mnemonic, const std::string& a, const std::string& b);
Op exchange(const std::string& a, const std::string& b);
Op jump(const std::string& mnemonic, const std::string& label);
// The callee may change BX.
Op call(const std::string& target);
Op push(const std::string& source);
Op pop(const std::string& destination);
// One that names no operand and writes neither BX nor SP, if perhaps
// another register: cbw, cmc, ret.
Op plain(const std::string& mnemonic);

bool has_byte_form(const std::string& reg);
std::string low_byte(const std::string& reg);
std::string high_byte(const std::string& reg);
bool can_be_base(const std::string& reg);

} // namespace msp430::x86
