// Found by the differential test (seed 31677), reduced: a word's and, stored,
// truncated and tested against zero as a value; llc-14 read the carry of the
// tst.b of the byte as if a bit.b had set it, so the test was always true.
// The guard freezes the byte tested.
#include "dos/runtime.h"
struct Rec {
    int16_t f0;
    uint16_t f1;
};
void put_hex(uint32_t value) {
    for (int digit = 0; digit < 8; ++digit) {
        console_write_char("0123456789ABCDEF"[value >> 28]);
    }
}
int16_t g0 = 0;
uint8_t g1 = 0;
int32_t g2 = (int32_t)12UL;
[[maybe_unused]] const uint32_t ga3[4] = {(uint32_t)196UL, (uint32_t)248UL, (uint32_t)4294967280UL, (uint32_t)2660546257UL};
[[maybe_unused]] const int16_t ga4[4] = {(int16_t)19U, (int16_t)1U, (int16_t)-6L, (int16_t)105U};
[[maybe_unused]] const char s5[] = "Hello!";
Rec grec = {(int16_t)8166U, (uint16_t)65523U};
uint16_t op1([[maybe_unused]] uint16_t a0, [[maybe_unused]] uint16_t a1) {
    return (uint16_t)((unsigned)(uint16_t)((unsigned)(uint16_t)65530U - (unsigned)(uint16_t)a1) | (unsigned)(uint16_t)((uint32_t)g0 != (uint32_t)4294967293UL));
}
Rec f6([[maybe_unused]] int8_t a0, [[maybe_unused]] uint32_t a1, [[maybe_unused]] Rec rv, [[maybe_unused]] Rec* p) {
    [[maybe_unused]] Rec r24 = rv;
    g1 = (uint8_t)op1((uint16_t)((unsigned)(uint16_t)((((uint32_t)g0 <= (uint32_t)4294967283UL)) != 0 ? (uint16_t)ga4[g0 & 3] : (uint16_t)r24.f0) >> 14), (uint16_t)(~(unsigned)(uint16_t)a0));
    return rv;
}
uint8_t f7() {
    g2 = (int32_t)((uint32_t)(int32_t)ga3[g2 & 3] << 10);
    return (uint8_t)((unsigned)(uint8_t)((unsigned)(uint8_t)g2 == 0U ? (unsigned)(uint8_t)g2 : (unsigned)(uint8_t)g2 / (unsigned)(uint8_t)g2) >> 9);
}
uint16_t f8(uint8_t depth, [[maybe_unused]] int8_t a0, [[maybe_unused]] uint16_t a1, [[maybe_unused]] uint16_t a2, [[maybe_unused]] Rec rv) {
    if (depth != 0) { g0 = (int16_t)f8((uint8_t)(depth - 1), (((int8_t)a0 == 0 || ((int8_t)103U == -128 && (int8_t)a0 == -1)) ? (int8_t)103U : (int8_t)((int8_t)103U / (int8_t)a0)), (uint16_t)g2, (uint16_t)((((int32_t)11UL <= (int32_t)g2)) != 0 ? (uint16_t)a1 : (uint16_t)32348U), grec); }
    return (uint16_t)((unsigned)(uint16_t)(int8_t)a2 + (unsigned)(uint16_t)((unsigned)(uint16_t)g2 << 3));
}
int16_t f9([[maybe_unused]] int32_t a0, [[maybe_unused]] int32_t a1, [[maybe_unused]] int32_t a2, [[maybe_unused]] Rec* p) {
    a1 = (int32_t)far_peek((uint16_t)(1280U + ((uint16_t)(!(uint8_t)g0) & 255U)), 256U);
    return (int16_t)((((uint32_t)a1 > (uint32_t)9UL)) != 0 ? (int16_t)((((uint8_t)ga3[g2 & 3] == (uint8_t)a2)) != 0 ? (int16_t)a1 : (int16_t)-12539L) : (int16_t)(-(unsigned)(int16_t)-12L));
}
Rec f10([[maybe_unused]] uint32_t a0, [[maybe_unused]] Rec rv) {
    g0 = (int16_t)(int32_t)(int16_t)((unsigned)(int16_t)g0 & (unsigned)(int16_t)g2);
    g2 = (int32_t)f8((uint8_t)((uint8_t)(int16_t)g1 & 3), (int8_t)(uint32_t)rv.f1, (uint16_t)(!(uint16_t)(!(uint8_t)g0)), (uint16_t)((uint16_t)((unsigned)(uint16_t)a0 * (unsigned)(uint16_t)(uint8_t)s5[(uint16_t)g1 % 6U]) == (uint16_t)((unsigned)(uint16_t)rv.f0 >> 3)), rv);
    [[maybe_unused]] Rec r30 = f6((int8_t)(!(int32_t)((uint32_t)(int32_t)9UL * (uint32_t)(int32_t)(uint8_t)s5[(uint16_t)a0 % 6U])), (uint32_t)(-(uint32_t)(uint32_t)ga3[a0 & 3]), rv, &grec);
    [[maybe_unused]] Rec r31 = r30;
    g1 = (uint8_t)f9((((int32_t)ga3[g1 & 3] == 0 || ((int32_t)g0 == (-2147483647L - 1) && (int32_t)ga3[g1 & 3] == -1)) ? (int32_t)g0 : (int32_t)((int32_t)g0 / (int32_t)ga3[g1 & 3])), (int32_t)(-(uint32_t)(int32_t)r30.f1), (int32_t)(((((int16_t)g0 < (int16_t)17250U)) != 0) && ((((int16_t)a0 > (int16_t)g2)) != 0)), &r30);
    return r31;
}
extern "C" int difftest_main() {
    for (unsigned i = 0; i < 256U; ++i) { // kept
        far_poke((uint16_t)(1280U + i), 256U, (uint8_t)(i * 7U + 3U)); // kept
    } // kept
    Rec r32 = f6((int8_t)(int8_t)g1, (uint32_t)((uint32_t)(uint32_t)(-(uint32_t)(uint32_t)g2) == 0U ? (uint32_t)(uint32_t)(uint32_t)ga3[g1 & 3] : (uint32_t)(uint32_t)(uint32_t)ga3[g1 & 3] % (uint32_t)(uint32_t)(-(uint32_t)(uint32_t)g2)), grec, &grec);
    put_hex((uint32_t)r32.f0);
    put_hex((uint32_t)f7());
    Rec r33 = f10((uint32_t)((uint32_t)(uint32_t)g0 + (uint32_t)(uint32_t)g0), grec);
    put_hex((uint32_t)r33.f0);
    return (int)((uint8_t)g1 & 127U);
}
