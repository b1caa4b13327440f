// Found by the differential test (seed 1686), reduced: as in
// byte_select_of_a_product.cpp, in a function of its own.
#include "dos/runtime.h"
// Prints a byte product at each level of a recursion, whose results feed back through the globals.
// difftest_main calls f7, which starts f6 at a depth taken from g0; each inner f6 call sets g1
// before its caller computes its own result, and g0 changes only once the outermost call has
// returned.
struct Rec {
    int16_t f0;
    int8_t f1;
};
void put_hex(uint32_t value) {
    for (int digit = 0; digit < 8; ++digit) {
        console_write_char("0123456789ABCDEF"[value >> 28]);
        // Moves the next hex digit into the top four bits, so the digits come out highest first,
        // leading zeros included.
        value <<= 4;
    }
}
uint32_t g0 = (uint32_t)1199591433UL;
uint8_t g1 = (uint8_t)12U;
[[maybe_unused]] const int32_t ga2[4] = {(int32_t)-11L, (int32_t)206UL, (int32_t)107UL,
                                         (int32_t)-1L};
[[maybe_unused]] const char s4[] = "join";
[[maybe_unused]] const char s5[] = "A:\\DOCS\\SUB";
Rec grec = {(int16_t)6964U, (int8_t)-16L};
// With g0's low byte 9 and g1 = 12, both levels print 12 * 9 = 108 as 0000006C, since the inner
// call prints before g1 is assigned.
int8_t f6(uint8_t depth, [[maybe_unused]] uint32_t a0, [[maybe_unused]] Rec rv) {
    put_hex((uint32_t)(uint8_t)((((uint32_t)4294967281UL >= (uint32_t)g0)) != 0
                                    ? (uint8_t)((unsigned)(uint8_t)g1 * (unsigned)(uint8_t)g0)
                                    : (uint8_t)((unsigned)(uint8_t)7U + (unsigned)(uint8_t)g0)));
    if (depth != 0) {
        // The inner call returns -11, which g1 stores as 245.
        g1 = (uint8_t)f6((uint8_t)(depth - 1),
                         (uint32_t)((int16_t)(((((uint8_t)4U == (uint8_t)g0)) != 0) ||
                                              ((((uint32_t)ga2[g1 & 3] !=
                                                 (uint32_t)(uint8_t)s5[(uint16_t)a0 % 11U])) !=
                                               0)) != (int16_t)(!(int8_t)a0)),
                         rv);
    }
    // Reads g1 after the recursion: 245 & 3 picks 206 in the outer call, giving -4. The division
    // is skipped for a zero divisor and for -128 / -1, whose quotient 128 does not fit int8_t.
    return (
        int8_t)((unsigned)(int8_t)((unsigned)(int8_t)-10L | (unsigned)(int8_t)ga2[g1 & 3]) &
                (unsigned)(((int8_t)rv.f1 == 0 || ((int8_t)rv.f0 == -128 && (int8_t)rv.f1 == -1))
                               ? (int8_t)rv.f0
                               : (int8_t)((int8_t)rv.f0 / (int8_t)rv.f1)));
}
Rec f7([[maybe_unused]] uint32_t a0, [[maybe_unused]] Rec* p) {
    // The mask limits depth to 3, which bounds the recursion; here 9 & 3 = 1 gives two calls.
    g0 = (uint32_t)f6((uint8_t)((uint8_t)g0 & 3),
                      (uint32_t)((uint32_t)(uint32_t)((uint32_t)(uint32_t)g1 &
                                                      (uint32_t)(uint32_t)4294967287UL) == 0U
                                     ? (uint32_t)(uint32_t)(!(uint16_t)p->f1)
                                     : (uint32_t)(uint32_t)(!(uint16_t)p->f1) %
                                           (uint32_t)(uint32_t)((uint32_t)(uint32_t)g1 &
                                                                (uint32_t)(uint32_t)4294967287UL)),
                      grec);
    // For a0 = 148 the fields are 0 ('j' is 106, not above 148) and 1.
    Rec result = {(int16_t)((int32_t)(uint8_t)s4[(uint16_t)a0 % 4U] > (int32_t)a0),
                  (int8_t)(((((int8_t)(uint8_t)s5[(uint16_t)a0 % 11U] <= (int8_t)13U)) != 0) ||
                           ((((uint16_t)11293U != (uint16_t)p->f1)) != 0))};
    return result;
}
extern "C" int difftest_main() {
    for (unsigned i = 0; i < 256U; ++i) {                              // kept
        far_poke((uint16_t)(1280U + i), 256U, (uint8_t)(i * 7U + 3U)); // kept
    }                                                                  // kept
    Rec r31 = f7((uint32_t)148UL, &grec);
    put_hex((uint32_t)r31.f0);
    // g0 is now -4: 65532 % 11 = 5 picks 'C' (67), and -67 << 2 cut to a byte is 244, so the exit
    // code is 116.
    return (int)((uint8_t)((unsigned)(uint8_t)(-(unsigned)(uint8_t)(uint8_t)s5[(uint16_t)g0 % 11U])
                           << 2) &
                 127U);
}
