// x86 instructions as the lowering emits them, each declaring what it writes
// of what the emitter tracks (BX, which may hold SP or a copy of another
// register, and SP itself), and the x86 registers' byte forms.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace msp430::x86 {

// The registers of the 8086 that the lowering names.
enum class Reg { ax, bx, cx, dx, si, di, bp, sp };

// As nasm spells it, word and bytes.
std::string name(Reg reg);
std::string low_byte(Reg reg);
std::string high_byte(Reg reg);
// The register a word operand's text names, if it names one of these.
std::optional<Reg> named(const std::string& operand);

bool has_byte_form(Reg reg);
bool can_be_base(Reg reg);

// An operand of an emitted instruction, as nasm reads it: a register, a
// byte of one, memory or a value.
struct Arg {
    Arg(Reg reg) : text(name(reg)) {}
    Arg(std::string operand) : text(std::move(operand)) {}
    Arg(const char* operand) : text(operand) {}
    std::string text;
};

struct Op {
    std::string text;                // as nasm reads it
    bool writes_bx = false;          // BX, BL or BH
    bool moves_sp = false;           // SP changes for good
    std::vector<std::string> writes; // the operands it writes
    bool writes_unnamed = false;     // it may write registers it does not name
};

// An instruction that writes its first operand: mov, add, lea, inc, ...
Op op(const std::string& mnemonic, const Arg& destination, const Arg& source);
Op op(const std::string& mnemonic, const Arg& destination);
// One that writes neither operand, only the flags: cmp, test.
Op compare(const std::string& mnemonic, const Arg& a, const Arg& b);
Op exchange(const Arg& a, const Arg& b);
Op jump(const std::string& mnemonic, const std::string& label);
// The callee may change BX.
Op call(const Arg& target);
Op push(const Arg& source);
Op pop(const Arg& destination);
// One that names no operand and writes neither BX nor SP, if perhaps
// another register: cbw, cmc, ret.
Op plain(const std::string& mnemonic);

} // namespace msp430::x86
