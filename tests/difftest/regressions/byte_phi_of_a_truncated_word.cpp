// Found by the differential test (seed 371393), reduced: a byte truncated
// from a word in one block met a constant in a phi of bytes, which llc-14
// took as zero-extended, so f3's result (~v23 as a byte) kept the high byte
// of the ga1 element it was made from.
#include "dos/runtime.h"
void put_hex(uint32_t value) {
    for (int digit = 0; digit < 8; ++digit) {
        console_write_char("0123456789ABCDEF"[value >> 28]);
        value <<= 4;
    }
}
uint16_t g0 = (uint16_t)65522U;
[[maybe_unused]] const uint16_t ga1[4] = {(uint16_t)65524U, (uint16_t)155U, (uint16_t)53190U, (uint16_t)27158U};
[[maybe_unused]] const char s2[] = "DRIVE";
uint16_t op0([[maybe_unused]] uint16_t a0, [[maybe_unused]] uint16_t a1) {
    switch ((unsigned)(uint8_t)(uint16_t)((((uint16_t)ga1[g0 & 3] < (uint16_t)ga1[g0 & 3])) != 0 ? (uint16_t)a0 : (uint16_t)g0) & 7U) {
        case 1: {
            g0 = (uint16_t)((unsigned)(uint16_t)a0 - (unsigned)(uint16_t)g0);
        }
    }
    return (uint16_t)(~(unsigned)(uint16_t)(-(unsigned)(uint16_t)46108U));
}
uint8_t f3([[maybe_unused]] int8_t a0, [[maybe_unused]] int16_t a1, [[maybe_unused]] int8_t a2) {
    [[maybe_unused]] uint16_t v23 = (uint16_t)((unsigned)(uint16_t)(~(unsigned)(uint16_t)((((int16_t)148U == (int16_t)g0)) != 0 ? (uint16_t)a1 : (uint16_t)ga1[a1 & 3])) & (unsigned)(uint16_t)((uint8_t)((unsigned)(uint8_t)ga1[a1 & 3] + (unsigned)(uint8_t)a2) != (uint8_t)(~(unsigned)(uint8_t)(uint8_t)s2[(uint16_t)a0 % 5U])));
    return (uint8_t)((((uint16_t)ga1[a0 & 3] >= (uint16_t)(uint8_t)s2[(uint16_t)a0 % 5U])) != 0 ? (uint8_t)(~(unsigned)(uint8_t)v23) : (uint8_t)((unsigned)(uint8_t)g0 << 15));
}
extern "C" int difftest_main() {
    for (unsigned i = 0; i < 256U; ++i) { // kept
        far_poke((uint16_t)(1280U + i), 256U, (uint8_t)(i * 7U + 3U)); // kept
    } // kept
    put_hex((uint32_t)op0((uint16_t)(!(uint8_t)(-(unsigned)(uint8_t)g0)), (uint16_t)((unsigned)(uint16_t)(uint8_t)s2[(uint16_t)g0 % 5U] >> 8)));
    put_hex((uint32_t)f3((int8_t)((((uint32_t)g0 >= (uint32_t)(uint8_t)s2[(uint16_t)g0 % 5U])) != 0 ? (int8_t)-4L : (int8_t)g0), (int16_t)g0, (((int8_t)(uint8_t)s2[(uint16_t)g0 % 5U] == 0 || ((int8_t)g0 == -128 && (int8_t)(uint8_t)s2[(uint16_t)g0 % 5U] == -1)) ? (int8_t)g0 : (int8_t)((int8_t)g0 % (int8_t)(uint8_t)s2[(uint16_t)g0 % 5U]))));
    g0 = (uint16_t)op0((uint16_t)(((((int8_t)g0 <= (int8_t)g0)) != 0) && ((((int16_t)(uint8_t)s2[(uint16_t)g0 % 5U] <= (int16_t)-21631L)) != 0)), (uint16_t)((unsigned)(uint16_t)g0 == 0U ? (unsigned)(uint16_t)g0 : (unsigned)(uint16_t)g0 % (unsigned)(uint16_t)g0));
    return (int)((uint8_t)g0 & 127U);
}
