// How the x86 flags stand to the MSP430's at a point of the code, and what
// each instruction's x86 form leaves in them.
#pragma once

namespace msp430 {

// How x86's carry stands to the MSP430's: after a subtract or compare the
// MSP430 sets C when there is no borrow, x86 sets CF when there is one;
// after and and bit the MSP430 sets C when the result is not 0, which x86's
// ZF tells.
enum class Carry { same, inverted, not_zero, unknown };

// The x86 jump taken when the MSP430's C is set (or, with set false, clear).
const char* carry_jump(Carry carry, bool set);

// Which MSP430 flags the x86 flags hold at a point of the code.
struct Flags {
    Carry c = Carry::unknown;
    bool z = false, n = false, v = false;
    // cmp #0 (tst) set them, and with them C, always. llc reads C alone
    // after it only where it takes the flags for those of an and (C = not
    // Z), which they are not: such a read is refused.
    bool c_after_zero_compare = false;
};

// What an instruction's x86 form leaves in the flags.
enum class Effect {
    keep,      // neither the MSP430 nor the x86 form changes them
    add,       // all four, carry as x86's
    subtract,  // all four, carry inverted
    logic,     // Z, N and V (0); the MSP430 sets C = not Z
    exclusive, // Z and N; the MSP430's V and C differ from x86's
    rotate,    // C only
    clobber,   // the x86 form changes them where the MSP430 one does not, or
               // the two differ: nothing may read them
};

Flags flags_after(Effect effect, Flags before);

// What the x86 carry must be before an x86 form that reads it.
enum class CarryIn { none, same, inverted };

// MSP430 flags as a set: the flags an instruction reads.
enum FlagSet : unsigned { no_flags = 0, flag_c = 1, flag_z = 2, flag_n = 4, flag_v = 8 };

// The x86 flags hold all of these MSP430 flags.
bool hold(const Flags& flags, unsigned set);

} // namespace msp430
