// Found by the differential test (seed 2006), reduced: llc-14 took a select
// between a byte difference and a byte product (__mspabi_mpyi's whole word)
// as zero-extended; the guard on llc's input widens such selects.
#include "dos/runtime.h"
struct Rec {
    uint8_t f0;
    int32_t f1;
    uint16_t f2;
};
void put_hex(uint32_t value) {
    for (int digit = 0; digit < 8; ++digit) {
        console_write_char("0123456789ABCDEF"[value >> 28]);
        value <<= 4;
    }
}
uint32_t g0 = (uint32_t)4294967290UL;
Rec f1([[maybe_unused]] int8_t a0) {
    [[maybe_unused]] Rec r5 = {(uint8_t)((unsigned)(uint8_t)a0 * (unsigned)(uint8_t)g0),
                               (int32_t)((uint32_t)(int32_t)g0 + (uint32_t)(int32_t)14UL),
                               (uint16_t)(int8_t)a0};
    if ((((int32_t)(-(uint32_t)(int32_t)3UL) <= (int32_t)(~(uint32_t)(int32_t)a0))) != 0) {
        r5.f0 = (uint8_t)(~(unsigned)(uint8_t)((unsigned)(uint8_t)140U + (unsigned)(uint8_t)g0));
    }
    g0 = (uint32_t)far_peek(
        (uint16_t)(1280U +
                   ((uint16_t)((unsigned)(uint16_t)58634U ^ (unsigned)(uint16_t)3U) & 255U)),
        256U);
    return r5;
}
extern "C" int difftest_main() {
    for (unsigned i = 0; i < 256U; ++i) {                              // kept
        far_poke((uint16_t)(1280U + i), 256U, (uint8_t)(i * 7U + 3U)); // kept
    }                                                                  // kept
    Rec r16 = f1((int8_t)(~(unsigned)(int8_t)g0));
    put_hex((uint32_t)r16.f0);
    [[maybe_unused]] uint8_t v17 = (uint8_t)139U;
    return (
        int)((uint8_t)(~(unsigned)(uint8_t)((((uint8_t)57U < (uint8_t)116U)) != 0 ? (uint8_t)v17
                                                                                  : (uint8_t)g0)) &
             127U);
}
