/*
 * Follows how the x86 flags stand for the MSP430's, one instruction at a time, and tells from that
 * whether a set of flags can be read and which jump tests the carry.
 */
#include "flags.h"

namespace msp430 {

Flags flags_after(Effect effect, Flags before) {
    switch (effect) {
    case Effect::keep:
        return before;
    case Effect::add:
        return {Carry::same, true, true, true};
    case Effect::subtract:
        return {Carry::inverted, true, true, true};
    case Effect::logic:
        return {Carry::not_zero, true, true, true};
    case Effect::exclusive:
        return {Carry::unknown, true, true, false};
    case Effect::rotate:
        return {Carry::same, false, false, false};
    case Effect::clobber:
        break;
    }
    return {};
}

// Null for an unknown carry, so hold must have accepted flag_c first.
const char* carry_jump(Carry carry, bool set) {
    switch (carry) {
    case Carry::same:
        return set ? "jc" : "jnc";
    case Carry::inverted:
        return set ? "jnc" : "jc";
    case Carry::not_zero:
        return set ? "jnz" : "jz";
    case Carry::unknown:
        break;
    }
    return nullptr;
}

// A carry of not_zero counts as held although it stands in ZF, so the reader must still look at c.
bool hold(const Flags& flags, unsigned set) {
    return !((set & flag_c) && flags.c == Carry::unknown) && !((set & flag_z) && !flags.z) &&
           !((set & flag_n) && !flags.n) && !((set & flag_v) && !flags.v);
}

} // namespace msp430
