// Found by the differential test (seed 64263), reduced: opt moved a record
// of 8 bytes as one 64-bit value and llc picked a field of it by a shift of
// a computed count, a call of __lshrdi3, which the runtime did not have.
#include "dos/runtime.h"
struct Rec {
    uint16_t f0;
    uint16_t f1;
    uint16_t f2;
    int8_t f3;
};
void put_hex(uint32_t value) {
    for (int digit = 0; digit < 8; ++digit) {
        console_write_char("0123456789ABCDEF"[value >> 28]);
    }
}
int16_t g0 = (int16_t)23856U;
uint16_t g1 = (uint16_t)65530U;
int16_t g2 = (int16_t)-16L;
int16_t ga3[4] = {(int16_t)0U, (int16_t)15U, (int16_t)96U, (int16_t)11U};
[[maybe_unused]] const char s4[] = "join";
Rec grec = {(uint16_t)153U, (uint16_t)12U, (uint16_t)65535U, (int8_t)9U};
int16_t f5(uint8_t depth, [[maybe_unused]] int16_t a0, [[maybe_unused]] uint8_t a1, [[maybe_unused]] int32_t a2) {
    [[maybe_unused]] int8_t a11[4] = {(int8_t)(uint16_t)g0, (int8_t)g2, (int8_t)g1, (int8_t)((unsigned)(int8_t)a1 | (unsigned)(int8_t)a2)};
    if (depth != 0) { g2 = (int16_t)f5((uint8_t)(depth - 1), (int16_t)(-(unsigned)(int16_t)110U), (uint8_t)((((uint16_t)g2 < (uint16_t)a11[g1 & 3])) != 0 ? (uint8_t)g2 : (uint8_t)a2), (int32_t)(((((uint16_t)a2 <= (uint16_t)g2)) != 0) && ((((uint8_t)a0 > (uint8_t)g0)) != 0))); }
    return (int16_t)((((uint8_t)a0 == (uint8_t)g0)) != 0 ? (int16_t)((int16_t)g1 >> 7) : (int16_t)(-(unsigned)(int16_t)a1));
}
uint32_t f6([[maybe_unused]] int8_t a0, [[maybe_unused]] int8_t a1, [[maybe_unused]] int32_t a2, [[maybe_unused]] Rec* p) {
    a2 = (int32_t)f5((uint8_t)((uint8_t)247U & 3), (int16_t)(-(unsigned)(int16_t)a1), (uint8_t)((unsigned)(uint8_t)g2 == 0U ? (unsigned)(uint8_t)g2 : (unsigned)(uint8_t)g2 / (unsigned)(uint8_t)g2), (int32_t)((uint32_t)(int32_t)((((int32_t)a2 <= (int32_t)ga3[a1 & 3])) != 0 ? (int32_t)g1 : (int32_t)g1) << ((unsigned)(uint8_t)((unsigned)(uint8_t)(uint8_t)s4[(uint16_t)g1 % 4U] * (unsigned)(uint8_t)130U) & 31U)));
    return (uint32_t)(!(uint16_t)((((int8_t)a1 <= (int8_t)ga3[g0 & 3])) != 0 ? (uint16_t)67U : (uint16_t)p->f3));
}
uint32_t f8([[maybe_unused]] int8_t a0, [[maybe_unused]] int32_t a1, [[maybe_unused]] Rec rv) {
    [[maybe_unused]] int8_t a26[4] = {(int8_t)((unsigned)(int8_t)13U | (unsigned)(int8_t)g2), (((int8_t)(uint8_t)s4[(uint16_t)a0 % 4U] == 0 || ((int8_t)g0 == -128 && (int8_t)(uint8_t)s4[(uint16_t)a0 % 4U] == -1)) ? (int8_t)g0 : (int8_t)((int8_t)g0 % (int8_t)(uint8_t)s4[(uint16_t)a0 % 4U])), (((int8_t)g1 == 0 || ((int8_t)15U == -128 && (int8_t)g1 == -1)) ? (int8_t)15U : (int8_t)((int8_t)15U % (int8_t)g1)), (int8_t)(-(unsigned)(int8_t)g0)};
    const int8_t* q27 = a26;
    uint8_t n28 = (uint8_t)((unsigned)(uint8_t)(-(unsigned)(uint8_t)ga3[a0 & 3]) & 3U);
    while (n28-- != 0) {
        a0 = (int8_t)((unsigned)a0 * 3U + (unsigned)*q27++);
    }
    [[maybe_unused]] int16_t v29 = (((int16_t)(~(unsigned)(int16_t)g0) == 0 || ((int16_t)((((int32_t)a0 == (int32_t)240UL)) != 0 ? (int16_t)-3L : (int16_t)g0) == (-32767 - 1) && (int16_t)(~(unsigned)(int16_t)g0) == -1)) ? (int16_t)((((int32_t)a0 == (int32_t)240UL)) != 0 ? (int16_t)-3L : (int16_t)g0) : (int16_t)((int16_t)((((int32_t)a0 == (int32_t)240UL)) != 0 ? (int16_t)-3L : (int16_t)g0) / (int16_t)(~(unsigned)(int16_t)g0)));
    if ((((uint8_t)(!(uint16_t)(uint8_t)s4[(uint16_t)g1 % 4U]) == (uint8_t)((unsigned)(uint8_t)ga3[a0 & 3] * (unsigned)(uint8_t)14U))) != 0) {
        g1 = (uint16_t)f6((int8_t)(int16_t)170U, (int8_t)((unsigned)(int8_t)v29 & (unsigned)(int8_t)a0), (int32_t)(((((uint32_t)g0 > (uint32_t)rv.f2)) != 0) || ((((int32_t)rv.f3 < (int32_t)139UL)) != 0)), &rv);
    }
    return (uint32_t)((((uint32_t)rv.f0 != (uint32_t)(uint8_t)s4[(uint16_t)v29 % 4U])) != 0 ? (uint32_t)(!(int8_t)a0) : (uint32_t)(-(uint32_t)(uint32_t)a1));
}
int8_t f10([[maybe_unused]] uint32_t a0, [[maybe_unused]] int16_t a1, [[maybe_unused]] int8_t a2, [[maybe_unused]] Rec rv, [[maybe_unused]] Rec* p) {
    [[maybe_unused]] Rec r36 = rv;
    return (int8_t)(-(unsigned)(int8_t)((((uint16_t)g1 <= (uint16_t)ga3[a2 & 3])) != 0 ? (int8_t)r36.f1 : (int8_t)rv.f2));
}
extern "C" int difftest_main() {
    for (unsigned i = 0; i < 256U; ++i) { // kept
        far_poke((uint16_t)(1280U + i), 256U, (uint8_t)(i * 7U + 3U)); // kept
    } // kept
    put_hex((uint32_t)f6((int8_t)(((((uint8_t)g2 > (uint8_t)253U)) != 0) && ((((uint16_t)(uint8_t)s4[(uint16_t)g1 % 4U] < (uint16_t)g0)) != 0)), (int8_t)(uint16_t)g2, (int32_t)(~(uint32_t)(int32_t)g0), &grec));
    put_hex((uint32_t)f8((int8_t)((uint32_t)g0 <= (uint32_t)g0), (int32_t)(~(uint32_t)(int32_t)g1), grec));
    put_hex((uint32_t)f10((uint32_t)(!(int16_t)((unsigned)(int16_t)g1 ^ (unsigned)(int16_t)0U)), (int16_t)((uint16_t)ga3[g0 & 3] > (uint16_t)g0), (int8_t)(-(unsigned)(int8_t)(-(unsigned)(int8_t)g2)), grec, &grec));
    return (int)((uint8_t)((unsigned)(uint8_t)((unsigned)(uint8_t)g2 & (unsigned)(uint8_t)(uint8_t)s4[(uint16_t)g1 % 4U]) >> 5) & 127U);
}
