// Found by the differential test (seed 124561), reduced: a loaded byte that
// is sign-extended in its own block reached another block in the register of
// its sign extension, where llc-14 took it as zero-extended, as a load leaves
// it, and left out the zero extension of a select of it (g3 or ~g3, picked
// for far_peek's address in f6).
#include "dos/runtime.h"
struct Rec {
    int32_t f0;
    uint16_t f1;
};
void put_hex(uint32_t value) {
    for (int digit = 0; digit < 8; ++digit) {
        console_write_char("0123456789ABCDEF"[value >> 28]);
        value <<= 4;
    }
}
int8_t g0 = 0;
uint8_t g1 = (uint8_t)20U;
uint8_t g2 = (uint8_t)14U;
int8_t g3 = (int8_t)-2L;
[[maybe_unused]] const char s4[] = "DRIVE";
[[maybe_unused]] const char s5[] = "Hello!";
Rec grec = {(int32_t)232UL, (uint16_t)43U};
uint16_t op1([[maybe_unused]] uint16_t a0, [[maybe_unused]] uint16_t a1) {
    g2 = (uint8_t)((unsigned)(uint8_t)((uint8_t)((((uint16_t)9U == (uint16_t)g3)) != 0 ? (uint8_t)159U : (uint8_t)(uint8_t)s4[(uint16_t)g3 % 5U]) == (uint8_t)((unsigned)(uint8_t)(uint8_t)s4[(uint16_t)g1 % 5U] >> 15)) & (unsigned)(uint8_t)((unsigned)(uint8_t)((unsigned)(uint8_t)(uint8_t)s5[(uint16_t)g0 % 6U] << 0) + (unsigned)(uint8_t)(-(unsigned)(uint8_t)a0)));
    [[maybe_unused]] uint16_t a18[4] = {(uint16_t)((((int32_t)g3 >= (int32_t)1648891110UL)) != 0 ? (uint16_t)g2 : (uint16_t)g2), (uint16_t)((((int32_t)-3L < (int32_t)g0)) != 0 ? (uint16_t)g1 : (uint16_t)a1), (uint16_t)((uint16_t)g2 != (uint16_t)g2), (uint16_t)((unsigned)(uint16_t)12U << 0)};
    for (const uint16_t* q19 = a18; q19 != a18 + 4; ++q19) {
        g0 = (int8_t)((unsigned)g0 * 3U + (unsigned)*q19);
    }
    return (uint16_t)(~(unsigned)(uint16_t)(!(int32_t)g1));
}
uint8_t f6([[maybe_unused]] Rec rv) {
    g2 = (uint8_t)(~(unsigned)(uint8_t)g3);
    switch ((unsigned)(uint8_t)((((int8_t)rv.f0 < (int8_t)g3)) != 0 ? (uint8_t)((((int32_t)g0 != (int32_t)g1)) != 0 ? (uint8_t)g1 : (uint8_t)g3) : (uint8_t)(~(unsigned)(uint8_t)g1)) & 7U) {
        case 3: {
            far_poke((uint16_t)(1280U + ((uint16_t)(int32_t)(uint8_t)s4[(uint16_t)g3 % 5U] & 255U)), 256U, (uint8_t)(uint8_t)(((((int8_t)g2 != (int8_t)g2)) != 0) && ((((uint8_t)g2 <= (uint8_t)g3)) != 0)));
            break;
        }
        default: {
            g0 = (int8_t)far_peek((uint16_t)(1280U + ((uint16_t)((((uint32_t)(uint8_t)s5[(uint16_t)g2 % 6U] >= (uint32_t)g0)) != 0 ? (uint16_t)g2 : (uint16_t)g3) & 255U)), 256U);
        }
    }
    return (uint8_t)((((uint16_t)23462U > (uint16_t)g2)) != 0 ? (uint8_t)((((int8_t)g3 < (int8_t)rv.f1)) != 0 ? (uint8_t)g0 : (uint8_t)rv.f0) : (uint8_t)((unsigned)(uint8_t)4U - (unsigned)(uint8_t)g2));
}
Rec f7([[maybe_unused]] Rec* p) {
    g3 = (int8_t)(~(unsigned)(int8_t)g3);
    Rec result = {(int32_t)(~(uint32_t)(int32_t)-215021894L), (uint16_t)((unsigned)(uint16_t)119U - (unsigned)(uint16_t)g1)};
    return result;
}
extern "C" int difftest_main() {
    for (unsigned i = 0; i < 256U; ++i) { // kept
        far_poke((uint16_t)(1280U + i), 256U, (uint8_t)(i * 7U + 3U)); // kept
    } // kept
    put_hex((uint32_t)op1((uint16_t)((unsigned)(uint16_t)((unsigned)(uint16_t)g2 << 12) | (unsigned)(uint16_t)(-(unsigned)(uint16_t)g0)), (uint16_t)((int16_t)g3 > (int16_t)g3)));
    put_hex((uint32_t)f6(grec));
    Rec r43 = f7(&grec);
    put_hex((uint32_t)r43.f0);
    [[maybe_unused]] int32_t v44 = (int32_t)((uint32_t)(int32_t)((uint32_t)(int32_t)((((uint16_t)31424U != (uint16_t)6U)) != 0 ? (int32_t)1785252226UL : (int32_t)g3) & (uint32_t)(int32_t)((((uint32_t)g0 != (uint32_t)15UL)) != 0 ? (int32_t)g1 : (int32_t)g1)) << 16);
    return (int)((uint8_t)((uint32_t)((uint32_t)(uint32_t)v44 >> 31) != (uint32_t)((((uint16_t)g3 < (uint16_t)g2)) != 0 ? (uint32_t)g1 : (uint32_t)(uint8_t)s4[(uint16_t)g0 % 5U])) & 127U);
}
