// Found by the differential test (seed 9037), reduced: llc-14 took a byte
// sum of a guarded select's byte as zero-extended where it divides; the
// guard does such byte operations on words and masks the result.
#include "dos/runtime.h"
// Runs a fixed chain of narrow integer operations whose results pass through globals, so the order
// of calls matters. difftest_main fills the DOS memory, then f9 rewrites g3 and g0 by way of f6
// and op0, and the later switch calls op0 again with those new values. Values handed to put_hex
// and the exit code make the results observable.
struct Rec {
    int8_t f0;
    uint16_t f1;
};
void put_hex(uint32_t value) {
    for (int digit = 0; digit < 8; ++digit) {
        console_write_char("0123456789ABCDEF"[value >> 28]);
    }
}
int8_t g0 = (int8_t)-13L;
int32_t g1 = (int32_t)-3L;
int8_t g2 = (int8_t)-17L;
uint8_t g3 = (uint8_t)246U;
[[maybe_unused]] const char s4[] = "C:\\DOS";
Rec grec = {(int8_t)-33L, (uint16_t)65523U};
// Reads g0 and g3 as they are at the call. The product is taken in unsigned arithmetic and cut to
// 16 bits, so it wraps instead of overflowing a signed int.
uint16_t op0([[maybe_unused]] uint16_t a0, [[maybe_unused]] uint16_t a1) {
    put_hex(
        (uint32_t)(int32_t)((uint32_t)(int32_t)(!(uint32_t)0UL) ^
                            (uint32_t)(int32_t)((uint32_t)(int32_t)a1 | (uint32_t)(int32_t)g2)));
    return (uint16_t)((unsigned)(uint16_t)((unsigned)(uint16_t)g0 * (unsigned)(uint16_t)g3) *
                      (unsigned)(uint16_t)(-(unsigned)(uint16_t)a0));
}
// Four entries let an index masked with 3 stay in bounds.
[[maybe_unused]] uint16_t (*const ops[4])(uint16_t, uint16_t) = {op0, op0, op0, op0};
// The condition is false, so a0 goes unused: g1 = -3 is 65533 as a word, 65533 % 6 = 1 picks ':'
// (58), and the result is 65478. The modulus 6 leaves out the string's terminator.
uint16_t f6([[maybe_unused]] uint8_t a0, [[maybe_unused]] Rec rv) {
    return (uint16_t)((((int16_t)-10L == (int16_t)5U)) != 0
                          ? (uint16_t)(uint32_t)a0
                          : (uint16_t)(-(unsigned)(uint16_t)(uint8_t)s4[(uint16_t)g1 % 6U]));
}
uint32_t f9([[maybe_unused]] int8_t a0) {
    // With g2 = -17 and g1 = -3 the elements are 16, 2, -128 and 17.
    [[maybe_unused]] int8_t a19[4] = {
        (int8_t)(~(unsigned)(int8_t)g2), (int8_t)(~(unsigned)(int8_t)-3L),
        (int8_t)((unsigned)(int8_t)g1 << 7), (int8_t)(-(unsigned)(int8_t)g2)};
    // A zero divisor would yield the dividend instead of dividing. Here it is 239 - 243 = 252 as a
    // byte, and 18 / 252 = 0 goes to f6, whose 65478 leaves 198 in g3.
    g3 = (uint8_t)f6(
        (uint8_t)((unsigned)(uint8_t)((unsigned)(uint8_t)g2 - (unsigned)(uint8_t)g0) == 0U
                      ? (unsigned)(uint8_t)((unsigned)(uint8_t)g2 ^ (unsigned)(uint8_t)g1)
                      : (unsigned)(uint8_t)((unsigned)(uint8_t)g2 ^ (unsigned)(uint8_t)g1) /
                            (unsigned)(uint8_t)((unsigned)(uint8_t)g2 - (unsigned)(uint8_t)g0)),
        grec);
    // 198 & 3 picks -128, which is below g1, so the sum is taken: 0 + (-58) - 0 makes a0 -58, or
    // 198 as an unsigned byte.
    a0 = (int8_t)((unsigned)(int8_t)((((int32_t)a19[g3 & 3] >= (int32_t)g1)) != 0
                                         ? (int8_t)((int8_t)g2 >> 12)
                                         : (int8_t)((unsigned)(int8_t)a0 + (unsigned)(int8_t)g3)) -
                  (unsigned)(int8_t)(uint32_t)((uint32_t)(uint32_t)a0 * (uint32_t)(uint32_t)g2));
    // The dividend is 198 << 5 cut to 192 and the divisor 198 + 251 cut to 193, so the quotient 0
    // leads to default.
    switch ((unsigned)(uint8_t)((unsigned)(uint8_t)((unsigned)(uint8_t)a0 +
                                                    (unsigned)(uint8_t)251U) == 0U
                                    ? (unsigned)(uint8_t)((unsigned)(uint8_t)g3 << 5)
                                    : (unsigned)(uint8_t)((unsigned)(uint8_t)g3 << 5) /
                                          (unsigned)(uint8_t)((unsigned)(uint8_t)a0 +
                                                              (unsigned)(uint8_t)251U)) &
            7U) {
    case 3: {
        break;
    }
    default: {
        // op0(13, 198) returns 33462, whose low byte makes g0 -74.
        g0 = (int8_t)op0((uint16_t)(-(unsigned)(uint16_t)g0), (uint16_t)(int16_t)(uint16_t)g3);
    }
    }
    return (
        uint32_t)(int32_t)(((((uint8_t)(uint8_t)s4[(uint16_t)g3 % 6U] != (uint8_t)145U)) != 0) &&
                           ((((uint8_t)a0 >= (uint8_t)g1)) != 0));
}
Rec f10([[maybe_unused]] uint16_t a0) {
    [[maybe_unused]] Rec r27 = grec;
    return r27;
}
extern "C" int difftest_main() {
    for (unsigned i = 0; i < 256U; ++i) {                              // kept
        far_poke((uint16_t)(1280U + i), 256U, (uint8_t)(i * 7U + 3U)); // kept
    }                                                                  // kept
    put_hex((uint32_t)f9((int8_t)((int8_t)((int8_t)100U >> 9) >> 15)));
    Rec r29 = f10((uint16_t)(~(unsigned)(uint16_t)(!(uint32_t)94UL)));
    // 65519 % 6 = 5 picks 'S' (83), which is at least -33, so the second comparison is skipped and
    // case 1 runs.
    switch (
        (unsigned)(uint8_t)(((((int32_t)(uint8_t)s4[(uint16_t)g2 % 6U] >= (int32_t)r29.f0)) != 0) ||
                            ((((int16_t)g3 <= (int16_t)g1)) != 0)) &
        7U) {
    case 1: {
        // g3 is 198, not 5, so the index is 0. op0(9472, 57361) returns 44032, a word that widens
        // to a positive g1.
        g1 = (int32_t)ops[(unsigned)(uint8_t)((uint8_t)g3 == (uint8_t)5U) & 3U](
            (uint16_t)((unsigned)(uint16_t)(-(unsigned)(uint16_t)g0) << 7),
            (uint16_t)((unsigned)(uint16_t)((unsigned)(uint16_t)65520U == 0U
                                                ? (unsigned)(uint16_t)g2
                                                : (unsigned)(uint16_t)g2 %
                                                      (unsigned)(uint16_t)65520U) *
                       (unsigned)(uint16_t)((unsigned)(uint16_t)g1 >> 3)));
    }
    }
    // The low byte of 44032 is 0, not 180, so the exit code is 1.
    return (int)((uint8_t)(!(uint8_t)((uint8_t)g1 == (uint8_t)180U)) & 127U);
}
