// Found by the differential test (seed 801347), reduced: in difftest_main's
// loop over ga1 (f6 inlined), llc-15 steps a pointer through the array
// (@r8+) and folds that load into the subtraction the wrong way round,
// "mov &g0, r13; sub @r8+, r13", g0 - ga1[i] where the program has
// ga1[i] - g0: the signs put_hex printed came out inverted.
#include "dos/runtime.h"
struct Rec {
    int8_t f0;
    int32_t f1;
    uint8_t f2;
    uint16_t f3;
};
void put_hex(uint32_t value) {
    for (int digit = 0; digit < 8; ++digit) {
        console_write_char("0123456789ABCDEF"[value >> 28]);
    }
}
int16_t g0 = (int16_t)-26310L;
uint16_t ga1[4] = {(uint16_t)47U, (uint16_t)2U, (uint16_t)65534U, (uint16_t)202U};
uint16_t op0([[maybe_unused]] uint16_t a0, [[maybe_unused]] uint16_t a1) {
    a0 = (uint16_t)(int16_t)((unsigned)(int16_t)(!(int16_t)g0) << ((unsigned)(uint8_t)((unsigned)(uint8_t)245U | (unsigned)(uint8_t)g0) & 15U));
    return (uint16_t)a0;
}
Rec f3([[maybe_unused]] uint8_t a0) {
    [[maybe_unused]] uint8_t v28 = (uint8_t)(~(unsigned)(uint8_t)((unsigned)(uint8_t)a0 ^ (unsigned)(uint8_t)a0));
    [[maybe_unused]] uint8_t v29 = (uint8_t)((((int8_t)ga1[v28 & 3] != (int8_t)a0)) != 0 ? (uint8_t)((((uint8_t)a0 <= (uint8_t)g0)) != 0 ? (uint8_t)0U : (uint8_t)g0) : (uint8_t)(int16_t)a0);
    Rec result = {(int8_t)10U, (int32_t)((uint16_t)61078U >= (uint16_t)v28), (uint8_t)((unsigned)(uint8_t)250U << ((unsigned)(uint8_t)214U & 15U)), (uint16_t)((uint32_t)4294967286UL > (uint32_t)v29)};
    return result;
}
int32_t f6([[maybe_unused]] uint16_t a0, [[maybe_unused]] int8_t a1, [[maybe_unused]] Rec rv) {
    [[maybe_unused]] Rec r41 = rv;
    g0 = (int16_t)op0((uint16_t)((((int16_t)3U >= (int16_t)a1)) != 0 ? (uint16_t)a1 : (uint16_t)g0), (uint16_t)(((((int16_t)a1 > (int16_t)a0)) != 0) || ((((uint16_t)g0 < (uint16_t)ga1[g0 & 3])) != 0)));
    for (uint8_t i42 = 0; i42 < 3; ++i42) {
        put_hex((uint32_t)(int16_t)((unsigned)(int16_t)((unsigned)(int16_t)ga1[i42 & 3] - (unsigned)(int16_t)g0) | (unsigned)(int16_t)((unsigned)(int16_t)6U ^ (unsigned)(int16_t)i42)));
    }
    return (int32_t)((uint8_t)((unsigned)(uint8_t)a1 * (unsigned)(uint8_t)g0) < (uint8_t)r41.f0);
}
extern "C" int difftest_main() {
    for (unsigned i = 0; i < 256U; ++i) { // kept
        far_poke((uint16_t)(1280U + i), 256U, (uint8_t)(i * 7U + 3U)); // kept
    } // kept
    Rec r43 = f3((uint8_t)(((((int8_t)g0 <= (int8_t)g0)) != 0) || ((((int16_t)g0 > (int16_t)g0)) != 0)));
    put_hex((uint32_t)f6((uint16_t)((unsigned)(uint16_t)1U & (unsigned)(uint16_t)g0), (int8_t)((unsigned)(int8_t)g0 | (unsigned)(int8_t)g0), r43));
    return (int)((uint8_t)((unsigned)(uint8_t)((unsigned)(uint8_t)g0 ^ (unsigned)(uint8_t)250U) | (unsigned)(uint8_t)(~(unsigned)(uint8_t)g0)) & 127U);
}
