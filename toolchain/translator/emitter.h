// Operands as x86 sees them, and the writing of one instruction's x86 lines.
#pragma once

#include "msp430_syntax.h"
#include "x86.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace msp430 {

// An operand placed: an x86 register, an immediate, or memory.
struct Place {
    enum class Kind { reg, imm, mem } kind = Kind::imm;
    x86::Reg reg = x86::Reg::ax;  // reg: the x86 register
    std::string value;            // imm: the value; mem: the displacement or address
    std::optional<x86::Reg> base; // mem: si, di or bp; none for an address alone
    std::string bx_source;        // mem: what BX is loaded with first, when not empty
    bool stack = false;           // mem: the address is relative to SP
    int slot_reg = -1;            // mem: the register whose slot this is
    std::vector<x86::Reg> refs;   // the x86 registers the operand reads

    bool is_mem() const { return kind == Kind::mem; }
    bool needs_bx() const { return is_mem() && !bx_source.empty(); }
    bool names(x86::Reg x86) const {
        return std::find(refs.begin(), refs.end(), x86) != refs.end();
    }
};

std::string size_word(Width width);

// The x86 lines of one instruction, and the words held on the stack
// meanwhile, which move SP-relative addresses. From what each operation
// declares it writes, it knows when BX still holds SP from an earlier access,
// or a copy of another register, and loads it only when it does not.
class Emitter {
  public:
    // bx_is_sp: BX holds SP as the instruction starts; bx_copy: the register
    // BX holds a copy of, if any.
    Emitter(bool bx_is_sp, std::optional<x86::Reg> bx_copy)
        : bx_sp_depth_(bx_is_sp ? 0 : -1), bx_copy_(bx_copy) {}

    void emit(const x86::Op& op);
    // A local label, reached only from this instruction's own lines.
    void label(const std::string& name);
    // A word held on the stack for the length of the instruction; BX keeps
    // what it holds.
    void hold(const x86::Arg& operand);
    void release(const x86::Arg& operand);
    // The memory operand's text, loading BX first where it must.
    std::string memory(const Place& place, Width width);
    // BX holds SP as the instruction ends.
    bool bx_is_sp() const { return bx_sp_depth_ == 0 && depth_ == 0; }
    std::optional<x86::Reg> bx_copy() const { return bx_copy_; }

    std::vector<std::string> lines;

  private:
    int depth_ = 0;
    int bx_sp_depth_;                 // the depth at which BX was loaded with SP, or -1
    std::optional<x86::Reg> bx_copy_; // AX, CX, DX, SI, DI or BP, whose value BX holds
    void forget_copy_written(const std::string& operand);
};

// A register that is neither named by the operands nor needed as a byte
// register it lacks, to hold a value across a sequence.
x86::Reg spare_register(const Place& a, const Place& b, Width width, const Statement& statement);

} // namespace msp430
