// Found by the differential test (seed 7111), reduced: llc-14 did a byte
// exclusive or of a truncated word as the word's, and took the select that
// picks it as zero-extended; the guard widens such selects.
#include "dos/runtime.h"
// Passes records by value through small functions that also change globals and DOS memory, and
// prints what each stage yields. The prints depend on the call order: f7 shows g1 before f9 runs,
// f9 changes g1 through op0 and then reloads g3 from DOS memory through f6, and f10 calls f7 again
// to show the new g1. difftest_main must fill the memory before f9, as f6 reads it.
struct Rec {
    uint16_t f0;
    int32_t f1;
};
void put_hex(uint32_t value) {
    for (int digit = 0; digit < 8; ++digit) {
        console_write_char("0123456789ABCDEF"[value >> 28]);
        value <<= 4;
    }
}
int8_t g0 = (int8_t)-33L;
uint8_t g1 = (uint8_t)195U;
int8_t g2 = 0;
int8_t g3 = 0;
int32_t ga4[4] = {(int32_t)2089194UL, (int32_t)11UL, (int32_t)241UL, (int32_t)-1L};
[[maybe_unused]] const int8_t ga5[4] = {(int8_t)8U, (int8_t)10U, (int8_t)-15L, (int8_t)7U};
Rec grec = {(uint16_t)173U, (int32_t)-3L};
uint16_t op0([[maybe_unused]] uint16_t a0, [[maybe_unused]] uint16_t a1) {
    // Shift counts are masked to 0 to 15, which keeps them valid for a 16-bit int. Called with a0
    // = 3, while g2 and g3 are still 0, this gives 0, 1, 10 and 0.
    [[maybe_unused]] uint16_t a11[4] = {
        (uint16_t)((unsigned)(uint16_t)g2 << ((unsigned)(uint8_t)g2 & 15U)),
        (uint16_t)(!(int16_t)g3), (uint16_t)((unsigned)(uint16_t)10U - (unsigned)(uint16_t)g2),
        (uint16_t)(((((uint32_t)ga5[g0 & 3] != (uint32_t)a0)) != 0) &&
                   ((((uint32_t)g1 == (uint32_t)ga4[g1 & 3])) != 0))};
    // Folds the elements into g1 in order, modulo 256: 195 becomes 73, 220, 158 and then 218.
    for (const uint16_t* q12 = a11; q12 != a11 + 4; ++q12) {
        g1 = (uint8_t)((unsigned)g1 * 3U + (unsigned)*q12);
    }
    // g0 = -33 is 65503 as a word, and its top four bits give offset 15. The byte there changes
    // from 108 to 183; masking with 255 keeps the address within the filled area.
    far_poke((uint16_t)(1280U + ((uint16_t)((unsigned)(uint16_t)g0 >> 12) & 255U)), 256U,
             (uint8_t)((unsigned)(uint8_t)(~(unsigned)(uint8_t)g3) == 0U
                           ? (unsigned)(uint8_t)((unsigned)(uint8_t)a1 ^ (unsigned)(uint8_t)183U)
                           : (unsigned)(uint8_t)((unsigned)(uint8_t)a1 ^ (unsigned)(uint8_t)183U) %
                                 (unsigned)(uint8_t)(~(unsigned)(uint8_t)g3)));
    return (uint16_t)(uint16_t)(!(int32_t)5UL);
}
[[maybe_unused]] uint16_t (*const ops[4])(uint16_t, uint16_t) = {op0, op0, op0, op0};
int32_t f6([[maybe_unused]] uint8_t a0) {
    // The negation yields 0 or 1, so only the first two bytes can be read. For a0 = 2 it is byte
    // 0, which holds 3.
    g3 = (int8_t)far_peek((uint16_t)(1280U + ((uint16_t)(!(uint32_t)a0) & 255U)), 256U);
    return (int32_t)a0;
}
// rv is a copy, so setting f0 to 65535 leaves grec unchanged; only the returned record carries it.
Rec f7([[maybe_unused]] Rec rv) {
    rv.f0 = (uint16_t)(-(unsigned)(uint16_t)((int32_t)g1 >= (int32_t)g3));
    put_hex((uint32_t)(int32_t)g1);
    return rv;
}
Rec f8([[maybe_unused]] Rec rv) {
    return rv;
}
int16_t f9([[maybe_unused]] int32_t a0, [[maybe_unused]] int16_t a1, [[maybe_unused]] Rec rv) {
    // 247 / 67 = 3 is the last valid index of ops. The call op0(3, 0) returns 0 into g2, but its
    // effect on g1 matters to the lines below.
    g2 = (int8_t)ops[(unsigned)(uint8_t)((unsigned)(uint8_t)67U == 0U
                                             ? (unsigned)(uint8_t)247U
                                             : (unsigned)(uint8_t)247U / (unsigned)(uint8_t)67U) &
                     3U]((uint16_t)((unsigned)(uint16_t)36542U == 0U
                                        ? (unsigned)(uint16_t)(-(unsigned)(uint16_t)rv.f1)
                                        : (unsigned)(uint16_t)(-(unsigned)(uint16_t)rv.f1) %
                                              (unsigned)(uint16_t)36542U),
                         (uint16_t)(uint8_t)(-(unsigned)(uint8_t)g2));
    // g3 = 0 is not above g1 = 218, so the select gives a0 = 0 as the divisor. The zero test then
    // prints the dividend itself, 253 ^ 0, as 000000FD.
    put_hex((uint32_t)(uint8_t)((unsigned)(uint8_t)((((int16_t)g3 > (int16_t)g1)) != 0
                                                        ? (uint8_t)64U
                                                        : (uint8_t)a0) == 0U
                                    ? (unsigned)(uint8_t)((unsigned)(uint8_t)rv.f1 ^
                                                          (unsigned)(uint8_t)g3)
                                    : (unsigned)(uint8_t)((unsigned)(uint8_t)rv.f1 ^
                                                          (unsigned)(uint8_t)g3) %
                                          (unsigned)(uint8_t)((((int16_t)g3 > (int16_t)g1)) != 0
                                                                  ? (uint8_t)64U
                                                                  : (uint8_t)a0)));
    // Comes after the print, which needs the old g3: f6(2) sets g3 to 3 and g2 to 2.
    g2 = (int8_t)f6((uint8_t)(~(unsigned)(uint8_t)rv.f1));
    // a1 = 194 shifted left by 15 has a zero low byte, so the count is 0 and the result is ~218 =
    // -219.
    return (int16_t)((unsigned)(int16_t)(~(unsigned)(int16_t)g1)
                     << ((unsigned)(uint8_t)((unsigned)(uint8_t)a1 << 15) & 15U));
}
uint8_t f10([[maybe_unused]] int8_t a0, [[maybe_unused]] Rec rv, [[maybe_unused]] Rec* p) {
    [[maybe_unused]] Rec r28 = f7(grec);
    // Both f1 values are -3, so the first comparison fails, the second is skipped, and the
    // negation returns 1.
    return (uint8_t)(!(int32_t)(((((int32_t)rv.f1 > (int32_t)p->f1)) != 0) &&
                                ((((uint16_t)g3 >= (uint16_t)ga5[g0 & 3])) != 0)));
}
extern "C" int difftest_main() {
    for (unsigned i = 0; i < 256U; ++i) {                              // kept
        far_poke((uint16_t)(1280U + i), 256U, (uint8_t)(i * 7U + 3U)); // kept
    }                                                                  // kept
    Rec r31 = f7(grec);
    Rec r32 = f8(r31);
    // The int16_t result is sign-extended on its way to 32 bits, so -219 prints as FFFFFF25.
    put_hex((uint32_t)f9((int32_t)((uint32_t)(int32_t)g3 << 30),
                         (int16_t)((unsigned)(int16_t)g1 + (unsigned)(int16_t)ga4[g0 & 3]), r32));
    // r31 is passed both as a copy and by address, so f10 compares a record with itself. Its call
    // to f7 prints 000000DA before the 1 returned here is printed.
    put_hex((uint32_t)f10((int8_t)((unsigned)(int8_t)r32.f0 + (unsigned)(int8_t)-57L), r31, &r31));
    // 218 differs from 65503, so the exit code is 0.
    return (int)((uint8_t)(((((uint16_t)g1 == (uint16_t)g0)) != 0) &&
                           ((((uint16_t)g0 < (uint16_t)65533U)) != 0)) &
                 127U);
}
