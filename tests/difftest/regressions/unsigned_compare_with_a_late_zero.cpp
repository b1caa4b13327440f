// Found by the differential test (seed 394566), reduced: an and compared as
// unsigned with a value that llc-14 finds to be 0 only late (the zero
// extension of "x == ~x" in f7, inlined into f8); llc then compares by bit,
// whose carry is set where the and is not 0, so "(g1 & 14) < 0" was taken
// as true for g1 & 14 == 0 and f5's branch was skipped.
#include "dos/runtime.h"
struct Rec {
    uint32_t f0;
    int32_t f1;
    uint32_t f2;
    uint16_t f3;
};
void put_hex(uint32_t value) {
    for (int digit = 0; digit < 8; ++digit) {
        console_write_char("0123456789ABCDEF"[value >> 28]);
        value <<= 4;
    }
}
uint32_t g0 = (uint32_t)4UL;
uint32_t g1 = (uint32_t)238UL;
uint16_t ga2[4] = {(uint16_t)1311U, (uint16_t)4U, (uint16_t)65U, (uint16_t)145U};
[[maybe_unused]] const int8_t ga3[4] = {(int8_t)13U, (int8_t)60U, (int8_t)13U, (int8_t)91U};
[[maybe_unused]] const char s4[] = "join";
Rec grec = {(uint32_t)152UL, (int32_t)14UL, (uint32_t)4294967282UL, (uint16_t)65524U};
uint16_t op0([[maybe_unused]] uint16_t a0, [[maybe_unused]] uint16_t a1) {
    return (uint16_t)(int32_t)((uint32_t)(int32_t)3UL & (uint32_t)(int32_t)-15L);
}
uint16_t op1([[maybe_unused]] uint16_t a0, [[maybe_unused]] uint16_t a1) {
    return (uint16_t)(uint32_t)((uint32_t)(uint32_t)1UL == 0U ? (uint32_t)(uint32_t)a0 : (uint32_t)(uint32_t)a0 % (uint32_t)(uint32_t)1UL);
}
[[maybe_unused]] uint16_t (*const ops[4])(uint16_t, uint16_t) = {op1, op1, op0, op0};
int8_t f5([[maybe_unused]] int32_t a0, [[maybe_unused]] uint32_t a1, [[maybe_unused]] Rec rv) {
    for (uint8_t i33 = 0; i33 < (uint8_t)((uint8_t)(-(unsigned)(uint8_t)251U) & 7); ++i33) {
        g0 = (uint32_t)(~(uint32_t)(uint32_t)g1);
    }
    if ((((uint16_t)((unsigned)(uint16_t)g1 & (unsigned)(uint16_t)14U) >= (uint16_t)(((((int8_t)ga3[a1 & 3] > (int8_t)rv.f1)) != 0) && ((((int16_t)g0 == (int16_t)g1)) != 0)))) != 0) {
        g0 = (uint32_t)(!(int8_t)(uint8_t)s4[(uint16_t)g0 % 4U]);
        g1 = (uint32_t)ops[(unsigned)(uint8_t)((unsigned)(uint8_t)g0 == 0U ? (unsigned)(uint8_t)g1 : (unsigned)(uint8_t)g1 % (unsigned)(uint8_t)g0) & 3U]((uint16_t)(-(unsigned)(uint16_t)((unsigned)(uint16_t)g0 == 0U ? (unsigned)(uint16_t)(uint8_t)s4[(uint16_t)a1 % 4U] : (unsigned)(uint16_t)(uint8_t)s4[(uint16_t)a1 % 4U] / (unsigned)(uint16_t)g0)), (uint16_t)((((int32_t)rv.f0 > (int32_t)206UL)) != 0 ? (uint16_t)((unsigned)(uint16_t)(uint8_t)s4[(uint16_t)a0 % 4U] >> 14) : (uint16_t)g0));
    }
    return (int8_t)(-(unsigned)(int8_t)((((uint32_t)1UL < (uint32_t)rv.f0)) != 0 ? (int8_t)rv.f3 : (int8_t)a0));
}
uint32_t f7([[maybe_unused]] int16_t a0) {
    g1 = (uint32_t)f5((int32_t)(int16_t)g1, (uint32_t)((((int16_t)-9L >= (int16_t)ga3[a0 & 3])) != 0 ? (uint32_t)(uint8_t)s4[(uint16_t)g1 % 4U] : (uint32_t)a0), grec);
    [[maybe_unused]] Rec r40 = {(uint32_t)(-(uint32_t)(uint32_t)(uint8_t)s4[(uint16_t)g0 % 4U]), (int32_t)(int8_t)a0, (uint32_t)(int32_t)g1, (uint16_t)(((((uint8_t)ga3[g1 & 3] < (uint8_t)a0)) != 0) || ((((int32_t)ga2[a0 & 3] > (int32_t)(uint8_t)s4[(uint16_t)g0 % 4U])) != 0))};
    return (uint32_t)(-(uint32_t)(uint32_t)((((uint16_t)r40.f2 > (uint16_t)g0)) != 0 ? (uint32_t)3540493951UL : (uint32_t)g0));
}
uint16_t f8(uint8_t depth, [[maybe_unused]] int16_t a0, [[maybe_unused]] Rec* p) {
    for (uint8_t i42 = 0; i42 < (uint8_t)((uint8_t)(~(unsigned)(uint8_t)ga2[g1 & 3]) & 7); ++i42) {
        g1 = (uint32_t)ops[(unsigned)(uint8_t)a0 & 3U]((uint16_t)(int8_t)(~(unsigned)(int8_t)g0), (uint16_t)(!(int16_t)((int8_t)-25L == (int8_t)i42)));
        if ((((int16_t)(~(unsigned)(int16_t)a0) <= (int16_t)(!(uint32_t)p->f3))) != 0) {
            g0 = (uint32_t)f7((int16_t)g1);
        }
    }
    if (depth != 0) { g0 = (uint32_t)f8((uint8_t)(depth - 1), (int16_t)((unsigned)(int16_t)g1 & (unsigned)(int16_t)g1), &grec); }
    return (uint16_t)((int16_t)((((uint16_t)ga3[g1 & 3] > (uint16_t)g0)) != 0 ? (int16_t)-9234L : (int16_t)-12L) == (int16_t)(uint8_t)ga2[g1 & 3]);
}
uint16_t f9([[maybe_unused]] uint16_t a0, [[maybe_unused]] uint32_t a1) {
    put_hex((uint32_t)(int16_t)((unsigned)(int16_t)((unsigned)(int16_t)ga2[a1 & 3] * (unsigned)(int16_t)a1) | (unsigned)(((int16_t)ga2[g1 & 3] == 0 || ((int16_t)(uint8_t)s4[(uint16_t)g0 % 4U] == (-32767 - 1) && (int16_t)ga2[g1 & 3] == -1)) ? (int16_t)(uint8_t)s4[(uint16_t)g0 % 4U] : (int16_t)((int16_t)(uint8_t)s4[(uint16_t)g0 % 4U] % (int16_t)ga2[g1 & 3]))));
    return (uint16_t)((unsigned)(uint16_t)((unsigned)(uint16_t)g0 | (unsigned)(uint16_t)(uint8_t)s4[(uint16_t)a0 % 4U]) & (unsigned)(uint16_t)((unsigned)(uint16_t)a0 * (unsigned)(uint16_t)a1));
}
extern "C" int difftest_main() {
    for (unsigned i = 0; i < 256U; ++i) { // kept
        far_poke((uint16_t)(1280U + i), 256U, (uint8_t)(i * 7U + 3U)); // kept
    } // kept
    put_hex((uint32_t)f8((uint8_t)((uint8_t)(((((uint16_t)g1 == (uint16_t)g0)) != 0) || ((((int8_t)2U >= (int8_t)ga3[g1 & 3])) != 0)) & 3), (int16_t)(~(unsigned)(int16_t)-3L), &grec));
    put_hex((uint32_t)f9((uint16_t)g0, (uint32_t)((int8_t)(int8_t)g1 < (int8_t)((int16_t)g1 != (int16_t)g0))));
    return (int)((uint8_t)(~(unsigned)(uint8_t)((((uint16_t)10U <= (uint16_t)(uint8_t)s4[(uint16_t)g0 % 4U])) != 0 ? (uint8_t)205U : (uint8_t)g1)) & 127U);
}
